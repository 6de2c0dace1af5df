#pragma once
// The news tab's root screen: the channel menu over one feed page per
// channel, the channel editor, and the openers of what the feeds show.  It
// keeps the channel list on the device and the service, loads each
// channel's feed page by page (page 1 cached per channel, refreshed when
// stale), acts on a stored news push payload and clears the app's caches
// once they pass 100 MB.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "src/news/ColumnView.h"
#include "src/news/HomeNewsView.h"
#include "src/news/WKPageView.h"
#include "src/ui/Bannerloop.h"
#include "src/news/NewsCommonController.h"
#include "src/ui/HotViewDelegate.h"

namespace client {

class NewsViewController : public NewsCommonController,
                           public WKPageViewDataSource,
                           public WKPageViewDelegate,
                           public HotViewDelegate {
public:
    static constexpr double kCacheLimitMB = 100;

    std::string_view className() const override { return "NewsViewController"; }

    // The update check the view's first load runs; the app sets it when it
    // builds the tabs, before any view loads (and before its delegate exists).
    std::function<void()> checkVersion;

    // The channels in page order: the editor's own subscribed list.
    std::shared_ptr<NewsTagList> items;
    std::weak_ptr<WKPageView> pageView;
    // The last feed block of each page, by page index ("%d").
    kit::Value dataDic = kit::Value::dict();
    // The page last handed to the pager.
    std::int64_t currentPage = 0;
    bool firstIn = true;
    std::shared_ptr<ColumnView> columnView;
    NewsTagList originTags;
    std::shared_ptr<kit::Button> menuBtn;
    std::shared_ptr<kit::ImageView> addImageView;
    std::shared_ptr<kit::Button> searchBtn;
    std::weak_ptr<Bannerloop> currentCycleView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // One feed page of a channel, for the page at `index`; the reply goes to
    // that page only while it still shows that channel.
    void newsRequestWithTag(int index, int tagID, int page);
    // The page a person is on, or -1 without channels.
    int shownPage() const;
    // Reads (1) or stores (2) the user's channels on the service.
    void updateNewsTags(const std::optional<kit::Value>& tagIDs, int type, bool update);
    kit::Value getUpdateTags() const;
    bool isChangeTags() const;
    void menuItemSelect();
    void searchAction();
    // Acts on the stored news push payload, once.
    void clickNotificate();
    void handlePushInfo() { clickNotificate(); }
    // Unwinds the tab down to this screen: presented screens are dismissed,
    // pushed ones popped, all without animation.
    void backToRootViewController();
    // Measures the caches in the background and clears them above the limit.
    static void checkCaches();
    static void clearCachesIfAbove(double megabytes);

    // Pager.
    std::vector<NewsTagPtr> menuItemsForMenuViewInPageView(WKPageView& pager) override;
    std::shared_ptr<WKPageCell> pageViewCellForIndex(WKPageView& pager, int index) override;
    std::shared_ptr<WKPageCell> pageViewCellForIndexType(WKPageView& pager, int index, int type) override;
    bool updateDataForIndex(int index) override;
    std::optional<double> pageViewHeightForMenuView(WKPageView&) override { return 44; }
    std::optional<kit::Color> backgroundColorOfMenuViewInPageView(WKPageView&) override { return kit::Color::clear(); }
    std::optional<kit::Color> titleColorOfMenuItemInPageView(WKPageView&, int state) override;
    std::optional<double> titleSizeOfMenuItemInPageView(WKPageView&, int) override { return 15; }
    std::optional<double> pageViewWidthForMenuItemAtIndex(WKPageView&, int) override { return 66; }

    // Feed pages.
    void dropViewWillBeginRefreshing() override;
    void loadMoreDataWithPage(std::int64_t page) override;
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& dataInfo) override;

private:
    std::shared_ptr<HomeNewsView> pageAt(int index);
    void channelsRead(const kit::Value& reply);
    // The pager made afresh after the channel list changed.
    void rebuildPages();
    void openArticle(const kit::Value& uiInfo, const kit::Value& dataInfo);
    void setEditorChrome(bool open);

    kit::ObserverToken topicPostObserver_;
};

}  // namespace client
