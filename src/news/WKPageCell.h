#pragma once
// A page of the news pager: one channel's content, found again by its
// identifier in the pager's reuse pool.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "src/news/NewsTag.h"
#include "src/ui/HotViewDelegate.h"

namespace client {

class WKPageCell : public kit::View {
public:
    explicit WKPageCell(std::string identifier_ = {}) : identifier(std::move(identifier_)) {}
    std::string_view className() const override { return "WKPageCell"; }

    std::string identifier;
    kit::Value dataSource = kit::Value::array();
    kit::Value bannerDataSource = kit::Value::array();
    std::weak_ptr<HotViewDelegate> delegate;
    NewsTagPtr tagInfo;

    // The page's list, which the pager scrolls to its top and refreshes.
    virtual std::shared_ptr<kit::ScrollView> pageList() const { return nullptr; }
    // Starts the list's pull-down refresh.
    virtual void beginPullRefresh() {}
};

}  // namespace client
