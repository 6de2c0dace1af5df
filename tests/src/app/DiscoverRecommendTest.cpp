// The discover tab's "推荐" page: the recommended posts from the cache at
// once and kept when the network fails, paging, the hot strips and what
// their tiles open, and the daily sign-in bar.

#include <gtest/gtest.h>

#include "kit/ui/Toast.h"
#include "src/forum/CarPlateController.h"
#include "src/forum/TopicHomeController.h"
#include "src/session/CommunityFile.h"
#include "src/ui/TugloadFooter.h"
#include "tests/src/app/DiscoverTabTest.h"

namespace client {
namespace {

using kit::Value;
using testsupport::DiscoverTabTest;

class DiscoverRecommendTest : public DiscoverTabTest {
protected:
    PostRecommendView& recommended() { return *home()->discussView; }
    // The half second comes first so that the refresh or tap just made can send its request before
    // the wait for replies begins.
    void settleReplies() {
        driver->advance(0.5);
        waitForReplies();
        driver->settle();
    }
    // `posts` become the recommended rows and `featured` the rows above them. The sign-in status
    // is left out of the reply unless one is given; a 0 is not null, so it is sent.
    static Value recommendPage(const Value& posts, const Value& featured, const Value& signIn = Value()) {
        Value reply{{"result", Value{{"status", 1}}}, {"postRecommendDetail", posts}, {"postDetail", featured}};
        if (!signIn.isNull()) reply["signInStatus"] = signIn;
        return reply;
    }
    static Value configWithLive(int on) {
        return Value{{"result", Value{{"status", 1}}}, {"configs", Value{{"live_show_switch", on}}}};
    }
};

TEST_F(DiscoverRecommendTest, AFreshInstallFillsTheCacheAndAKeptHomeShowsItAtOnceAndOnFailure) {
    signIn("10086");
    openTab();
    // The stand-in's first page: 15 recommended posts under 3 featured rows.
    ASSERT_EQ(recommended().dataArray.size(), 15u);
    ASSERT_EQ(recommended().topArray.size(), 3u);
    EXPECT_TRUE(driver->sees("精选推荐"));
    // Kept as the expected value for the offline launch below, which must show these same 15 rows.
    const Value recommend = CommunityFile::getHotDataWithKey(CommunityFile::kRecommendKey);
    EXPECT_EQ(recommend.size(), 15u);
    EXPECT_EQ(CommunityFile::getHotDataWithKey(CommunityFile::kHotKey).size(), 3u);
    EXPECT_NE(recommended().footer->state(), TugloadFooter::NoMoreData) << "15 posts: there may be more";

    // The next launch, offline: the kept first page shows and stays.
    for (int op : {17, 21}) backend().injectFault(DiscoverTabTest::op(op), backend::Fault::http500());
    relaunch();
    waitForReplies();
    // openTab() would handle the first replies before returning, so its steps are done by hand
    // here and the rows are read straight after the tab is chosen.
    driver->advance(5);
    app->tabBar->userSelectTab(1);
    EXPECT_EQ(recommended().dataArray, recommend) << "shown before any reply";
    settleReplies();
    EXPECT_EQ(recommended().dataArray, recommend);
    EXPECT_EQ(recommended().topArray.size(), 3u);
    EXPECT_FALSE(recommended().header->isRefreshing());
    // With kept rows on the page a failed load stays quiet; the failure text is for a page that
    // has nothing to show, as in the next test.
    EXPECT_FALSE(driver->sees("当前网络不可用，请检查"));
    EXPECT_EQ(CommunityFile::getHotDataWithKey(CommunityFile::kRecommendKey), recommend);
}

TEST_F(DiscoverRecommendTest, NoCacheAndNoNetworkShowsTheFailedStateWhoseTapAsksAgain) {
    backend().injectFault(op(21), backend::Fault::http500(), backend::Times::Once);
    openTab();
    EXPECT_TRUE(recommended().dataArray.empty());
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    ASSERT_TRUE(driver->tap("当前网络不可用，请检查"));
    settleReplies();
    EXPECT_EQ(recommended().dataArray.size(), 15u);
    EXPECT_FALSE(driver->sees("当前网络不可用，请检查"));
}

TEST_F(DiscoverRecommendTest, PagesOfFourteenEndPagingAndLaterPagesAppend) {
    struct Case {
        int count;
        bool more;
    };
    bool opened = false;
    // 14 comes first, so that the refresh to 15 must also bring the footer back from NoMoreData.
    for (const Case& c : {Case{14, false}, Case{15, true}}) {
        backend().script(op(21), recommendPage(posts(c.count), Value::array()));
        if (!opened) {
            opened = true;
            openTab();
        } else {
            recommended().header->beginRefreshing();
            settleReplies();
        }
        EXPECT_EQ(recommended().dataArray.size(), std::size_t(c.count));
        EXPECT_EQ(recommended().footer->state() != TugloadFooter::NoMoreData, c.more) << c.count;
    }
    // Page 2 from the stand-in is appended and not cached.
    recommended().footer->beginRefreshing();
    settleReplies();
    EXPECT_EQ(received(24, 21).back()["pageid"].integerValue(), 2);
    EXPECT_EQ(recommended().dataArray.size(), 30u);
    EXPECT_EQ(CommunityFile::getHotDataWithKey(CommunityFile::kRecommendKey).size(), 15u);
    // A failed page 3 keeps the rows; the next load-more asks for page 3 again.
    backend().injectFault(op(21), backend::Fault::http500(), backend::Times::Once);
    recommended().footer->beginRefreshing();
    settleReplies();
    EXPECT_EQ(recommended().dataArray.size(), 30u);
    recommended().footer->beginRefreshing();
    settleReplies();
    // 3 and not 4: a failed load must not move the page number on, or the rows of page 3 would be
    // skipped.
    EXPECT_EQ(received(24, 21).back()["pageid"].integerValue(), 3);
    // 30 rows plus a last page of 7, which is short of 15 and so ends the paging.
    EXPECT_EQ(recommended().dataArray.size(), 37u);
    EXPECT_EQ(recommended().footer->state(), TugloadFooter::NoMoreData);
}

TEST_F(DiscoverRecommendTest, AnErrorStatusEndsTheRefreshAndTouchesNothing) {
    signIn("10086");
    openTab();
    const Value before = recommended().dataArray;
    // Unlike with an HTTP 500, a reply does arrive here, but its result status is 0, so it must
    // replace neither the rows nor the cache.
    backend().injectFault(op(21), backend::Fault::resultStatus(0), backend::Times::Once);
    recommended().header->beginRefreshing();
    settleReplies();
    EXPECT_FALSE(recommended().header->isRefreshing());
    EXPECT_EQ(recommended().dataArray, before);
    EXPECT_EQ(CommunityFile::getHotDataWithKey(CommunityFile::kRecommendKey), before);
}

TEST_F(DiscoverRecommendTest, StripTilesOpenTheLiveRoomsATopicOrABoard) {
    // `live` is the switch in the scripted configuration and `item` the tile's place in the strip.
    // In `opens`, "topic 2" means the entry at index 2 of the strip's dataSource, and an empty
    // text means that there is no such tile.
    struct Case {
        int live;
        std::int64_t item;
        const char* opens;
    };
    // With the switch on, the live tile takes place 0 and moves the topics one along, so tile 3
    // opens topic 2. With it off, tile 3 opens topic 3.
    for (const Case& c : {Case{1, 0, "liveList"}, Case{1, 3, "topic 2"}, Case{0, 0, "topic 0"}, Case{0, 3, "topic 3"},
                          Case{1, 9, ""}}) {
        SCOPED_TRACE(std::to_string(c.live) + "/" + std::to_string(c.item));
        // Scripted before openTab() launches the app, so that the switch is in place whenever the
        // configuration is asked for.
        backend().script(backend::Operation("QA_platform", 9), configWithLive(c.live));
        openTab();
        auto screen = home();
        const Value topics = screen->topicCollect->dataSource;
        ASSERT_GE(topics.size(), 5u);
        const std::size_t depth = tabNav()->viewControllers().size();
        // Swiped along the strip to the tile.
        auto& strip = *screen->topicCollect->collection;
        // An item without attributes is not in the strip, so for tile 9 there is nothing to scroll
        // to.
        if (strip.layoutAttributesForItem(kit::IndexPath::forItem(int(c.item), 0))) {
            strip.scrollToItem(kit::IndexPath::forItem(int(c.item), 0), kit::CollectionView::ScrollPosition::Left, false);
        }
        // The layout pass after the jump gives the tile its cell, which the lookup below needs.
        strip.layoutIfNeeded();
        auto tile = strip.cellForItem(kit::IndexPath::forItem(int(c.item), 0));
        if (std::string(c.opens).empty()) {
            EXPECT_FALSE(tile) << "no such tile";
            // There is no tile to tap, so the selection is called directly: an index past the end
            // must push no screen.
            screen->topicSelectIndex(c.item, TopicCollectionView::kHotTopics);
            EXPECT_EQ(tabNav()->viewControllers().size(), depth);
        } else {
            ASSERT_TRUE(tile);
            ASSERT_TRUE(driver->tap(tile));
            driver->settle();
            if (std::string(c.opens) == "liveList") {
                EXPECT_EQ(tabNav()->topViewController()->className(), "LiveListController");
            } else {
                auto topic = driver->visibleController<TopicHomeController>();
                ASSERT_TRUE(topic && topic->model);
                // Skips the six characters of "topic ", so "topic 2" gives index 2.
                const std::size_t index = std::size_t(std::stoi(std::string(c.opens).substr(6)));
                EXPECT_EQ(topic->model->topicID, topics.at(index)["id"].integerValue());
            }
        }
        // The next case launches again inside openTab(), so this run's driver and app are dropped
        // and the services renewed; the switch scripted here must not reach it.
        driver.reset();
        app.reset();
        freshServices();
    }
}

TEST_F(DiscoverRecommendTest, TheBoardsStripOpensABoardAndItsMoreLinkTheFollowedBoards) {
    signIn("10086");
    openTab();
    showPage("最新");
    auto strip = home()->plateCollect;
    ASSERT_GE(strip->dataSource.size(), 3u);
    EXPECT_TRUE(driver->sees("热门专区"));
    strip->collection->layoutIfNeeded();
    ASSERT_TRUE(driver->tap(strip->collection->cellForItem(kit::IndexPath::forItem(1, 0))));
    driver->settle();
    auto board = std::dynamic_pointer_cast<CarPlateController>(tabNav()->topViewController());
    ASSERT_TRUE(board);
    // Tile and entry share the index here, while the topic strip can have the live tile in front.
    EXPECT_EQ(board->tagID, strip->dataSource.at(1)["id"].integerValue());
    // Back to the discover page, where the link tapped next is found.
    tabNav()->popToRootViewController(false);
    driver->settle();
    ASSERT_TRUE(driver->tap("已关注列表"));
    driver->settle();
    EXPECT_EQ(tabNav()->topViewController()->className(), "AttentionViewController");
}

TEST_F(DiscoverRecommendTest, TheSignInBarShowsOnlyWhileTheDayIsDueForASignedInUser) {
    // A visitor: no bar, whatever the reply says.
    backend().script(op(21), recommendPage(posts(15), Value::array(), 0));
    openTab();
    EXPECT_FALSE(home()->signView);
    EXPECT_FALSE(driver->sees("签到"));
    EXPECT_EQ(home()->topicCollect->frame().y, 10);

    signIn("10086");
    // The bar is decided when a page's reply is handled, so the newly signed-in user needs a
    // refresh to see it.
    recommended().header->beginRefreshing();
    settleReplies();
    ASSERT_TRUE(home()->signView);
    EXPECT_TRUE(driver->sees("连续签到可获得更多经验哦！"));
    // The bar moves the strip down by 45 points, from 10 to 55; without it the strip goes back to
    // 10.
    EXPECT_EQ(home()->topicCollect->frame().y, 55);
    EXPECT_EQ(home()->postHeaderView->frame().height, 210);

    // A later page saying 1 removes it; one saying 0 does not bring it back.
    backend().script(op(21), recommendPage(posts(15, 20), Value::array(), 1));
    recommended().footer->beginRefreshing();
    settleReplies();
    EXPECT_FALSE(home()->signView);
    // Ids 40 to 54, clear of the 20 to 34 on the page before. That page held 15 posts, so paging
    // is still open and this load-more can run. The status is text here, where the earlier ones
    // are numbers.
    backend().script(op(21), recommendPage(posts(15, 40), Value::array(), "0"));
    recommended().footer->beginRefreshing();
    settleReplies();
    EXPECT_FALSE(home()->signView);
    EXPECT_EQ(home()->topicCollect->frame().y, 10);
}

TEST_F(DiscoverRecommendTest, SigningInFromTheBarShowsTheCardAndRemovesTheBarPerUser) {
    signIn("10086");
    openTab();
    ASSERT_TRUE(home()->signView);
    ASSERT_TRUE(driver->tap("签到"));
    settleReplies();
    // Exactly one sign-in request may go out for one tap.
    EXPECT_EQ(received(1, 10, "experiences_scores").size(), 1u);
    driver->advance(0.5);
    EXPECT_FALSE(home()->signView);
    EXPECT_EQ(home()->topicCollect->frame().y, 10);
    // The streak is stored under the user's id, and the card must show that same number: a streak
    // of 1 reads "第1天".
    const std::int64_t streak = DailySignIn::storedStreak("10086");
    EXPECT_GE(streak, 1);
    EXPECT_TRUE(driver->sees("第" + std::to_string(streak) + "天")) << "the card of the streak";

    // Another user on the phone still has the day due.
    signIn("10088");
    recommended().header->beginRefreshing();
    settleReplies();
    // The day that 10086 has just signed must not count for 10088.
    EXPECT_TRUE(home()->signView);
    // The first again: the stand-in says the day is done.
    signIn("10086");
    recommended().header->beginRefreshing();
    settleReplies();
    EXPECT_FALSE(home()->signView);
}

TEST_F(DiscoverRecommendTest, AnAlreadySignedDaySaysSoAndRemovesTheBar) {
    signIn("10086");
    // The page says the day is due, so the bar shows, while the scripted answer to the tap says it
    // is done, as when the user has signed in elsewhere since the page loaded.
    backend().script(op(21), recommendPage(posts(15), Value::array(), 0));
    backend().script(backend::Operation("experiences_scores", 13),
                     Value{{"result", Value{{"status", 1}}}, {"signInStatus", 1}});
    openTab();
    ASSERT_TRUE(home()->signView);
    ASSERT_TRUE(driver->tap("签到"));
    settleReplies();
    // The status answer of 1 ends the matter: the sign-in request that the test above counts once
    // is not sent at all.
    EXPECT_TRUE(received(1, 10, "experiences_scores").empty());
    EXPECT_EQ(kit::Toast::history().back(), "您今天已经签到过啦");
    driver->advance(0.5);
    EXPECT_FALSE(home()->signView);
}

}  // namespace
}  // namespace client
