#pragma once
// The news pager: a horizontally paged scroll view with one page per
// channel under the channel menu.  All pages are made at each reload; only
// those in the visible width are placed in the scroll view.  A page that
// comes to rest is asked whether it should refresh.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Color.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "src/news/WKMenuView.h"
#include "src/news/WKPageCell.h"

namespace client {

class WKPageView;

class WKPageViewDataSource {
public:
    virtual ~WKPageViewDataSource() = default;
    virtual std::vector<NewsTagPtr> menuItemsForMenuViewInPageView(WKPageView& pager) = 0;
    virtual std::shared_ptr<WKPageCell> pageViewCellForIndex(WKPageView& pager, int index) = 0;
    // type 2: the page only, without new data.
    virtual std::shared_ptr<WKPageCell> pageViewCellForIndexType(WKPageView& pager, int index, int type) = 0;
    virtual bool updateDataForIndex(int index) = 0;
};

// Every answer is optional: nothing means the pager's own default.
class WKPageViewDelegate {
public:
    virtual ~WKPageViewDelegate() = default;
    virtual std::optional<double> pageViewHeightForMenuView(WKPageView&) { return std::nullopt; }
    virtual std::optional<kit::Color> backgroundColorOfMenuViewInPageView(WKPageView&) { return std::nullopt; }
    virtual std::optional<kit::Color> titleColorOfMenuItemInPageView(WKPageView&, int /*state*/) { return std::nullopt; }
    virtual std::optional<double> titleSizeOfMenuItemInPageView(WKPageView&, int /*state*/) { return std::nullopt; }
    virtual std::optional<double> pageViewWidthForMenuItemAtIndex(WKPageView&, int /*index*/) { return std::nullopt; }
};

class WKPageView : public kit::View, public kit::ScrollViewDelegate, public WKMenuViewDelegate {
public:
    static constexpr double kRefreshDelay = 0.3;

    explicit WKPageView(const kit::Rect& frame) : kit::View(frame) {}
    std::string_view className() const override { return "WKPageView"; }

    std::weak_ptr<WKPageViewDataSource> dataSource;
    std::weak_ptr<WKPageViewDelegate> delegate;
    std::weak_ptr<WKMenuView> menuView;
    std::weak_ptr<kit::ScrollView> scrollView;
    std::vector<std::shared_ptr<WKPageCell>> reusePool;
    std::map<int, std::shared_ptr<WKPageCell>> displayCells;
    std::vector<kit::Rect> cellFrames;
    bool animate = false;
    int page = 0;

    void setToAnimate(bool on) {
        toAnimate_ = on;
        setted_ = true;
    }
    double menuViewHeight();

    void reloadData();
    std::shared_ptr<WKPageCell> dequeueReusableCellWithIdentifier(const std::string& identifier) const;
    void updateData();
    void pageRefresh(const std::shared_ptr<WKPageCell>& cell);

    void menuViewDidSelesctedIndex(WKMenuView& menu, int index) override;
    std::optional<double> menuViewWidthForItemAtIndex(WKMenuView& menu, int index) override;
    void scrollViewDidScroll(kit::ScrollView& scroll) override;
    void scrollViewWillBeginDragging(kit::ScrollView& scroll) override;
    void scrollViewDidEndDecelerating(kit::ScrollView& scroll) override;

    void didMoveToSuperview() override;

private:
    void clearAllData();
    void addMenuView();
    void addScrollView();
    void layoutItems();
    bool isInScreen(const kit::Rect& frame) const;
    double itemWidth(int index);

    double menuViewHeight_ = 0;
    bool toAnimate_ = false;
    bool setted_ = false;
};

}  // namespace client
