#pragma once
// One news group's items as a feed (the news home's list view), paged 15 at
// a time, opening whatever is tapped; articles (a group item inside a group
// among them) open with the zoom from their picture.

#include <cstdint>
#include <memory>
#include <string>

#include "src/news/HomeNewsView.h"
#include "src/news/NewsCommonController.h"
#include "src/ui/HotViewDelegate.h"

namespace client {

class NewsGroupController : public NewsCommonController, public HotViewDelegate {
public:
    std::string_view className() const override { return "NewsGroupController"; }

    std::int32_t groupID = 0;
    std::string groupTitle;
    std::shared_ptr<HomeNewsView> newsView;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void requestData();

    void dropViewWillBeginRefreshing() override { requestData(); }
    void loadMoreDataWithPage(std::int64_t) override { requestData(); }
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& dataInfo) override;
};

}  // namespace client
