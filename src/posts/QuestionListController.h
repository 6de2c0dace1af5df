#pragma once
// "问答精选": hosts the featured-question list, asks for its pages (15 rows
// each) and opens a question with its id, like state and counts.

#include <memory>

#include "src/posts/QuestionSelectionView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/HotViewDelegate.h"

namespace client {

class QuestionListController : public BaseViewController, public HotViewDelegate {
public:
    std::string_view className() const override { return "QuestionListController"; }
    void viewDidLoad() override;

    std::shared_ptr<QuestionSelectionView> list;

    void dropViewDidBeginRefreshing(std::int64_t listType) override;
    void loadMoreData(std::int64_t listType) override;
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& row) override;

private:
    void requestPage();
};

}  // namespace client
