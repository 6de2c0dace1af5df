#pragma once
// One news group's items as a feed (the news home's list view), paged 15 at
// a time, opening whatever is tapped; a group item inside a group opens
// the article page.

#include <cstdint>
#include <memory>
#include <string>

#include "src/news/HomeNewsView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/HotViewDelegate.h"

namespace client {

class NewsGroupController : public BaseViewController, public HotViewDelegate {
public:
    std::string_view className() const override { return "NewsGroupController"; }

    std::int32_t groupID = 0;
    std::string groupTitle;
    std::shared_ptr<HomeNewsView> newsView;

    void viewDidLoad() override;
    void requestData();

    void dropViewWillBeginRefreshing() override { requestData(); }
    void loadMoreDataWithPage(std::int64_t) override { requestData(); }
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& dataInfo) override;
};

}  // namespace client
