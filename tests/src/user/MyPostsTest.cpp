// My posts and replies, and another user's posts, against the stand-in:
// both first pages at once, paging, empty and failed states, a load-more
// that fails or comes back after a pull-down, deleted posts, the clip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/ZHRecordTool.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/PostScreens.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/DiscussHistroyController.h"
#include "src/user/MyPostController.h"
#include "src/user/UserScreens.h"
#include "tests/src/posts/ComposerTest.h"

namespace client::user_test {
namespace {

// Drives the posts screen against the scripted backend. A test scripts answers or faults first,
// calls open(), which pushes the screen by its router name and waits for the first loads, then
// scrolls, pulls or taps and compares the rows shown with the requests the backend logged. In that
// log op_type 6 loads posts and 8 loads replies.
class MyPostsTest : public testsupport::ComposerTest {
protected:
    // The router names must be registered before a test calls open(), which reaches the screen
    // through them.
    void SetUp() override {
        ComposerTest::SetUp();
        registerUserScreens();
        registerPostScreens();
    }
    // The fixture shares ownership of the screen, so it lets go first; otherwise the screen would
    // live on past the base class's teardown.
    void TearDown() override {
        screen.reset();
        ComposerTest::TearDown();
    }
    // The cast also accepts the history screen, which derives from MyPostController, so one helper
    // and one member serve both targets.
    void open(const std::string& target = "myPosts", const kit::Value& data = kit::Value::dict()) {
        screen = std::dynamic_pointer_cast<MyPostController>(ScreenRouter::push(*nav, target, "", data));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(settled());
    }
    // Waits until no header or footer is refreshing, for up to 20 rounds, and returns false if
    // that never happens. Each round advances 0.2 before it looks, so a refresh just started by a
    // scroll has time to show. Once at rest, another 0.3 passes before it returns true.
    bool settled() {
        auto resting = [&] {
            auto& posts = *screen->myPostView;
            if (posts.header->isRefreshing() || posts.footer->isRefreshing()) return false;
            // Another user's history has no replies view, so a null pointer counts as at rest.
            auto* replies = screen->myCommentsView.get();
            return !replies || (!replies->header->isRefreshing() && !replies->footer->isRefreshing());
        };
        for (int i = 0; i < 20; ++i) {
            driver->advance(0.2);
            if (resting()) {
                driver->advance(0.3);
                return true;
            }
            // The result is ignored on purpose: this only shortens the wait, and the check at the
            // top of the next round decides.
            driver->waitUntil(resting, 0.5);
        }
        return false;
    }
    // Picks one operation out of the backend's log and keeps the log's order, so back() is the
    // latest request and [1] the second. Failed and delayed requests are expected in it too.
    std::vector<kit::Value> requests(std::int64_t op) {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            if (r.prefix == "QA_platform" && r.funid == 24 && r.data["op_type"].integerValue() == op) {
                out.push_back(r.data);
            }
        }
        return out;
    }
    // Builds a successful answer with n posts, numbered from 7000 on every call. Two pages made
    // here therefore repeat ids: posts(15) gives 7000 to 7014 and posts(14) gives 7000 to 7013.
    static kit::Value posts(int n) {
        kit::Value rows = kit::Value::array();
        for (int i = 0; i < n; ++i) {
            rows.push(kit::Value{{"id", 7000 + i}, {"pid", 7000 + i}, {"uid", "10086"}, {"nickname", "老司机阿杰"},
                                 {"topic", "帖子" + std::to_string(i)}, {"content", "内容"}, {"postImages", kit::Value::array()},
                                 {"postRefTags", kit::Value::array()}, {"isFine", 1}});
        }
        return kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"postDetail", rows}};
    }
    // Reaching the bottom starts the footer's load, and the wait lasts until it is answered or has
    // failed. A test that must act while the load is still running scrolls by itself instead.
    void morePosts() {
        ASSERT_TRUE(driver->scrollToBottom(screen->myPostView->discussTable, 80)) << driver->lastError();
        ASSERT_TRUE(settled());
    }
    // Counts the posts the view holds in its array, not the cells on screen.
    std::size_t postRows() const { return screen->myPostView->latestArray.size(); }
    double width() const { return kit::Screen::main().width; }

    std::shared_ptr<MyPostController> screen;
};

TEST_F(MyPostsTest, OpensBothListsAtOnceAndPagesTheReplies) {
    open();
    EXPECT_EQ(screen->segment->titleArray(), (std::vector<std::string>{"我的发帖", "我的回帖"}));
    ASSERT_EQ(requests(6).size(), 1u);
    // The replies are requested on opening as well, although their page has not been selected yet.
    ASSERT_EQ(requests(8).size(), 1u);
    EXPECT_EQ(requests(6)[0]["pageid"].integerValue(), 1);
    // The user's own list is asked for without pf_uid; the history screen sends it to name the
    // other user.
    EXPECT_FALSE(requests(6)[0].has("pf_uid"));
    // The demo account's twenty posts and twenty replies leave paging open.
    EXPECT_EQ(postRows(), 15u);
    EXPECT_NE(screen->myPostView->footer->state(), TugloadComponent::NoMoreData);
    auto& replies = *screen->myCommentsView;
    EXPECT_EQ(replies.rows().size(), 20u);
    EXPECT_NE(replies.footer->state(), TugloadComponent::NoMoreData);

    screen->segment->clickEvent(*screen->segment->titleButton(1));
    EXPECT_EQ(screen->scroll->contentOffset().x, width());
    ASSERT_TRUE(driver->scrollToBottom(replies.table, 80)) << driver->lastError();
    ASSERT_TRUE(settled());
    EXPECT_EQ(requests(8).back()["pageid"].integerValue(), 2);
    // Page 2 brings a single reply, 20 + 1 = 21, and that short page closes the paging.
    EXPECT_EQ(replies.rows().size(), 21u);
    EXPECT_EQ(replies.footer->state(), TugloadComponent::NoMoreData);

    // The posts page has to be back in view before its table is scrolled. Its second page adds 5
    // to the first 15 and ends the list.
    screen->segment->clickEvent(*screen->segment->titleButton(0));
    morePosts();
    EXPECT_EQ(requests(6).back()["pageid"].integerValue(), 2);
    EXPECT_EQ(postRows(), 20u);
    EXPECT_EQ(screen->myPostView->footer->state(), TugloadComponent::NoMoreData);
}

TEST_F(MyPostsTest, FifteenPostsKeepPagingAndAFailedLoadMoreAsksTheSamePageAgain) {
    backend().script({"QA_platform", 24, 6}, posts(15));
    open();
    EXPECT_EQ(postRows(), 15u);
    EXPECT_NE(screen->myPostView->footer->state(), TugloadComponent::NoMoreData);
    // Page 2 fails: both page counters step back, and the next pull asks for page 2 again.
    backend().injectFault({"QA_platform", 24, 6}, backend::Fault::http500(), backend::Times::Once);
    morePosts();
    EXPECT_EQ(requests(6).back()["pageid"].integerValue(), 2);
    // The counter moves on only with a page that arrived: it is back at 1 after the failure, so
    // the next load asks for 2 and not 3.
    EXPECT_EQ(screen->myPostPage, 1);
    EXPECT_EQ(postRows(), 15u);
    backend().script({"QA_platform", 24, 6}, posts(14));
    morePosts();
    EXPECT_EQ(requests(6).back()["pageid"].integerValue(), 2) << "the failed page is asked again";
    // All 14 rows are appended although their ids repeat those of page 1, 15 + 14 = 29, and a page
    // of fewer than 15 ends the paging.
    EXPECT_EQ(postRows(), 29u);
    EXPECT_EQ(screen->myPostView->footer->state(), TugloadComponent::NoMoreData);
}

TEST_F(MyPostsTest, ALoadMoreAnsweredAfterALaterPullDownIsDropped) {
    // Every request gets 15 rows, so a late page 2 that was wrongly kept would show as 30 rows.
    backend().script({"QA_platform", 24, 6}, posts(15), backend::Times::Always);
    open();
    // The delay applies once, to the next request, which is page 2; the pull-down after it is
    // answered without delay and overtakes it.
    backend().injectFault({"QA_platform", 24, 6}, backend::Fault::delay(1.5), backend::Times::Once);
    ASSERT_TRUE(driver->scrollToBottom(screen->myPostView->discussTable, 80));
    // Lets the page 2 request go out before the pull-down, which the order of the logged requests
    // below depends on.
    driver->advance(0.3);
    ASSERT_TRUE(driver->pullDown(screen->myPostView->discussTable, 120));
    ASSERT_TRUE(settled());
    // Wait for the slow page 2 too: it must not be added to the new first page.
    ASSERT_TRUE(driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; }));
    // Leaves the list time to take in the late answer, so that the row count below would reveal
    // it.
    driver->advance(0.5);
    // The expected order is page 1, page 2, page 1. This must be an ASSERT because the next lines
    // index up to [2].
    ASSERT_GE(requests(6).size(), 3u);
    EXPECT_EQ(requests(6)[1]["pageid"].integerValue(), 2);
    EXPECT_EQ(requests(6)[2]["pageid"].integerValue(), 1);
    EXPECT_EQ(postRows(), 15u);
    EXPECT_EQ(screen->myPostPage, 1);
}

TEST_F(MyPostsTest, EmptyFirstPagesShowEachListsText) {
    const kit::Value ok{{"status", 1}, {"reason", ""}};
    backend().script({"QA_platform", 24, 6}, kit::Value{{"result", ok}, {"postDetail", kit::Value::array()}});
    // For the replies an empty result comes as a dictionary instead of an array, and it must still
    // lead to the empty text.
    backend().script({"QA_platform", 24, 8}, kit::Value{{"result", ok}, {"postFollowTipDetail", kit::Value::dict()}});
    open();
    // The view may not exist until there is something to tell, so the pointer is checked before
    // its contents.
    ASSERT_TRUE(screen->myPostView->noNetoworkVew);
    EXPECT_FALSE(screen->myPostView->noNetoworkVew->hidden);
    EXPECT_EQ(screen->myPostView->noNetoworkVew->textLabel->text(), "暂时还没有数据噢～");
    ASSERT_TRUE(screen->myCommentsView->noDataView);
    EXPECT_EQ(screen->myCommentsView->noDataView->textLabel->text(), "暂时还没有消息噢～");
}

TEST_F(MyPostsTest, FailedFirstLoadsShowNoNetworkOnlyOnTheReplies) {
    backend().injectFault({"QA_platform", 24, 6}, backend::Fault::http500(), backend::Times::Once);
    backend().injectFault({"QA_platform", 24, 8}, backend::Fault::http500(), backend::Times::Once);
    open();
    // Either state will do for the posts: the view was never made, or it is there but hidden.
    EXPECT_TRUE(!screen->myPostView->noNetoworkVew || screen->myPostView->noNetoworkVew->hidden);
    auto& replies = *screen->myCommentsView;
    ASSERT_TRUE(replies.noDataView);
    EXPECT_EQ(replies.noDataView->textLabel->text(), "当前网络不可用，请检查");
    // The replies lie one screen width to the right and must be scrolled into view before the tap
    // can reach them.
    screen->scroll->setContentOffset({width(), 0});
    ASSERT_TRUE(driver->tap(replies.noDataView));
    // The fault was set for one request only, so the reload started by the tap gets the normal 20
    // replies.
    ASSERT_TRUE(driver->waitUntil([&] { return replies.rows().size() == 20; }));
    EXPECT_TRUE(replies.noDataView->hidden);
}

TEST_F(MyPostsTest, ARowOpensThePostUnlessItsAuthorIsGone) {
    kit::Value rows = kit::Value::array();
    // The reply points to a post whose nickname and content are empty. Selecting it must show the
    // notice and leave this screen on top.
    rows.push(kit::Value{{"pid", 6002}, {"p_topic", "已删"}, {"p_content", ""}, {"p_nickname", ""}, {"p_uid", "10090"},
                         {"index", 3}, {"pf_content", "回复"}, {"pf_nickname", "老司机阿杰"}});
    backend().script({"QA_platform", 24, 8},
                     kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"postFollowTipDetail", rows}});
    backend().script({"QA_platform", 24, 6}, posts(3));
    open();
    screen->scroll->setContentOffset({width(), 0});
    ASSERT_TRUE(driver->selectRow(screen->myCommentsView->table, {0, 0}));
    EXPECT_TRUE(driver->sees("此贴已被删除"));
    EXPECT_EQ(nav->topViewController(), screen);
    driver->advance(3);

    screen->scroll->setContentOffset({0, 0});
    // In the posts table {1, 0} is the first post, id 7000, whereas the first reply sits at {0,
    // 0}.
    ASSERT_TRUE(driver->selectRow(screen->myPostView->discussTable, {1, 0}));
    driver->advance(0.6);
    auto detail = std::dynamic_pointer_cast<DiscussDetailController>(nav->topViewController());
    ASSERT_TRUE(detail);
    // The scripted rows carry isFine 1, and that value must open the post as not fine.
    EXPECT_FALSE(detail->isFinePost);
    EXPECT_EQ(detail->postID, 7000);
}

TEST_F(MyPostsTest, TheClipStopsOnAPageSwitchAndScrollToTopFollowsHalfWay) {
    open();
    auto player = ZHRecordTool::shareZHRecordTool();
    screen->getCurrentVoiceView(player);
    // The flag is set by hand, so no clip has to play; the page switch must clear it on the shared
    // player.
    player->isPlaying = true;
    screen->segment->clickEvent(*screen->segment->titleButton(1));
    EXPECT_FALSE(player->isPlaying);
    // Exactly half way already counts as the replies page. With a width of 320, offset 160 gives
    // scrollsToTop to the replies and 159 gives it back to the posts.
    screen->scroll->setContentOffset({width() / 2, 0});
    EXPECT_TRUE(screen->myCommentsView->table->scrollsToTop);
    EXPECT_FALSE(screen->myPostView->discussTable->scrollsToTop);
    screen->scroll->setContentOffset({width() / 2 - 1, 0});
    EXPECT_TRUE(screen->myPostView->discussTable->scrollsToTop);
}

TEST_F(MyPostsTest, AnotherUsersPostsByRouter) {
    open("discussHistory", kit::Value{{"pf_uid", "10202"}, {"username", "夜跑的车"}});
    auto history = std::dynamic_pointer_cast<DiscussHistroyController>(screen);
    ASSERT_TRUE(history);
    bool titled = false;  // the username is the navigation view's title
    for (const auto& v : history->navigationView->subviews()) {
        if (auto label = std::dynamic_pointer_cast<kit::Label>(v)) titled = titled || label->text() == "夜跑的车";
    }
    EXPECT_TRUE(titled);
    // This screen has only the posts list: no replies view is made, and no request with op_type 8
    // may go out.
    EXPECT_FALSE(history->myCommentsView);
    EXPECT_EQ(history->myPostView->frame().y, 64);
    ASSERT_EQ(requests(6).size(), 1u);
    EXPECT_EQ(requests(6)[0]["pf_uid"].stringValue(), "10202");
    EXPECT_EQ(postRows(), 6u);
    EXPECT_TRUE(requests(8).empty());
}

}  // namespace
}  // namespace client::user_test
