// The discover tab's "最新" page: all posts or the followed boards' posts,
// each first page cached under its own key, replies matched to the request
// that asked, failures falling back to the cache, and the follow-boards
// pop-up of an empty followed list.

#include <gtest/gtest.h>

#include "kit/net/HttpClient.h"
#include "kit/ui/ProgressHUD.h"
#include "src/forum/FocusPlate.h"
#include "src/session/CommunityFile.h"
#include "src/ui/TugloadFooter.h"
#include "tests/src/app/DiscoverTabTest.h"

namespace client {
namespace {

using kit::Value;
using testsupport::DiscoverTabTest;

class DiscoverLatestTest : public DiscoverTabTest {
protected:
    DiscussionView& latest() { return *home()->focusView; }
    std::vector<std::string> topics() {
        std::vector<std::string> out;
        for (const Value& p : latest().latestArray.arr()) out.push_back(p["topic"].stringValue());
        return out;
    }
    bool chooseFilter(const std::string& title) {
        const bool tapped = driver->tap(title);
        driver->advance(0.5);
        waitForReplies();
        driver->settle();
        return tapped;
    }
    void refresh() {
        latest().header->beginRefreshing();
        driver->advance(0.5);
        waitForReplies();
        driver->settle();
    }
    void loadMore() {
        latest().footer->beginRefreshing();
        driver->advance(0.5);
        waitForReplies();
        driver->settle();
    }
};

TEST_F(DiscoverLatestTest, AllPostsThenFollowedBoardsEachCachedUnderItsKey) {
    signIn("10086");
    backend().script(op(1), page(posts(15)));
    openTab();
    // The latest list asks for page 1 of every board, newest reply first, at once.
    ASSERT_FALSE(received(24, 1).empty());
    EXPECT_EQ(received(24, 1).back(), (Value{{"op_type", 1}, {"pageid", 1}, {"pid", 0}, {"order", 1}}));
    showPage("最新");
    EXPECT_EQ(home()->scrollPage, 1);
    EXPECT_TRUE(driver->sees("内容1"));
    EXPECT_EQ(CommunityFile::getHotDataWithKey("all").size(), 15u);

    backend().script(op(20), page(posts(2, 101)));
    ASSERT_TRUE(chooseFilter("关注"));
    EXPECT_FALSE(home()->chooseAllFilter);
    ASSERT_EQ(received(24, 20).size(), 1u);
    EXPECT_EQ(received(24, 20).back(), (Value{{"op_type", 20}, {"pageid", 1}}));
    EXPECT_EQ(topics(), (std::vector<std::string>{"帖子101", "帖子102"}));
    EXPECT_EQ(CommunityFile::getHotDataWithKey("focus").size(), 2u);
    EXPECT_EQ(CommunityFile::getHotDataWithKey("all").size(), 15u) << "the other filter's cache stays";

    // The chosen filter again sends nothing.
    ASSERT_TRUE(chooseFilter("关注"));
    EXPECT_EQ(received(24, 20).size(), 1u);
}

TEST_F(DiscoverLatestTest, AReplyForTheOtherFilterOrAnOldRefreshIsDropped) {
    signIn("10086");
    openTab();
    showPage("最新");
    const std::size_t cachedAll = CommunityFile::getHotDataWithKey("all").size();
    // A refresh of all posts is held back; the person switches to the followed boards meanwhile.
    backend().injectFault(op(1), backend::Fault::hold(), backend::Times::Once);
    backend().script(op(1), page(posts(3, 500)));
    latest().header->beginRefreshing();
    driver->advance(0.5);
    ASSERT_TRUE(backend().waitForRequest([](const auto& r) { return r.data["op_type"].intValue() == 1; }));
    backend().script(op(20), page(posts(2, 101)));
    ASSERT_TRUE(driver->tap("关注"));
    driver->advance(0.5);
    ASSERT_TRUE(driver->waitUntil([&] { return topics().size() == 2; }));
    backend().releaseHeld();
    waitForReplies();
    driver->settle();
    EXPECT_EQ(topics(), (std::vector<std::string>{"帖子101", "帖子102"}));
    EXPECT_EQ(CommunityFile::getHotDataWithKey("all").size(), cachedAll) << "the late page is not cached";
    EXPECT_FALSE(latest().header->isRefreshing());
}

TEST_F(DiscoverLatestTest, PagingEndsOnShortPagesStaysOpenOnEmptyOnesAndAFailedPageStepsBack) {
    signIn("10086");
    backend().script(op(1), page(posts(15)));
    openTab();
    showPage("最新");
    ASSERT_EQ(latest().latestArray.size(), 15u);
    EXPECT_NE(latest().footer->state(), TugloadFooter::NoMoreData) << "15 posts: there may be more";

    // Page 2 fails: the rows stay and page 2 is asked for again.
    backend().injectFault(op(1), backend::Fault::http500(), backend::Times::Once);
    loadMore();
    EXPECT_EQ(latest().latestArray.size(), 15u);
    EXPECT_EQ(home()->focusPage, 1);
    backend().script(op(1), page(posts(15, 16)));
    loadMore();
    EXPECT_EQ(received(24, 1).back()["pageid"], Value(2));
    EXPECT_EQ(latest().latestArray.size(), 30u);
    EXPECT_EQ(CommunityFile::getHotDataWithKey("all").size(), 15u) << "only first pages are cached";

    // An error status is no page either; an empty page keeps paging open,
    // and the next pull asks for the page after it.
    backend().script(op(1), page(posts(15, 31), 0));
    loadMore();
    EXPECT_EQ(latest().latestArray.size(), 30u);
    EXPECT_EQ(home()->focusPage, 2);
    backend().script(op(1), page(Value::array()));
    loadMore();
    EXPECT_EQ(latest().latestArray.size(), 30u);
    EXPECT_NE(latest().footer->state(), TugloadFooter::NoMoreData);
    EXPECT_EQ(home()->focusPage, 3);
    backend().script(op(1), page(posts(3, 31)));
    loadMore();
    EXPECT_EQ(received(24, 1).back()["pageid"], Value(4));
    EXPECT_EQ(latest().latestArray.size(), 33u);
    EXPECT_EQ(latest().footer->state(), TugloadFooter::NoMoreData) << "a short page ends paging";

    // 14 posts on a first page end paging too.
    backend().script(op(1), page(posts(14)));
    refresh();
    driver->settle();
    EXPECT_EQ(latest().latestArray.size(), 14u);
    EXPECT_EQ(latest().footer->state(), TugloadFooter::NoMoreData);
    EXPECT_FALSE(latest().header->isRefreshing());
}

TEST_F(DiscoverLatestTest, AFailedRefreshShowsTheCacheElseTheNoNetworkState) {
    signIn("10086");
    backend().script(op(1), page(posts(15)));
    openTab();
    showPage("最新");
    // Kept: the next launch starts from the cache, and a failure keeps it.
    backend().injectFault(op(1), backend::Fault::http500());
    relaunch();
    waitForReplies();
    // Past the launch screen and the advert of a kept sandbox.
    driver->advance(5);
    app->tabBar->userSelectTab(1);
    driver->advance(0.5);
    waitForReplies();
    showPage("最新");
    EXPECT_EQ(latest().latestArray.size(), 15u);
    EXPECT_TRUE(driver->sees("内容1"));

    // The followed boards have nothing cached: the failed state, and its tap asks again.
    backend().injectFault(op(20), backend::Fault::http500(), backend::Times::Once);
    ASSERT_TRUE(chooseFilter("关注"));
    EXPECT_TRUE(latest().latestArray.empty());
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    const std::size_t asked = received(24, 20).size();
    backend().script(op(20), page(posts(1, 300)));
    ASSERT_TRUE(driver->tap("当前网络不可用，请检查"));
    driver->advance(0.5);
    waitForReplies();
    driver->settle();
    EXPECT_EQ(received(24, 20).size(), asked + 1);
    EXPECT_TRUE(driver->sees("内容300"));
}

TEST_F(DiscoverLatestTest, AnEmptyFollowedListOffersTheHotBoards) {
    signIn("10086");
    openTab();
    showPage("最新");
    backend().script(op(20), page(Value::array()), backend::Times::Always);
    ASSERT_TRUE(chooseFilter("关注"));
    ASSERT_TRUE(latest().noNetoworkVew && latest().noNetoworkVew->focusBtn);
    EXPECT_TRUE(driver->sees("关注了专区，就可以在这里看到帖子啦~"));
    ASSERT_TRUE(driver->tap(latest().noNetoworkVew->focusBtn));
    waitForReplies();
    driver->settle();
    auto popup = home()->focusRemindView;
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->hidden);
    ASSERT_FALSE(popup->dataSource.empty());
    const std::string board = popup->tile(0)->plateLabel->text();
    EXPECT_FALSE(board.empty());
    EXPECT_TRUE(driver->sees(board));

    // Closed without a follow: nothing to ask again.
    const std::size_t before = received(24, 20).size();
    ASSERT_TRUE(driver->tapAt({5, 5}));
    driver->advance(0.5);
    driver->advance(0.5);
    waitForReplies();
    EXPECT_TRUE(popup->hidden);
    EXPECT_EQ(received(24, 20).size(), before);
    ASSERT_TRUE(driver->tap(latest().noNetoworkVew->focusBtn));
    waitForReplies();
    driver->settle();
    ASSERT_FALSE(popup->hidden);

    // A follow, then closing: the followed list is asked for again.
    ASSERT_TRUE(driver->tap(popup->tile(0)->focusBtn));
    waitForReplies();
    driver->settle();
    EXPECT_EQ(popup->tile(0)->focusBtn->titleLabel()->text(), "已关注");
    ASSERT_TRUE(driver->tapAt({5, 5}));
    // Faded out, then the list's refresh turns.
    driver->advance(0.5);
    driver->advance(0.5);
    waitForReplies();
    driver->settle();
    EXPECT_TRUE(popup->hidden);
    EXPECT_EQ(received(24, 20).size(), before + 1);
}

TEST_F(DiscoverLatestTest, WithoutHotBoardsThePopUpSaysSo) {
    signIn("10086");
    backend().script(backend::Operation("QA_platform", 24, 11),
                     Value{{"result", Value{{"status", 1}}}, {"postTags", Value::array()}}, backend::Times::Always);
    backend().script(op(20), page(Value::array()), backend::Times::Always);
    openTab();
    showPage("最新");
    ASSERT_TRUE(chooseFilter("关注"));
    ASSERT_TRUE(latest().noNetoworkVew && latest().noNetoworkVew->focusBtn);
    ASSERT_TRUE(driver->tap(latest().noNetoworkVew->focusBtn));
    EXPECT_TRUE(kit::ProgressHUD::isVisible());
    EXPECT_EQ(kit::ProgressHUD::status(), "暂时还没有热门专区");
    EXPECT_FALSE(home()->focusRemindView);
}

}  // namespace
}  // namespace client
