/*
 * Runs the news tab: a pager with one feed page per channel, and a channel editor that opens over
 * it. Loading shows stored channels and cached feeds first, then asks the service for the first
 * channel's news and for the channel list. Replies are written to the local store and then to the
 * page on which their channel now sits. The channel list is one object shared with the editor, so
 * a change made on either side is seen by both. Taps and push payloads meet in one dispatcher that
 * opens the matching screen.
 */
#include "src/news/NewsViewController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "src/net/CommonUtils.h"
#include "src/net/NewsRequest.h"
#include "src/news/NewsItemOpener.h"
#include "src/news/NewsLocalModel.h"
#include "src/session/CommunityFile.h"
#include "src/session/ICSandboxHelper.h"
#include "src/session/Users.h"
#include "src/ui/AppShell.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/TabBarBadge.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kOpenSeconds = 0.2;
constexpr double kCloseSeconds = 0.3;
const kit::Color kNewsBar = kit::Color::rgb(4, 19, 27);

// One text form of a page position, shared by the keys of dataDic and the cell identifiers, so
// position 0 is "0" in the first and "page0" in the second.
std::string pageKey(int index) { return kit::text::format("%d", index); }

// A null or any other non-array value gives an empty list, so callers may pass a store read or a
// reply field unchecked.
NewsTagList tagsOf(const kit::Value& records) {
    NewsTagList out;
    if (!records.isArray()) return out;
    for (const kit::Value& r : records.arr()) out.push_back(std::make_shared<NewsTag>(r));
    return out;
}

}  // namespace

void NewsViewController::viewDidLoad() {
    NewsCommonController::viewDidLoad();
    setTitle("资讯");
    back_Btn->hidden = true;
    navigationView->hidden = true;
    checkCaches();
    if (checkVersion) checkVersion();
    CommunityFile::writeCommunityPlate(kit::Value());
    if (CommunityFile::getUnreadMessage() > 0 || CommunityFile::getUncatchedAchievementNumber() != 0) {
        if (auto tabs = tabBarController()) showBadgeOnItemIndex(*tabs->tabBar(), 3);
    }
    // The closures below hold the controller weakly. A strong capture in a button that the
    // controller itself keeps would form a cycle and neither would be released.
    auto self = weakSelf<NewsViewController>(this);
    topicPostObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        "topicPostNotification", [self](const kit::Notification&) {
            if (auto s = self.lock()) s->clickNotificate();
        });

    auto root = view();
    root->backgroundColor = kNewsBar;
    dataDic = kit::Value::dict();
    firstIn = true;
    // Must come before the channel list is read below: the null list creates the file with its
    // defaults when it is missing and leaves an existing one alone.
    NewsLocalModel::writeLocalTagData(kit::Value());
    NewsLocalModel::deleteHistoryRead();

    const kit::Rect bounds = root->bounds();
    auto pager = std::make_shared<WKPageView>(kit::Rect{0, 20, bounds.width, bounds.height});
    pager->setToAnimate(false);
    // shared_from_this needs the controller to be owned by a shared_ptr already, so this setup
    // cannot move into the constructor.
    auto me = std::static_pointer_cast<NewsViewController>(shared_from_this());
    pager->dataSource = std::static_pointer_cast<WKPageViewDataSource>(me);
    pager->delegate = std::static_pointer_cast<WKPageViewDelegate>(me);
    currentPage = 0;

    columnView = ColumnView::initWithFrame(bounds);
    *columnView->selectedArray = tagsOf(NewsLocalModel::getLocalNewsTag());
    // Shares the editor's list instead of copying it. Later updates assign through the pointer
    // (*items = ...); pointing items at a new list would cut the editor off from the pager and the
    // requests.
    items = columnView->selectedArray;
    columnView->hidden = true;
    columnView->backgroundColor = kit::Color::clear();
    root->addSubview(pager);
    // pageView is a weak pointer: the view tree owns the pager, which is why each use locks it and
    // handles a null.
    pageView = pager;

    const double w = kit::Screen::main().width;
    searchBtn = std::make_shared<kit::Button>(kit::Rect{w - 48, 20, 44, 44});
    searchBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [self] {
        if (auto s = self.lock()) s->searchAction();
    });
    // The dark glyph sits on a light disc, so it shows on the dark bar.
    auto disc = std::make_shared<kit::View>(kit::Rect{7, 7, 30, 30});
    disc->backgroundColor = kit::Color::rgb(168, 168, 168);
    disc->layer().cornerRadius = 15;
    // Lets touches on the disc reach the button beneath it.
    disc->userInteractionEnabled = false;
    searchBtn->addSubview(disc);
    auto glass = std::make_shared<kit::ImageView>(kit::Image::named("search_bar", {20.5, 18}));
    glass->setFrame({12, 13, 20.5, 18});
    searchBtn->addSubview(glass);
    searchBtn->accessibilityLabel = "搜索";
    root->addSubview(searchBtn);

    // The editor's toggle sits at the menu's right end, before the search button.
    menuBtn = std::make_shared<kit::Button>(kit::Rect{w - 92, 20, 44, 44});
    menuBtn->backgroundColor = kNewsBar;
    menuBtn->accessibilityLabel = "栏目管理";
    menuBtn->setImage(kit::Image::named("ne_channel_add", {20, 20}));
    addImageView = menuBtn->imageView();
    menuBtn->addTarget(me, kit::ControlEvent::TouchUpInside, [self] {
        if (auto s = self.lock()) s->menuItemSelect();
    });
    // The order sets what lies on top: the editor covers the pager and the search button, and the
    // menu button goes above the editor so that it can still be tapped to close it.
    root->addSubview(columnView);
    root->addSubview(menuBtn);

    // Needs the data source and items set above, since the pages it asks for are filled from the
    // cache by channel id.
    pager->reloadData();

    // The first page shows the first channel: that is the one asked for.
    if (!items->empty()) newsRequestWithTag(0, items->front()->tagID, 1);

    // With no edit waiting to be sent, or no user signed in, the service's list is simply read.
    // Otherwise the local choice is sent first and the list read only after that succeeds; reading
    // first would overwrite the unsent edit.
    if (NewsLocalModel::getTagIsUpdate() || Users::getUID().empty()) {
        updateNewsTags(std::nullopt, 1, false);
    } else {
        updateNewsTags(getUpdateTags(), 2, true);
    }

    const kit::Screen& s = kit::Screen::main();
    // Fills the 49 points at the bottom that come into view when setEditorChrome slides the tab
    // bar down by the same amount.
    auto strip = std::make_shared<kit::View>(kit::Rect{0, s.height - 49, s.width, 49});
    strip->backgroundColor = kit::Color::rgb(245, 245, 245);
    root->addSubview(strip);
}

void NewsViewController::viewWillAppear(bool animated) {
    NewsCommonController::viewWillAppear(animated);
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, false);
    // Pushes from here use the page transition only through pushToController.
    if (auto nav = navigationController()) NewsCommonController::releaseNavigationDelegate(*nav);
}

void NewsViewController::backToRootViewController() {
    // Unwinds one screen per call until this one is visible. With a modal over a pushed article,
    // the first call dismisses the modal, the next pops the article, and the last finds this
    // screen and stops.
    auto nav = navigationController();
    if (!nav) return;
    auto visible = nav->visibleViewController();
    if (!visible || visible.get() == this) return;
    auto weak = weakSelf<NewsViewController>(this);
    // The unwinding goes on from the dismissal's completion, so the next step looks at the stack
    // only once the modal has gone. The pop further down is not animated, and there the next step
    // follows directly.
    if (visible->presentingViewController()) {
        visible->dismissViewController(false, [weak] {
            if (auto self = weak.lock()) self->backToRootViewController();
        });
        return;
    }
    // A screen that cannot be popped ends the unwinding rather than looping.
    auto owner = visible->navigationController();
    if (!owner || owner->viewControllers().size() < 2) return;
    owner->popViewController(false);
    backToRootViewController();
}

void NewsViewController::viewDidAppear(bool animated) {
    NewsCommonController::viewDidAppear(animated);
    if (auto tabs = tabBarController()) tabs->tabBar()->hidden = false;
    // Set by openArticle when a carousel item was tapped, so the carousel scrolls again on return;
    // the weak pointer is empty if that view has gone since.
    if (auto cycle = currentCycleView.lock()) cycle->setAutoScroll(true);
    // Picks up a push payload that was left with the app shell while this screen was not showing;
    // the notification observer calls the same method.
    clickNotificate();
    if (auto app = AppShell::shared()) app->newsPageShown();
    kit::Analytics::pageBegin("News_Home_Page");
}

void NewsViewController::viewDidDisappear(bool animated) {
    NewsCommonController::viewDidDisappear(animated);
    kit::Analytics::pageEnd("News_Home_Page");
}

void NewsViewController::checkCaches() {
    // Shared by both closures: the first stores the measured size and the second reads it to
    // decide on clearing.
    auto megabytes = std::make_shared<float>(0);
    // The loader and the folder are found here: the background only measures.
    kit::ImageLoader* loader = &kit::ImageLoader::shared();
    const std::string caches = ICSandboxHelper::libCachePath();
    kit::dispatch::background(
        [megabytes, loader, caches] {
            // The loader reports bytes: 52428800 becomes 50 MB before the folder's size is added.
            const float images = float(double(loader->diskCacheSize()) / 1024 / 1024);
            *megabytes = images + float(ICSandboxHelper::sizeWithFilePath(caches));
        },
        [megabytes] { clearCachesIfAbove(*megabytes); });
}

void NewsViewController::clearCachesIfAbove(double megabytes) {
    // The negated comparison means that a size exactly at the limit, or one that is not a number,
    // clears nothing.
    if (!(megabytes > kCacheLimitMB)) return;
    kit::ImageLoader::shared().clearDisk();
    if (ICSandboxHelper::hasExistence(ICSandboxHelper::libCachePath())) {
        ICSandboxHelper::clearMyCachesFromDirectoryPath(ICSandboxHelper::libCachePath());
    }
    if (ICSandboxHelper::hasExistence(ICSandboxHelper::libWebKitPath())) {
        ICSandboxHelper::clearCachesWithFilePath(ICSandboxHelper::libWebKitPath());
    }
}

// ---- channels ----

kit::Value NewsViewController::getUpdateTags() const {
    // The ids keep the menu's order. Fixed channels are left out because the user cannot change
    // them.
    kit::Value ids = kit::Value::array();
    for (const auto& tag : *items) {
        if (tag && tag->canModify) ids.push(tag->tagID);
    }
    return ids;
}

bool NewsViewController::isChangeTags() const {
    // Besides being a change in itself, a differing size must return here, because the loop uses
    // one index for both lists.
    if (items->size() != originTags.size()) return true;
    for (std::size_t i = 0; i < items->size(); ++i) {
        // Names are compared by position, so a mere reordering, such as A, B becoming B, A, counts
        // as a change.
        if ((*items)[i]->tagName != originTags[i]->tagName) return true;
    }
    return false;
}

void NewsViewController::updateNewsTags(const std::optional<kit::Value>& tagIDs, int type, bool update) {
    // Type 1 reads the lists and needs no ids; other types send them. An empty array is still a
    // value and is sent, while a missing one stops here.
    if (type != 1 && !tagIDs) return;
    auto self = weakSelf<NewsViewController>(this);
    NewsRequest::updateNewsTagsWithType(
        type, tagIDs.value_or(kit::Value()),
        [self, type, update](kit::Value reply, kit::Value) {
            auto s = self.lock();
            if (!s) return;
            if (type == 1) {
                s->channelsRead(reply);
                return;
            }
            s->columnView->hasShowing = true;
            // Marks the edit as delivered. A failed request leaves the flag at 0, so the next load
            // with a signed-in user sends the channels again.
            NewsLocalModel::writeTagUpdate(1);
            // Reads the list back after a send made at load time; the read passes false, so the
            // chain ends there.
            if (update) s->updateNewsTags(std::nullopt, 1, false);
        },
        [](const kit::HttpError&) {});
}

void NewsViewController::channelsRead(const kit::Value& reply) {
    // A reply without the user's channels (a refusal) leaves everything as it was.
    const kit::Value& chosen = reply.get("chosen_tags");
    if (!chosen.isArray()) return;
    columnView->hasShowing = true;
    const kit::Value stored = NewsLocalModel::getLocalNewsTag();
    // Counted before the write below replaces the stored list. On a first run, one built-in
    // channel against the service's longer list is what triggers the rebuild.
    const std::size_t before = stored.isArray() ? stored.size() : 0;
    NewsLocalModel::writeLocalTagData(chosen);
    *items = tagsOf(chosen);
    columnView->optionalArray = tagsOf(reply.get("tags"));
    columnView->collectionView->reloadData();
    if (before != chosen.size()) rebuildPages();
}

void NewsViewController::rebuildPages() {
    // The entries are keyed by position, and a position may now hold another channel. The cache on
    // disk is keyed by channel id, so the reload can still fill the pages from it.
    dataDic = kit::Value::dict();
    auto pager = pageView.lock();
    if (!pager) return;
    pager->reloadData();
    // A first page still out finds its channel on the new pages; the shown
    // page asks for its own channel when its cache is stale.
    pager->updateData();
}

// ---- the editor ----

void NewsViewController::menuItemSelect() {
    // Selected means that the editor is open: the first half below opens it, the rest closes it.
    menuBtn->setSelected(!menuBtn->isSelected());
    // Blocks a second tap during the animation; the completion in setEditorChrome unlocks the
    // button, so both paths must end there.
    menuBtn->userInteractionEnabled = false;
    if (menuBtn->isSelected()) {
        kit::Analytics::event("News_Tags_Edit");
        // No channel reply has arrived since loading, so the lists are asked for again.
        if (!columnView->hasShowing) updateNewsTags(std::nullopt, 1, false);
        // A copy of the list taken before editing, against which isChangeTags compares on closing.
        originTags = *items;
        columnView->show();
        setEditorChrome(true);
        return;
    }
    if (isChangeTags()) {
        // The edit is marked as unsent and stored before the request goes out, so it survives a
        // failed send and is retried at a later load. Only a successful reply sets the flag back
        // to 1.
        NewsLocalModel::writeTagUpdate(0);
        kit::Value records = kit::Value::array();
        // Saves each channel's untouched record, so fields that NewsTag does not read are kept
        // too.
        for (const auto& tag : *items) records.push(tag->dataSource);
        NewsLocalModel::writeLocalTagData(records);
        updateNewsTags(getUpdateTags(), 2, false);
        rebuildPages();
    }
    columnView->dismiss();
    setEditorChrome(false);
}

void NewsViewController::setEditorChrome(bool open) {
    auto self = weakSelf<NewsViewController>(this);
    auto tabs = tabBarController();
    std::weak_ptr<kit::TabBarController> weakTabs = tabs;
    // Opening turns the icon by 45 degrees, fades the search button out and moves the tab bar 49
    // points down. Closing restores the identity transforms and full opacity.
    kit::View::animate(
        open ? kOpenSeconds : kCloseSeconds,
        [self, weakTabs, open] {
            auto s = self.lock();
            if (!s) return;
            s->addImageView->setTransform(open ? kit::AffineTransform::rotation(M_PI / 4) : kit::AffineTransform{});
            s->searchBtn->alpha = open ? 0 : 1;
            if (auto t = weakTabs.lock()) {
                t->tabBar()->setTransform(open ? kit::AffineTransform::translation(0, 49) : kit::AffineTransform{});
            }
        },
        [self](bool) {
            if (auto s = self.lock()) s->menuBtn->userInteractionEnabled = true;
        });
}

// ---- feeds ----

int NewsViewController::shownPage() const {
    // Gives -1 when there is no channel to act on, including when the pager still stands on a
    // position past the end of a shortened list: page 6 of a list that now has five. Callers test
    // for it before indexing items.
    if (items->empty()) return -1;
    auto pager = pageView.lock();
    const int page = pager ? pager->page : 0;
    return page >= 0 && std::size_t(page) < items->size() ? page : -1;
}

void NewsViewController::dropViewWillBeginRefreshing() {
    const int index = shownPage();
    if (index >= 0) newsRequestWithTag(index, (*items)[std::size_t(index)]->tagID, 1);
}

void NewsViewController::loadMoreDataWithPage(std::int64_t page) {
    // The channel comes from the page on screen; only the page number is the feed view's own.
    const int index = shownPage();
    if (index >= 0) newsRequestWithTag(index, (*items)[std::size_t(index)]->tagID, int(page));
}

void NewsViewController::newsRequestWithTag(int index, int tagID, int page) {
    // The index serves only the analytics label. The reply is placed by channel id, so an index
    // that has gone out of date cannot put news on the wrong page.
    if (index >= 0 && std::size_t(index) < items->size()) {
        kit::Analytics::event("News_Refresh", std::map<std::string, std::string>{
                                                  {"label", (*items)[std::size_t(index)]->tagName},
                                                  {std::to_string(page), std::to_string(page)}});
    }
    auto self = weakSelf<NewsViewController>(this);
    // The channel's page as it is when the reply comes. The channel list may
    // have been read again meanwhile and the pages made anew (on a first run
    // the one built-in channel becomes the service's list): a first page goes
    // to its channel wherever that now is, since it also makes the cache fresh
    // and so no refresh would ask again; a later page only to the page that
    // asked for it.
    auto pageNow = [self, tagID, page]() -> std::pair<std::shared_ptr<NewsViewController>, int> {
        auto s = self.lock();
        if (!s) return {nullptr, -1};
        // Cleared by a reply with status 1 or by an error, so requests sent before then still go
        // out as type 1 and later ones as type 2.
        s->firstIn = false;
        const auto found = std::find_if(s->items->begin(), s->items->end(),
                                        [tagID](const NewsTagPtr& t) { return t && t->tagID == tagID; });
        // The user may have removed the channel while the request was out; its reply then has no
        // page to go to.
        if (found == s->items->end()) return {nullptr, -1};
        const int at = int(found - s->items->begin());
        auto p = s->pageAt(at);
        // Example: a reply for page 3 is dropped when the feed has meanwhile gone back to counting
        // page 1, where its articles would not follow on.
        if (!p || (page > 1 && p->currentPage != page)) return {nullptr, -1};
        return {s, at};
    };
    NewsRequest::getHomeNewsWithType(
        firstIn ? 1 : 2, tagID, page,
        [pageNow, tagID, page](kit::Value reply, kit::Value) {
            if (reply.get("result").get("status").intValue() != 1) return;
            const kit::Value& clist = reply.get("clist");
            // Written before the page is looked up, so a first page is cached even when its
            // channel is no longer shown. Later pages are not stored, as the cache holds page 1
            // only.
            if (page == 1) NewsLocalModel::writeNewsOfTag(tagID, clist);
            auto [s, at] = pageNow();
            if (!s) return;
            // Must be set before the type 1 call below, which hands this very entry to the page.
            s->dataDic[pageKey(at)] = clist;
            if (auto p = s->pageAt(at)) {
                // The pager can be dereferenced here because pageAt returns a page only if it
                // could lock the pager.
                s->pageViewCellForIndexType(*s->pageView.lock(), at, 1);
                p->header->endRefreshing();
            }
        },
        [pageNow, tagID, page](const kit::HttpError&) {
            auto [s, at] = pageNow();
            if (!s) return;
            auto p = s->pageAt(at);
            if (!p) return;
            // For a later page, pageNow has checked that the count equals the page asked for, so a
            // failed page 3 sets it back to 2 and the next load asks for 3 again.
            if (p->currentPage >= 2) p->currentPage -= 1;
            if (p->header->isRefreshing()) p->header->endRefreshing();
            if (p->footer->isRefreshing()) p->footer->endRefreshing();
            // The cached first page again, or the empty state when nothing is cached.
            if (page == 1) p->setData(NewsLocalModel::getNewsOfTag(tagID).get("data"));
        });
}

// Looks a page up with type 2, which leaves its data alone. Null means that the pager is gone; a
// position without a reusable cell gets a newly made page.
std::shared_ptr<HomeNewsView> NewsViewController::pageAt(int index) {
    auto pager = pageView.lock();
    if (!pager) return nullptr;
    return std::dynamic_pointer_cast<HomeNewsView>(pageViewCellForIndexType(*pager, index, 2));
}

std::vector<NewsTagPtr> NewsViewController::menuItemsForMenuViewInPageView(WKPageView&) { return *items; }

std::shared_ptr<WKPageCell> NewsViewController::pageViewCellForIndex(WKPageView& pager, int index) {
    return pageViewCellForIndexType(pager, index, 0);
}

std::shared_ptr<WKPageCell> NewsViewController::pageViewCellForIndexType(WKPageView& pager, int index, int type) {
    // Each position has its own identifier, so a dequeued page is one made for the same position
    // and not one holding another channel's feed.
    const std::string identifier = "page" + pageKey(index);
    // Set on every lookup, also when a reply looks for its page, so it can differ from the page on
    // screen. shownPage asks the pager for that reason.
    currentPage = index;
    auto page = std::dynamic_pointer_cast<HomeNewsView>(pager.dequeueReusableCellWithIdentifier(identifier));
    if (!page) page = HomeNewsView::initWithIdentifier(identifier);
    page->delegate = std::static_pointer_cast<HotViewDelegate>(
        std::static_pointer_cast<NewsViewController>(shared_from_this()));
    // A position outside the list still gets a page, because the pager expects one, but without a
    // channel or data.
    if (index < 0 || std::size_t(index) >= items->size()) return page;
    page->tagInfo = (*items)[std::size_t(index)];
    // Type 1 shows the reply just stored in dataDic, type 0 (the pager's own request) shows the
    // cache, and type 2 sets no data.
    if (type == 1) page->setData(dataDic.get(pageKey(index)));
    if (type == 0) {
        // A channel not yet cached waits for its first reply: its empty state
        // belongs to an empty reply, not to a list that has not asked yet.
        const kit::Value cached = NewsLocalModel::getNewsOfTag(page->tagInfo->tagID);
        if (!cached.isNull()) page->setData(cached.get("data"));
    }
    return page;
}

bool NewsViewController::updateDataForIndex(int index) {
    // A position without a channel has nothing to ask for. For the others the cache is consulted
    // by channel id, which still fits after channels have been moved.
    if (index < 0 || std::size_t(index) >= items->size()) return false;
    return NewsLocalModel::needRefreshOfTag((*items)[std::size_t(index)]->tagID);
}

std::optional<kit::Color> NewsViewController::titleColorOfMenuItemInPageView(WKPageView&, int state) {
    // State 0 gets the grey title, any other state the yellow one.
    return state == 0 ? kit::Color::rgb(168, 168, 168) : kit::Color::rgb(255, 205, 52);
}

// ---- opening what was tapped ----

void NewsViewController::openArticle(const kit::Value& uiInfo, const kit::Value& dataInfo) {
    // Recorded before the page opens, since the feeds grey the titles found in this history.
    NewsLocalModel::writeLocalNewshistoryID(dataInfo.get("id").intValue(), dataInfo.get("title").stringValue());
    // A "cycle" entry marks a tap in the banner carousel. That carousel is remembered so that
    // viewDidAppear can restart it.
    const bool fromCarousel = uiInfo.has("cycle");
    if (fromCarousel) {
        if (auto shown = pageAt(shownPage())) currentCycleView = shown->bannerCarousel();
    }
    pushArticlePage(uiInfo, dataInfo, fromCarousel ? 0 : 1, 1);
}

void NewsViewController::pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo,
                                                       const kit::Value& dataInfo) {
    auto nav = navigationController();
    if (!nav) return;
    // Tapped items and push payloads both arrive here. Types without a case, 4 among them, open
    // nothing.
    switch (type) {
        case 0: openArticle(uiInfo, dataInfo); break;
        case 1: NewsItemOpener::openWebPage(*this, uiInfo, dataInfo); break;
        case 2: NewsItemOpener::openLive(*this, uiInfo); break;
        case 3: NewsItemOpener::openPost(*this, dataInfo); break;
        case 5: NewsItemOpener::openImageNews(weakSelf<NewsViewController>(this).lock(), dataInfo); break;
        case 6:
            ScreenRouter::push(*nav, "newsGroup", dataInfo.get("title").stringValue(),
                               kit::Value{{"groupTitle", dataInfo.get("title")}, {"groupID", CommonUtils::bizIdOrId(dataInfo).intValue()}});
            break;
        default: break;
    }
}

void NewsViewController::clickNotificate() {
    auto app = AppShell::shared();
    if (!app) return;
    const kit::Value payload = app->takePushInfo(AppShell::PushTab::News);
    if (payload.isNull()) return;
    // The payload's article kinds differ from the types above: kind 2 (image news) becomes type 5,
    // kind 4 (a news group) becomes type 6, and anything else, a missing kind included, opens as
    // an article.
    const int kind = payload.get("articleType").intValue();
    if (kind == 2) {
        pushToNextControllerWithType(5, kit::Value::dict(), payload);
    } else if (kind == 4) {
        pushToNextControllerWithType(6, kit::Value::dict(), payload);
    } else {
        // No picture was tapped, so the article gets an empty frame and a fixed image where a feed
        // tap would supply its own.
        pushToNextControllerWithType(
            0, kit::Value{{"frame", kit::Value{{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}}}, {"image", "ne_white"}},
            payload);
    }
}

void NewsViewController::searchAction() {
    kit::Analytics::event("News_Search");
    if (auto nav = navigationController()) ScreenRouter::push(*nav, "search", "搜索", kit::Value{{"searchType", 1}});
}

}  // namespace client
