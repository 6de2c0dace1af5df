// The news tab driven as a person would: the feed of 最新 with banners at
// launch, menu taps and swipes, paging and its failures, the cache, read
// titles, and the tap codes reaching their screens.

#include <gtest/gtest.h>

#include <utility>

#include "backend/server/Operation.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "src/ui/AppShell.h"
#include "kit/foundation/Clock.h"
#include "src/news/DetailsViewController.h"
#include "src/news/NewsCollectionCell.h"
#include "src/news/NewsGalleryController.h"
#include "src/news/NewsLocalModel.h"
#include "src/news/TopNewsCollectionCell.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/RoutedScreen.h"
#include "src/ui/TugloadComponent.h"
#include "tests/src/news/NewsTabTest.h"

namespace client::news_test {
namespace {

using kit::Value;

// Adds nothing to the shared fixture but a suite name. Unlike the group tests it does not launch
// in SetUp, so a test can write the cache, script a reply or inject a fault before the first
// request leaves.
class NewsHomeTest : public NewsTabTest {};

// The application above the tab, holding a stored push payload.
class PayloadShell : public kit::ApplicationDelegate, public AppShell {
public:
    kit::Value payload;
    int shown = 0;
    // Hands the payload out once: the exchange leaves null behind, so a second call gets nothing.
    // Another tab asking gets null too, and the payload stays for the news tab.
    kit::Value takePushInfo(PushTab tab) override {
        if (tab != PushTab::News) return {};
        return std::exchange(payload, kit::Value());
    }
    void newsPageShown() override { ++shown; }
    bool takeUserInfoChanged() override { return false; }
    void finishWxRegister(std::function<void(const kit::Value&)>) override {}
    void restoreRootToTabBar() override {}
};

TEST_F(NewsHomeTest, LaunchShowsTheFirstChannelWithItsBanners) {
    launch();
    auto first = sent(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["op_type"].intValue(), 1);
    // 39 is the id of 最新, the first channel; 原创 is 35 in the tests below.
    EXPECT_EQ(first[0]["tag_id"].intValue(), 39);
    EXPECT_EQ(first[0]["page_id"].intValue(), 1);
    EXPECT_EQ(sent(3, 1).size(), 1u);  // a visitor reads the channels
    EXPECT_EQ(channelNames(), (std::vector<std::string>{"最新", "原创", "10万以内", "10-15万", "15-20万", "20-30万", "30万以上"}));
    auto p0 = page(0);
    ASSERT_TRUE(p0);
    EXPECT_EQ(p0->bannerDataSource.size(), 7u);
    EXPECT_EQ(p0->dataSource.size(), 15u);
    EXPECT_TRUE(driver->first<TopNewsCollectionCell>());
    EXPECT_TRUE(driver->seesContaining("评论"));
    // The first reply is also written to the cache under its channel's id, which later decides
    // whether the channel has to be asked again.
    EXPECT_TRUE(NewsLocalModel::getNewsOfTag(39).isDict());
}


TEST_F(NewsHomeTest, AStoredPushPayloadOpensItsScreenOnce) {
    auto shell = std::make_shared<PayloadShell>();
    // The shell has to be the application's delegate before the tab launches, since it is where
    // the tab gets its payload.
    kit::Application::shared().launch(shell);
    // "articleType" comes once as a number and once as text, and both forms must lead to the right
    // screen.
    const std::vector<std::pair<Value, std::string>> cases{
        {Value{{"articleType", 2}, {"id", 8100}}, "imageNews"},
        {Value{{"articleType", "4"}, {"id", 9001}, {"title", "专题"}}, "newsGroup"},
    };
    launch(false);
    // An article opens the article page itself.
    shell->payload = Value{{"articleType", 1}, {"id", 8000}, {"title", "文章"}};
    // The notification carries no data of its own. The payload is stored first, and the post makes
    // the home page fetch it from the shell.
    kit::NotificationCenter::defaultCenter().post("topicPostNotification");
    driver->advance(1);
    auto page = driver->visibleController<DetailsViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->articleID, 8000);
    EXPECT_TRUE(shell->payload.isNull());
    driver->back();
    driver->advance(1);
    // Going back shows the home page again. A payload that had not been taken out of the shell
    // could open the article a second time here.
    EXPECT_FALSE(driver->visibleController<DetailsViewController>()) << "used once";
    for (const auto& [payload, target] : cases) {
        shell->payload = payload;
        kit::NotificationCenter::defaultCenter().post("topicPostNotification");
        driver->settle();
        if (target == "imageNews") {
            // Fetched by its id, then its gallery opens.
            settleReplies();
            ASSERT_TRUE(driver->visibleController<NewsGalleryController>());
            // The payload holds an id but no photos, so the article is fetched first; the last
            // such request must name 8100.
            EXPECT_EQ(sent(2, 1).back()["aid"].intValue(), 8100);
            driver->back();
            driver->settle();
            continue;
        }
        auto opened = driver->visibleController<RoutedScreen>();
        ASSERT_TRUE(opened) << target;
        EXPECT_EQ(opened->target, target);
        EXPECT_TRUE(shell->payload.isNull());
        driver->back();
        driver->settle();
        EXPECT_FALSE(driver->visibleController<RoutedScreen>()) << "used once";
    }
    EXPECT_GE(shell->shown, 1);
    settleReplies();
}

// Null when the top screen is of another kind, so it also serves to check that nothing was opened.
std::shared_ptr<RoutedScreen> openedScreen(kit::testing::Driver& driver) {
    return driver.visibleController<RoutedScreen>();
}

TEST_F(NewsHomeTest, TappingATitleJumpsThePagesAndLoadsAStaleChannel) {
    launch();
    auto pager = home->pageView.lock();
    auto scroll = pager->scrollView.lock();
    ASSERT_TRUE(driver->tap("原创"));
    // Page 1 starts one page width along, 1 × 375, and the offset is already there straight after
    // the tap.
    EXPECT_EQ(scroll->contentOffset().x, 375);  // no animation on the news tab
    EXPECT_EQ(pager->page, 1);
    EXPECT_EQ(pager->menuView.lock()->selItem->title(), "原创");
    // The request waits a moment after the tap. At 0.29 seconds the launch's request is still the
    // only one.
    driver->advance(0.29);
    EXPECT_EQ(sent(1).size(), 1u);
    driver->advance(1);
    settleReplies();
    auto feeds = sent(1);
    ASSERT_EQ(feeds.size(), 2u);
    EXPECT_EQ(feeds[1]["tag_id"].intValue(), 35);
    // A channel refreshed by a tap on its title is asked for with op_type 2, where the launch used
    // 1.
    EXPECT_EQ(feeds[1]["op_type"].intValue(), 2);
    EXPECT_EQ(page(1)->bannerDataSource.size(), 1u);
    // The reply for 原创 fills its own page and leaves the seven banners of 最新 alone.
    EXPECT_EQ(page(0)->bannerDataSource.size(), 7u);
    // The selection's colour arrives at the next screen refresh.
    auto item = pager->menuView.lock()->itemAt(1);
    // Two frames at 60 a second are enough for at least one refresh to pass.
    driver->advance(2.0 / 60);
    EXPECT_EQ(item->titleView()->textColor, kit::Color::rgb(255, 205, 52));
    EXPECT_FALSE(item->hasLink());

    // Back to 最新, cached a moment ago: no new request.
    ASSERT_TRUE(driver->tap("最新"));
    driver->advance(1);
    settleReplies();
    EXPECT_EQ(sent(1).size(), 2u);
}

TEST_F(NewsHomeTest, SwipingBlendsTheTitlesAndAChannelCachedEightMinutesAgoRefreshes) {
    NewsLocalModel::writeLocalTagData(kit::Value());
    // Channel 35 starts with one cached article, so its page has something to show before it has
    // asked for anything.
    NewsLocalModel::writeNewsOfTag(35, Value{{"newsList", Value::array({Value{{"id", 1}, {"title", "缓存里的文章"}}})}});
    launch();
    auto pager = home->pageView.lock();
    auto menu = pager->menuView.lock();
    EXPECT_TRUE(page(1)->dataSource.size() == 1u);
    // 8 × 60 + 1 is 481 seconds, one second past the eight minutes, so the cached page now counts
    // as stale.
    kit::Clock::setManualTime(kit::Clock::now() + 8 * 60 + 1);
    // 300 of 375 points is 0.8 of a page, past the half-way mark, so the swipe ends on page 1.
    ASSERT_TRUE(driver->drag(pager->scrollView.lock(), {-300, 0}));
    driver->advance(1);
    settleReplies();
    EXPECT_EQ(pager->page, 1);
    EXPECT_EQ(menu->selItem->title(), "原创");
    // The rate is a title's share of the selection: after the swipe the new title has all of it
    // and the old one none.
    EXPECT_DOUBLE_EQ(menu->itemAt(1)->rate(), 1);
    EXPECT_DOUBLE_EQ(menu->itemAt(0)->rate(), 0);
    auto feeds = sent(1);
    ASSERT_EQ(feeds.size(), 2u);
    EXPECT_EQ(feeds[1]["tag_id"].intValue(), 35);
    // The reply replaces the cached article and is not added to it, which would give 16 rows.
    EXPECT_EQ(page(1)->dataSource.size(), 15u);
}

TEST_F(NewsHomeTest, LoadingMoreReachesTheShortPageAndAFailedPageIsAskedAgain) {
    launch();
    auto list = page(0)->collection;
    // Injected after the launch, so page 1 arrives normally and the fault hits the first request
    // for page 2.
    backend().injectFault(backend::Operation(kNews, 1), backend::Fault::http500(), backend::Times::Once);
    ASSERT_TRUE(driver->scrollToBottom(list, 60));
    driver->advance(1);
    settleReplies();
    EXPECT_EQ(page(0)->currentPage, 1);  // the failed step is undone
    EXPECT_EQ(page(0)->dataSource.size(), 15u);
    // Two good pulls are enough: page 2 brings the rows to 30 and page 3 adds the last 7. The
    // limit of four keeps a footer that never ends from looping forever.
    for (int i = 0; i < 4 && page(0)->footer->state() != TugloadComponent::NoMoreData; ++i) {
        ASSERT_TRUE(driver->scrollToBottom(list, 60));
        driver->advance(1);
        settleReplies();
    }
    std::vector<int> pages;
    for (const Value& r : sent(1)) pages.push_back(r["page_id"].intValue());
    // The 2 appears twice because the failed page is asked for again before page 3.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(page(0)->dataSource.size(), 37u);
    EXPECT_EQ(page(0)->footer->state(), TugloadComponent::NoMoreData);
    EXPECT_EQ(page(0)->bannerDataSource.size(), 7u);
}

TEST_F(NewsHomeTest, ABlockOfFifteenKeepsPagingAndOneOfFourteenEndsIt) {
    launch();
    // Builds a successful reply with count articles, numbered upwards from first.
    const auto block = [](int count, int first) {
        Value list = Value::array();
        for (int i = first; i < first + count; ++i) {
            list.push(Value{{"id", i}, {"title", "文章" + std::to_string(i)}, {"type", 1}});
        }
        return Value{{"result", {{"status", 1}}}, {"clist", {{"newsList", list}}}};
    };
    auto list = page(0)->collection;
    // The full block has to come first, because the short one ends the paging and a further pull
    // would load nothing.
    const std::pair<int, bool> cases[] = {{15, false}, {14, true}};
    std::size_t rows = page(0)->dataSource.size();
    int first = 70000;
    for (const auto& [count, ends] : cases) {
        SCOPED_TRACE(count);
        backend().script(backend::Operation(kNews, 1), block(count, first));
        ASSERT_TRUE(driver->scrollToBottom(list, 60));
        driver->advance(1);
        settleReplies();
        // Rows are added to those before: 15 + 15 = 30 after the first block, then 30 + 14 = 44.
        // The ids move on as well, from 70000 to 70015, so the blocks do not overlap.
        rows += std::size_t(count);
        first += count;
        EXPECT_EQ(page(0)->dataSource.size(), rows);
        EXPECT_EQ(page(0)->footer->state() == TugloadComponent::NoMoreData, ends);
    }
}

// The pager's page is the one nearest the offset: half a page past a page
// already counts as the next.
TEST_F(NewsHomeTest, ThePagerCountsThePageNearestTheOffset) {
    launch();
    auto pager = home->pageView.lock();
    auto scroll = pager->scrollView.lock();
    const double w = scroll->frame().width;
    // Each edge is tried on both sides. With a width of 375, 187 is still page 0 and 187.5 is page
    // 1; 562 is page 1 and 562.5 is page 2. An offset of 2.25 widths is nearest to page 2.
    const std::pair<double, int> cases[] = {
        {0, 0}, {w / 2 - 0.5, 0}, {w / 2, 1}, {w, 1}, {w * 1.5 - 0.5, 1}, {w * 1.5, 2}, {w * 2.25, 2},
    };
    for (const auto& [x, expected] : cases) {
        SCOPED_TRACE(x);
        scroll->setContentOffset({x, 0});
        // The page is read straight after the offset is set, with no time passing, so the pager
        // has to update it in the same call.
        EXPECT_EQ(pager->page, expected);
    }
    settleReplies();
}

TEST_F(NewsHomeTest, AReplyGoesToThePageThatAskedForIt) {
    // Only the first feed request is held, the one for 最新. The request for 原创 goes through as
    // usual.
    backend().injectFault(backend::Operation(kNews, 1), backend::Fault::hold(), backend::Times::Once);
    launch(false);
    ASSERT_TRUE(driver->tap("原创"));
    driver->advance(1);
    // Both requests must be out before the release, so that the reply for 最新 arrives while 原创 is
    // the page on show.
    ASSERT_TRUE(driver->waitUntil([&] { return sent(1).size() == 2u; }));
    backend().releaseHeld();
    settleReplies();
    EXPECT_EQ(page(0)->bannerDataSource.size(), 7u);  // 最新's reply
    EXPECT_EQ(page(1)->bannerDataSource.size(), 1u);  // 原创's own
    // The test articles carry their channel in the hundreds of the id: 13507 / 100 is 135, and 135
    // % 100 gives 35.
    EXPECT_EQ(page(1)->dataSource.at(0).get("id").intValue() / 100 % 100, 35);
}

TEST_F(NewsHomeTest, BeforeItsFirstReplyAChannelShowsNoEmptyState) {
    backend().injectFault(backend::Operation(kNews, 1), backend::Fault::hold(), backend::Times::Once);
    launch(false);
    // The request has left and its reply is held, so the page is waiting and has no rows.
    ASSERT_TRUE(driver->waitUntil([&] { return sent(1).size() == 1u; }));
    driver->advance(1);
    EXPECT_FALSE(driver->sees("暂时还没有数据噢～")) << driver->tree();
    backend().releaseHeld();
    settleReplies();
    EXPECT_EQ(page(0)->dataSource.size(), 15u);
    EXPECT_FALSE(driver->sees("暂时还没有数据噢～"));

    // An empty reply is what shows it.
    backend().script(backend::Operation(kNews, 1),
                     Value{{"result", {{"status", 1}}}, {"clist", {{"newsList", Value::array()}}}});
    ASSERT_TRUE(driver->tap("原创"));
    driver->advance(1);
    settleReplies();
    // The page again has no rows, but now a reply has said so. That is the difference the empty
    // text depends on.
    EXPECT_TRUE(driver->sees("暂时还没有数据噢～"));
}

// A failed first page puts the channel's cached page back: with nothing
// cached the channel says it has no data, and rows paged in since the cache
// was written go.
TEST_F(NewsHomeTest, AFailedFirstPageShowsTheCachedPageAgain) {
    // Set before the launch, so the very first feed request fails with nothing in the cache to
    // fall back on.
    backend().injectFault(backend::Operation(kNews, 1), backend::Fault::http500(), backend::Times::Once);
    launch();
    ASSERT_EQ(sent(1).size(), 1u);
    EXPECT_TRUE(page(0)->dataSource.empty());
    EXPECT_TRUE(driver->sees("暂时还没有数据噢～"));

    auto list = page(0)->collection;
    // A pull of 80 points at the top starts a refresh. The fault is used up, so this request
    // succeeds and writes the cache.
    ASSERT_TRUE(driver->pullDown(list, 80));
    driver->advance(1);
    settleReplies();
    ASSERT_EQ(page(0)->dataSource.size(), 15u);
    EXPECT_FALSE(driver->sees("暂时还没有数据噢～"));
    const Value firstRow = page(0)->dataSource.at(0);
    ASSERT_TRUE(driver->scrollToBottom(list, 60));
    driver->advance(1);
    settleReplies();
    ASSERT_EQ(page(0)->dataSource.size(), 30u);

    // The page now holds 30 rows while the cache has only the first 15, so the two can be told
    // apart after the next failure.
    backend().injectFault(backend::Operation(kNews, 1), backend::Fault::http500(), backend::Times::Once);
    ASSERT_TRUE(driver->scrollToTop(list));
    ASSERT_TRUE(driver->pullDown(list, 80));
    driver->advance(1);
    settleReplies();
    // The failed launch, the good refresh, page 2 and the failed refresh make four.
    EXPECT_EQ(sent(1).size(), 4u);
    EXPECT_EQ(page(0)->dataSource.size(), 15u);
    EXPECT_EQ(page(0)->dataSource.at(0), firstRow);
    // A failure has to close the pull-down header as well, or the list would stay in its
    // refreshing state.
    EXPECT_FALSE(page(0)->header->isRefreshing());
    EXPECT_FALSE(driver->sees("暂时还没有数据噢～"));
}

// A first run before the service's configuration knows one channel, 原创, and
// asks for it; the channel read then brings the full list and makes the pages
// anew before that reply is back. The reply still reaches 原创's new page,
// which asks for nothing more since the reply made its cache fresh.
TEST_F(NewsHomeTest, AFirstPageReplyFindsItsChannelOnPagesMadeAfterItWasAskedFor) {
    // Has to happen before the launch, which would otherwise start with the seven stored channels
    // and ask for 最新 first.
    kit::file::remove(kit::Sandbox::documentPath("commonConfig.plist"));
    backend().injectFault(backend::Operation(kNews, 1), backend::Fault::hold(), backend::Times::Once);
    launch(false);
    // Waits for both: the request for 原创 is out and held, and the full channel list has already
    // replaced the single one.
    ASSERT_TRUE(driver->waitUntil([&] { return sent(1).size() == 1u && channelNames().size() == 7u; }));
    EXPECT_EQ(sent(1)[0]["tag_id"].intValue(), 35);
    // The new first page, 最新, asks for its own channel.
    driver->advance(1);
    // The pages are being made anew, so page(0) may be null for a moment and is tested before its
    // rows are read.
    ASSERT_TRUE(driver->waitUntil([&] { return page(0) && page(0)->dataSource.size() == 15u; }));
    EXPECT_EQ(sent(1).back()["tag_id"].intValue(), 39);
    // Released only now, when the page that asked is gone and 原创 has moved from the first place to
    // the second. The reply has to find it by channel, not by position.
    backend().releaseHeld();
    settleReplies();

    ASSERT_TRUE(driver->tap("原创"));
    driver->advance(1);
    settleReplies();
    // Still the two requests from before the tap: the late reply has made the cache of 原创 fresh.
    EXPECT_EQ(sent(1).size(), 2u);
    ASSERT_TRUE(page(1));
    EXPECT_EQ(page(1)->dataSource.size(), 15u);
    EXPECT_EQ(page(1)->dataSource.at(0).get("id").intValue() / 100 % 100, 35);
    EXPECT_FALSE(driver->sees("暂时还没有数据噢～"));
}

TEST_F(NewsHomeTest, AChannelReadWithoutChannelsChangesNothing) {
    for (int status : {-1, -2}) {
        // Scripted before the launch, since the channels are read during it.
        backend().script(backend::Operation(kNews, 3, 1), Value{{"result", Value{{"status", status}}}});
        launch();
        EXPECT_EQ(channelNames().size(), 7u) << status;
        EXPECT_FALSE(home->columnView->hasShowing);
        // The stored list must be kept too, or the next launch would start without its channels.
        EXPECT_EQ(NewsLocalModel::getLocalNewsTag().size(), 7u);
        // Ends this run of the app, so that the next status gets a launch of its own.
        driver.reset();
    }
}

TEST_F(NewsHomeTest, AnOpenedTitleGreysAndTheArticleGetsItsItem) {
    launch();
    auto list = page(0)->collection;
    // Row 0 holds the banners, so row 1 is the first item of the data source.
    ASSERT_TRUE(driver->selectItem(list, {0, 1}));
    driver->advance(1);
    auto article = driver->visibleController<DetailsViewController>();
    ASSERT_TRUE(article);
    const Value item = page(0)->dataSource.at(0);
    EXPECT_EQ(article->newsInfo, item);
    EXPECT_EQ(article->newsType, 1);
    EXPECT_EQ(article->fatherType, 1);
    EXPECT_EQ(article->popController, home);
    // The history is keyed by the article's id as text, so the number is turned into a string for
    // the lookup.
    EXPECT_TRUE(NewsLocalModel::getNewsReadHistory().has(std::to_string(item.get("id").intValue())));
    driver->back();
    driver->advance(1);
    // The cells on screen were made before the article was read. The reload and layout make them
    // choose their title colour again.
    list->reloadData();
    list->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<NewsCollectionCell>(list->cellForItem({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel->textColor, NewsCollectionCell::kReadColor);
    // The row below was not opened and has to keep the normal colour, which shows that the grey
    // belongs to one article.
    auto other = std::dynamic_pointer_cast<NewsCollectionCell>(list->cellForItem({0, 2}));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->titleLabel->textColor, NewsCollectionCell::kTitleColor);
}

TEST_F(NewsHomeTest, EachBannerOpensItsScreen) {
    launch();
    auto feed = page(0);
    auto carousel = feed->bannerCarousel();
    ASSERT_TRUE(carousel);
    struct Case {
        int index;
        std::string target;
        std::string key;
        Value value;
    };
    // The article banner opens the article its "articleOnlineId" names.
    feed->cycleScrollView(*carousel, 0);
    driver->advance(1);
    auto article = driver->visibleController<DetailsViewController>();
    ASSERT_TRUE(article);
    // An article opened from a banner has newsType 0; one opened from a row has 1.
    EXPECT_EQ(article->newsType, 0);
    EXPECT_EQ(article->articleID, 8000);
    driver->back();
    driver->advance(1);
    const std::vector<Case> cases{
        {2, "live", "liveID", Value("31")},
        {3, "live", "liveID", Value("33")},
        {4, "post", "id", Value(6001)},
        {6, "newsGroup", "groupID", Value(9001)},
    };
    // The live rooms in the table need a signed-in user. A visitor would get the sign-in screen
    // instead, and the loop would find no routed screen.
    signIn();
    // A banner's index is its place in the carousel. 0, 1 and 5 are left out of the table because
    // they do not open a routed screen.
    for (const Case& c : cases) {
        feed->cycleScrollView(*carousel, c.index);
        driver->settle();
        auto opened = openedScreen(*driver);
        ASSERT_TRUE(opened) << c.target;
        EXPECT_EQ(opened->target, c.target);
        EXPECT_EQ(opened->data.get(c.key), c.value) << c.target;
        if (c.target == "live") {
            // The replay banner (status 5) opens its room as a replay.
            const bool replay = c.value == Value("33");
            // Each room brings its own chat room along: 20017 for the live one and 20031 for the
            // replay.
            EXPECT_EQ(opened->data.get("chatRoomId"), Value(replay ? "20031" : "20017"));
            EXPECT_EQ(opened->data.get("vodStyle"), Value(replay ? 1 : 0));
        }
        driver->back();
        driver->settle();
    }
    // The image-news banner is fetched by its id.
    feed->cycleScrollView(*carousel, 5);
    settleReplies();
    ASSERT_TRUE(driver->visibleController<NewsGalleryController>());
    // Banner 5 holds no photos, so the gallery opens only after the article has been fetched by id
    // 8100.
    EXPECT_EQ(sent(2, 1).back()["aid"].intValue(), 8100);
    driver->back();
    driver->settle();
    feed->cycleScrollView(*carousel, 1);
    driver->settle();
    auto advert = driver->visibleController<AdvertViewController>();
    ASSERT_TRUE(advert);
    EXPECT_EQ(advert->adUrl, "http://www.vantrel.test/ad/1.html");
}

TEST_F(NewsHomeTest, AVisitorSignsInBeforeALiveRoom) {
    launch();
    auto feed = page(0);
    // Banner 2 is the live room that opens as "live" once the user is signed in.
    feed->cycleScrollView(*feed->bannerCarousel(), 2);
    driver->settle();
    EXPECT_FALSE(openedScreen(*driver));
    EXPECT_TRUE(home->presentedViewController());
}

TEST_F(NewsHomeTest, FeedItemsOfEveryKindOpenTheirScreen) {
    launch();
    auto feed = page(0);
    struct Case {
        int type;
        std::string target;
    };
    for (const Case& c : std::vector<Case>{{2, "imageNews"}, {4, "newsGroup"}}) {
        int row = -1;
        for (std::size_t i = 0; i < feed->dataSource.size(); ++i) {
            // The loop does not stop at a match, so the last item of the kind is used. The row is
            // one more than the index because row 0 holds the banners: item 4 is on row 5.
            if (feed->dataSource.at(i).get("type").intValue() == c.type) row = int(i) + 1;
        }
        ASSERT_GE(row, 0) << c.type;
        ASSERT_TRUE(driver->selectItem(feed->collection, {0, row}));
        driver->settle();
        if (c.type == 2) {
            // An item carrying its photos opens them at once.
            auto gallery = driver->visibleController<NewsGalleryController>();
            ASSERT_TRUE(gallery);
            EXPECT_EQ(gallery->photos().size(), feed->dataSource.at(std::size_t(row - 1)).get("sections").size());
            driver->back();
            driver->settle();
            continue;
        }
        auto opened = openedScreen(*driver);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->target, c.target);
        if (c.type == 4) {
            // The group is named by the item's "bizId", not by its own "id".
            EXPECT_EQ(opened->data.get("groupID").intValue(), feed->dataSource.at(std::size_t(row - 1)).get("bizId").intValue());
        }
        driver->back();
        driver->settle();
    }
    // An item of another kind opens its own address.
    Value odd = feed->dataSource.at(0);
    odd["type"] = 7;
    // The new data has no banners, so there is no banner row and the single item is on row 0, not
    // row 1.
    feed->setData(Value{{"newsList", Value::array({odd})}});
    ASSERT_TRUE(driver->selectItem(feed->collection, {0, 0}));
    driver->settle();
    auto web = driver->visibleController<AdvertViewController>();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->adUrl, odd.get("url").stringValue());
}

TEST_F(NewsHomeTest, UnwindingDismissesAndPopsBackToTheHomeWithItsLightStatusBar) {
    launch();
    EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::LightContent);
    // An article, a web page over it, and something presented over both.
    ASSERT_TRUE(driver->selectItem(page(0)->collection, {0, 1}));
    driver->advance(1);
    ASSERT_TRUE(driver->visibleController<DetailsViewController>());
    auto web = std::make_shared<AdvertViewController>();
    web->adUrl = "http://www.vantrel.test/ad";
    nav->pushViewController(web, false);
    driver->settle();
    // Changed by hand so that the light style at the end can only come from the unwinding.
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::Default);
    auto sheet = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
    ASSERT_TRUE(web->presentViewController(sheet, false));
    driver->settle();
    // The home, the article and the web page; the presented screen is not part of this stack.
    ASSERT_EQ(nav->viewControllers().size(), 3u);

    home->backToRootViewController();
    // Checked before any time passes, so both the dismissal and the pop have to take effect within
    // the call, without an animation.
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    driver->settle();
    EXPECT_EQ(driver->visibleController(), home);
    EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::LightContent);
    home->backToRootViewController();  // already there: nothing changes
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    settleReplies();
}

TEST_F(NewsHomeTest, OddFeedRepliesAreNoCrash) {
    // Wrong types at each level: text and a number in place of lists, lists that mix in numbers,
    // text and nulls, and a "clist" that is itself text.
    const std::vector<Value> clists{
        Value{{"newsList", "x"}, {"banners", 3}},
        Value{{"newsList", Value::array({1, "a", nullptr, Value{{"type", "2"}, {"sections", "no"}}})},
              {"banners", Value::array({nullptr, Value{{"type", "3"}, {"bizId", "x"}}})}},
        Value("clist"),
    };
    for (const Value& clist : clists) {
        // The status is 1, a success, so that the odd content is really read and not turned away
        // as a failed reply.
        backend().script(backend::Operation(kNews, 1), Value{{"result", Value{{"status", 1}}}, {"clist", clist}});
        launch();
        // Nothing is compared here. The test passes if launching, laying out and describing the
        // window get through each reply.
        driver->tree();
        driver.reset();
    }
}

TEST_F(NewsHomeTest, ASignedInUsersUnsentListIsUploadedThenReadBack) {
    signIn();
    NewsLocalModel::writeLocalTagData(kit::Value());
    NewsLocalModel::writeLocalTagData(Value::array({Value{{"tag", "最新"}, {"id", 39}, {"isDefault", 1}},
                                                    Value{{"tag", "新能源"}, {"id", 41}, {"isDefault", 0}},
                                                    Value{{"tag", "10万以内"}, {"id", 37}, {"isDefault", 0}}}));
    // Marks the stored channel list as not yet sent, which is what makes the launch upload it.
    NewsLocalModel::writeTagUpdate(0);
    launch();
    auto saves = sent(3, 2);
    ASSERT_EQ(saves.size(), 1u);
    // The default channel, 39, is left out, and the others keep their stored order.
    EXPECT_EQ(saves[0]["tag_ids"], Value::array({41, 37}));
    ASSERT_EQ(sent(3, 1).size(), 1u);
    EXPECT_TRUE(NewsLocalModel::getTagIsUpdate());
    // 原创 was not in the stored list, so the names on show come from the list read back from the
    // service after the upload.
    EXPECT_EQ(channelNames(), (std::vector<std::string>{"最新", "原创", "新能源", "10万以内"}));
}

}  // namespace
}  // namespace client::news_test
