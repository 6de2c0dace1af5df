// The post list driven as its hosts will drive it, against the stand-in
// back end's forum posts: pages and a board's notice, load-more that fails,
// style 7, the moderator sheet and its actions, the favourites edit mode,
// the entrance animation on the clock, topic links and board tags, and the
// voice clips of two rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/net/Reachability.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussCell.h"
#include "src/posts/DiscussionView.h"
#include "src/session/CollectionData.h"
#include "src/session/CommunityFile.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace discussion_view {

// The last two numbers are the funid and op type of a request. pagesAsked() compares the same 24
// and 1 by hand, so the two places must change together.
const backend::Operation kPosts{"QA_platform", 24, 1};
const backend::Operation kCancelFavourites{"QA_platform", 30, 3};

// A host as the forum and user screens are: it asks for pages and hands
// them to the list, and keeps what the list tells it.
class Host : public kit::ViewController, public HotViewDelegate, public CommunityTagDelegate {
public:
    // open() sets board and cache before the driver is built, because viewDidLoad() copies them
    // into the list once and later changes would not reach it. Board 0 stands for a list that
    // belongs to no board.
    std::int64_t board = 0;
    bool cache = false;
    std::shared_ptr<DiscussionView> list;
    std::vector<std::string> told;
    // Keeps the answers in the order they came, so a test can check how many times the list spoke
    // as well as what it said last.
    std::vector<bool> selectAll;

    // The list exists from here on, not from the host's construction, which is why idle() has to
    // allow for a null list. The board and both delegates are set before the list joins the view,
    // so they are in place by the time it can be seen.
    void viewDidLoad() override {
        const kit::Screen& screen = kit::Screen::main();
        list = DiscussionView::initWithFrame({0, 0, screen.width, screen.height}, cache, true);
        list->tagID = board;
        auto self = std::static_pointer_cast<Host>(shared_from_this());
        list->delegate = std::static_pointer_cast<HotViewDelegate>(self);
        list->tagDelegate = std::static_pointer_cast<CommunityTagDelegate>(self);
        view()->addSubview(list);
    }
    // Asks for the page the list itself counts in list->page; the host does not move that number.
    // A first page goes through discussDataProcess(), which replaces the posts and takes out a
    // board's notice, while a later page is appended to latestArray as it came.
    void ask(bool first) {
        // The reply may arrive after TearDown() has let go of the host. Holding it weakly lets the
        // callback find that out and drop the reply instead of keeping the host alive.
        std::weak_ptr<Host> weak = std::static_pointer_cast<Host>(shared_from_this());
        WebService::getCommunityPostsWithtagID(
            board, 1, list->page, 0,
            [weak, first](kit::Value reply, kit::Value) {
                auto self = weak.lock();
                if (!self) return;
                // Either control may have started the request, so both are put to rest. idle()
                // waits for both, and one left refreshing would keep it waiting.
                self->list->header->endRefreshing();
                self->list->footer->endRefreshing();
                if (first) {
                    self->list->discussDataProcess(reply["postDetail"], self->board);
                } else {
                    for (const kit::Value& p : reply["postDetail"].arr()) self->list->latestArray.push(p);
                }
                // The table shows new data after this call, so it must follow the change to the
                // array. Just the first page gets the entrance animation.
                self->list->showDiscussViewWithAnimate(first);
            },
            [weak](const kit::HttpError&) {
                auto self = weak.lock();
                if (!self) return;
                self->list->header->endRefreshing();
                self->list->footer->endRefreshing();
                // A failed first page comes through here too, not just a failed load-more; the
                // cache test takes this path with page 1.
                self->list->loadMoreFailed();
            });
    }
    void dropViewDidBeginRefreshing(std::int64_t) override { ask(true); }
    void loadMoreData(std::int64_t) override { ask(false); }
    void pushToDiscussDetail(std::int32_t postID, const std::string&, std::int32_t, const std::string&,
                             const std::string&, const std::string&, bool fine) override {
        told.push_back("post " + std::to_string(postID) + (fine ? " fine" : ""));
    }
    void topicPushWithID(std::int64_t topicID, const std::string&) override {
        told.push_back("topic " + std::to_string(topicID));
    }
    // Records the request and does nothing else, so no post changes by itself. The tests then call
    // handlePostWithType() to play the host's part once an action has gone through.
    void managePost(std::int64_t postID, std::int64_t code, const std::string&, const std::string& title,
                    std::int64_t) override {
        told.push_back("manage " + std::to_string(postID) + " " + std::to_string(code) + " " + title);
    }
    void isSelectAll(bool all) override { selectAll.push_back(all); }
    void selectTag(std::int64_t id, const std::string& name) override {
        told.push_back("board " + std::to_string(id) + " " + name);
    }
};

class DiscussionViewTest : public testsupport::ClientTest {
protected:
    // The driver is built around the navigation controller that shows the host, so both references
    // are dropped before the base class takes down its own state.
    void TearDown() override {
        driver.reset();
        host.reset();
        ClientTest::TearDown();
    }
    void open(std::int64_t board = 0, bool cache = false) {
        host = std::make_shared<Host>();
        host->board = board;
        host->cache = cache;
        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::NavigationController>(host));
        ASSERT_TRUE(idle());
    }
    // Waits until the list's request has come back and its controls rest.
    bool idle() {
        // The callback answers "still busy", not "idle". A list that has not been made yet counts
        // as busy, which also keeps the header and footer from being read through a null pointer.
        return driver->advanceUntilIdle(
            [&] { return !host->list || host->list->header->isRefreshing() || host->list->footer->isRefreshing(); },
            {.after = 1});
    }
    // Read from what the back end received, so a request that was answered with a fault is listed
    // as well. That is how a repeated page shows up, as in 1, 2, 2.
    std::vector<std::int64_t> pagesAsked() {
        std::vector<std::int64_t> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == 24 && r.opType() == 1) out.push_back(r.data["pageid"].integerValue());
        }
        return out;
    }
    std::vector<std::int64_t> ids() const {
        std::vector<std::int64_t> out;
        for (const auto& p : host->list->latestArray.arr()) out.push_back(p["id"].integerValue());
        return out;
    }
    // A post of the latest list is row 0 of its own section, and section 0 holds no post, so
    // latestArray index i is section i + 1. The result is null when the table gives no cell for
    // the row or the cell is of another type. The fine list has no such leading section, so this
    // numbering does not fit it.
    std::shared_ptr<DiscussCell> cellOf(int section) {
        return std::dynamic_pointer_cast<DiscussCell>(host->list->discussTable->cellForRow(kit::IndexPath::forRow(0, section)));
    }
    std::shared_ptr<Host> host;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(DiscussionViewTest, PagesOfTheLatestPosts) {
    open();
    EXPECT_EQ(host->list->latestArray.size(), 15u);
    // Section 0 is an empty lead-in with a header of almost no height; the posts start at section
    // 1, with a gap of 9 above the first.
    EXPECT_EQ(host->list->discussTable->numberOfRows(0), 0);
    EXPECT_NEAR(host->list->discussTable->rectForHeader(0).height, 0.0001, 1e-9);
    EXPECT_EQ(host->list->discussTable->rectForHeader(1).height, 9);
    EXPECT_TRUE(driver->sees("老司机阿杰"));
    // Reaching the bottom makes the list call loadMoreData(), with its page already moved on to 2.
    // The second fifteen posts are added to the first, giving 30.
    ASSERT_TRUE(driver->scrollToBottom(host->list->discussTable, 60));
    ASSERT_TRUE(idle());
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(host->list->latestArray.size(), 30u);
    EXPECT_EQ(host->list->page, 2);
}

TEST_F(DiscussionViewTest, AFailedLoadMoreAsksForThePageAgain) {
    open();
    // Injected after open() has loaded page 1, so the single fault falls on the request for page
    // 2.
    backend().injectFault(kPosts, {backend::Fault::Kind::Http500}, backend::Times::Once);
    ASSERT_TRUE(driver->scrollToBottom(host->list->discussTable, 60));
    ASSERT_TRUE(idle());
    // The list went to page 2 to ask, and loadMoreFailed() took it back to 1. The next scroll
    // therefore asks for 2 again; without the step back it would ask for 3 and fifteen posts would
    // be missing.
    EXPECT_EQ(host->list->page, 1) << "the page the failed request asked for is not skipped";
    ASSERT_TRUE(driver->scrollToBottom(host->list->discussTable, 60));
    ASSERT_TRUE(idle());
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1, 2, 2}));
    EXPECT_EQ(host->list->latestArray.size(), 30u);
}

TEST_F(DiscussionViewTest, ABoardsNoticeLeavesTheFirstPage) {
    open(103);
    ASSERT_TRUE(host->list->noticeModel);
    EXPECT_EQ(host->list->noticeModel->postType, "公告");
    EXPECT_EQ(host->list->latestArray.size(), 10u) << "the board's ten posts, without its notice";
    for (const auto& p : host->list->latestArray.arr()) EXPECT_NE(p["postType"].stringValue(), "公告");

    // The same page in a list that is no board keeps the notice as a post.
    auto plain = DiscussionView::initWithFrame({0, 0, 375, 600}, false, false);
    kit::Value page = kit::Value::array({kit::Value{{"id", 1}, {"postType", "公告"}}, kit::Value{{"id", 2}}});
    // Called directly with board 0, without a host or a request, so the outcome depends on the
    // board number and the page alone: both entries stay.
    plain->discussDataProcess(page, 0);
    EXPECT_EQ(plain->latestArray.size(), 2u);

    // A later first page without a notice leaves the board's notice in place.
    backend().script(kPosts, kit::Value{{"result", {{"status", 1}}}, {"postDetail", kit::Value::array({kit::Value{{"id", 9}}})}});
    // The pull runs the whole path through dropViewDidBeginRefreshing() and ask(true). Post 9
    // replaces the ten earlier posts, while the notice is kept apart from them and changes only if
    // a page brings another.
    ASSERT_TRUE(driver->pullDown(host->list->discussTable, 120));
    ASSERT_TRUE(idle());
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{9}));
    ASSERT_TRUE(host->list->noticeModel);
    EXPECT_EQ(host->list->noticeModel->postType, "公告");
}

TEST_F(DiscussionViewTest, TheEntranceAnimationRunsOnTheClock) {
    open();
    // Started again here because open() has already waited for the list to rest, and the first run
    // may be over by now.
    host->list->showDiscussViewWithAnimate(true);
    auto cells = host->list->discussTable->visibleCells();
    ASSERT_GE(cells.size(), 2u);
    EXPECT_GT(kit::View::animationsInFlight(), 0);
    for (const auto& c : cells) EXPECT_EQ(c->alpha, 1) << "final values at once";
    // The time needed grows with the number of cells on screen: 0.4 s plus 0.08 s for each, so
    // five cells make 0.8 s. After that nothing may still be in flight.
    driver->advance(0.4 + 0.08 * double(cells.size()));
    EXPECT_EQ(kit::View::animationsInFlight(), 0);
}

TEST_F(DiscussionViewTest, ModeratorSheetByRoleAndItsActions) {
    open(103);
    // Role 1 gets the full sheet with the pin entry; role 2, used at the end of this test, gets
    // the sheet without it.
    host->list->plateIdentifier = 1;
    host->list->showDiscussViewWithAnimate(false);
    driver->settle();
    const std::int64_t first = ids()[0], second = ids()[1];
    // Section 2 is latestArray index 1, the post kept as second.
    ASSERT_TRUE(driver->longPress(std::static_pointer_cast<kit::View>(cellOf(2))));
    ASSERT_TRUE(driver->alert());
    // The mark is worked out from the raw post for board 103, since the sheet offers to set or to
    // remove it depending on that state.
    const bool fine = DiscussPost(host->list->latestArray.at(1), 103).isGoodPost;
    const auto titles = driver->alert()->buttonTitles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), "置顶"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), fine ? "取消加精" : "加精"), titles.end());
    // A second press while the sheet is up opens nothing more.
    driver->longPress(std::static_pointer_cast<kit::View>(cellOf(1)));
    ASSERT_TRUE(driver->answerAlert("删帖"));
    ASSERT_FALSE(host->told.empty());
    // Also proves that the press on section 1 was ignored: had it taken over the sheet, the id
    // here would be that of first.
    EXPECT_EQ(host->told.back(), "manage " + std::to_string(second) + " 4 删帖");

    // The rows move before the back end answers: the chosen post goes, found by its id.
    host->list->latestArray.arr().insert(host->list->latestArray.arr().begin(), kit::Value{{"id", 1}});
    host->list->showDiscussViewWithAnimate(false);
    host->list->handlePostWithType(DiscussionView::kDelete);
    driver->settle();
    const auto after = ids();
    EXPECT_EQ(std::count(after.begin(), after.end(), second), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), first), 1);

    // Pinning moves the post to the front with its boards' pin marks set.
    driver->settle();
    ASSERT_TRUE(driver->longPress(std::static_pointer_cast<kit::View>(cellOf(2))));
    // Taken before the pin moves anything. The list now starts 1, first, so the post in section 2
    // is the one kept as first above, and pinning must bring it to index 0 ahead of the inserted
    // post 1.
    const std::int64_t third = ids()[1];
    ASSERT_TRUE(driver->answerAlert("置顶"));
    host->list->handlePostWithType(DiscussionView::kPin);
    EXPECT_EQ(ids()[0], third);
    for (const auto& tag : host->list->latestArray.at(0)["postRefTags"].arr()) EXPECT_EQ(tag["isTop"], kit::Value(1));
    host->list->showDiscussViewWithAnimate(false);
    driver->settle();
    EXPECT_FALSE(cellOf(1)->topPost()->hidden);

    // "取消" sends nothing; a deputy gets no pin toggle.
    host->list->plateIdentifier = 2;
    // Earlier steps have already filled told, so the cancel is checked by its size staying the
    // same and not by its being empty.
    const auto toldBefore = host->told.size();
    ASSERT_TRUE(driver->longPress(std::static_pointer_cast<kit::View>(cellOf(2))));
    EXPECT_EQ(driver->alert()->buttonTitles().size(), 3u) << "fine toggle, 删帖 and 取消";
    ASSERT_TRUE(driver->answerAlert("取消"));
    EXPECT_EQ(host->told.size(), toldBefore);
}

TEST_F(DiscussionViewTest, FineListDropsAPostThatLosesItsMark) {
    open(103);
    // In this style the rows come from hotArray, not latestArray, so the test fills it by hand;
    // the posts loaded by open() play no part.
    host->list->postStyle = DiscussionView::kStyleFine;
    host->list->hotArray = kit::Value::array({kit::Value{{"id", 11}, {"isFine", 1}, {"content", "精华一"}},
                                              kit::Value{{"id", 12}, {"isFine", 1}, {"content", "精华二"}}});
    host->list->plateIdentifier = 1;
    host->list->showDiscussViewWithAnimate(false);
    driver->settle();
    // Two posts make two sections here, without the empty section the latest list starts with. The
    // row is therefore found by its text and not through cellOf().
    EXPECT_EQ(host->list->discussTable->numberOfSections(), 2);
    EXPECT_TRUE(driver->sees("精华一"));
    ASSERT_TRUE(driver->longPress(kit::testing::Query::text("精华二"))) << driver->lastError();
    ASSERT_TRUE(driver->answerAlert("取消加精"));
    // In the fine list a post that loses its mark no longer belongs, so it is removed and not just
    // redrawn: 12 goes and 11 stays.
    host->list->handlePostWithType(DiscussionView::kUnfine);
    ASSERT_EQ(host->list->hotArray.size(), 1u);
    EXPECT_EQ(host->list->hotArray.at(0)["id"], kit::Value(11));
}

TEST_F(DiscussionViewTest, FavouritesEditMode) {
    Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
    open();
    for (const auto& p : host->list->latestArray.arr()) CollectionData::collectPostID(std::to_string(p["id"].intValue()));
    // Every loaded post has been marked as a favourite, but the list is cut to three so that each
    // row can be selected and "all selected" can be reached.
    host->list->latestArray = kit::Value::array({host->list->latestArray.at(0), host->list->latestArray.at(1),
                                                 host->list->latestArray.at(2)});
    host->list->canEdit = true;
    host->list->showDiscussViewWithAnimate(false);
    // These settings are made on the table from outside, in the host's place; canEdit is the
    // list's own switch and is set separately.
    host->list->discussTable->allowsMultipleSelection = true;
    host->list->discussTable->allowsSelectionDuringEditing = true;
    host->list->discussTable->setEditing(true);
    driver->settle();
    const auto all = ids();
    for (int s = 1; s <= 3; ++s) ASSERT_TRUE(driver->selectRow(host->list->discussTable, kit::IndexPath::forRow(0, s)));
    // Nothing is told for the first two selections. The host hears true when the third completes
    // the set, and false once one is taken away again.
    EXPECT_EQ(host->selectAll, (std::vector<bool>{true}));
    ASSERT_TRUE(driver->selectRow(host->list->discussTable, kit::IndexPath::forRow(0, 2)));  // unmarks
    EXPECT_EQ(host->selectAll, (std::vector<bool>{true, false}));
    // Two posts are still held after row 2 was unmarked. Selecting all must add just the missing
    // one; adding three more would make five and send ids twice.
    host->list->selectAllEditData();
    EXPECT_EQ(host->list->deleteArr.size(), 3u) << "no post is held twice";

    // Refused: the rows come back and the local marks stay.
    backend().script(kCancelFavourites, kit::Value{{"result", {{"status", 1}}}, {"status", 0}, {"message", "取消失败"}});
    // The selected rows leave the list at once, before the back end has answered, so the empty
    // text shows in between. On a refusal they must return in their old order.
    host->list->reloadData();
    EXPECT_TRUE(host->list->latestArray.empty());
    EXPECT_TRUE(driver->sees("暂时还没有数据噢～"));
    ASSERT_TRUE(driver->waitUntil([&] { return host->list->latestArray.size() == 3; }));
    EXPECT_EQ(ids(), all);
    EXPECT_TRUE(CollectionData::hasCollectPost(std::to_string(all[0])));

    // Accepted: the ids go to the back end and leave the local store.
    host->list->deleteArr = kit::Value::array({host->list->latestArray.at(0)});
    host->list->reloadData();
    // The local mark goes only after the back end accepts, so its disappearance is the sign that
    // the answer has been handled. The request is then read as the last one sent.
    ASSERT_TRUE(driver->waitUntil([&] { return !CollectionData::hasCollectPost(std::to_string(all[0])); }));
    const auto sent = backend().requests().back();
    EXPECT_EQ(sent.data["ids"], kit::Value::array({std::to_string(all[0])}));
    EXPECT_EQ(sent.data["type"], kit::Value(1));
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{all[1], all[2]}));
}

TEST_F(DiscussionViewTest, RowsTellTheHostWhatWasTapped) {
    open();
    // A topic post's opening, a board tag and a row.
    std::int64_t topicSection = 0;
    // Stops at the first post of topic 9 and keeps its section number, index + 1. Zero can mean
    // "not found" because section 0 holds no post.
    for (std::size_t i = 0; i < host->list->latestArray.size() && !topicSection; ++i) {
        if (host->list->latestArray.at(i)["postThemeId"].integerValue() == 9) topicSection = std::int64_t(i) + 1;
    }
    ASSERT_GT(topicSection, 0);
    // The row must be on screen before it can be tapped or its cell fetched.
    host->list->discussTable->scrollToRow(kit::IndexPath::forRow(0, int(topicSection)), kit::TableView::ScrollPosition::Top, false);
    driver->settle();
    ASSERT_TRUE(driver->tapSubstring("#我的提车日记#")) << driver->lastError();
    EXPECT_EQ(host->told.back(), "topic 9");
    auto cell = cellOf(int(topicSection));
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->tagView->subviews().empty());
    ASSERT_TRUE(driver->tap(cell->tagView->subviews()[0]));
    // rfind() with position 0 tests for a prefix. The id and name that follow depend on the post,
    // so just the kind of message is checked.
    EXPECT_EQ(host->told.back().rfind("board ", 0), 0u);
    ASSERT_TRUE(driver->tap(cell->content));
    EXPECT_EQ(host->told.back().rfind("post ", 0), 0u);
}

TEST_F(DiscussionViewTest, ATappedClipPlaysAndAnotherRowStopsIt) {
    open();
    kit::Reachability::shared().startMonitoring();
    // A tap on a clip depends on the network state, as the last part of this test shows, so the
    // state must be known before the first tap.
    ASSERT_TRUE(driver->waitUntil(
        [] { return kit::Reachability::shared().status() != kit::Reachability::Status::Unknown; }, 2));
    // Holds section numbers, not array indices, so the values can be passed to cellOf() and
    // compared with currentVoiceRow().
    std::vector<int> clipRows;
    for (std::size_t i = 0; i < host->list->latestArray.size(); ++i) {
        if (host->list->latestArray.at(i).has("voice")) clipRows.push_back(int(i) + 1);
    }
    ASSERT_GE(clipRows.size(), 2u);
    auto table = host->list->discussTable;
    table->scrollToRow(kit::IndexPath::forRow(0, clipRows[0]), kit::TableView::ScrollPosition::Top, false);
    driver->settle();
    auto first = cellOf(clipRows[0]);
    ASSERT_TRUE(first && first->playView);
    ASSERT_TRUE(driver->tap(first->playView->playBtn));
    EXPECT_EQ(host->list->currentVoiceRow(), clipRows[0]);
    // The clip is fetched from the back end before it plays, so the animation starts some time
    // after the tap and has to be waited for.
    ASSERT_TRUE(driver->waitUntil([&] { return first->playView->isAnimating(); }));
    EXPECT_TRUE(ZHRecordTool::shareZHRecordTool()->isPlaying);
    const auto calls = backend().routeCalls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& c) { return c.path == "/voice/demo.wav"; }));

    table->scrollToRow(kit::IndexPath::forRow(0, clipRows[1]), kit::TableView::ScrollPosition::Top, false);
    driver->settle();
    auto second = cellOf(clipRows[1]);
    ASSERT_TRUE(second && second->playView);
    ASSERT_TRUE(driver->tap(second->playView->playBtn));
    // There is one shared player for all rows. The tap on the second row stops the first clip at
    // once, and the second has not started yet, so at this moment neither plays.
    EXPECT_FALSE(ZHRecordTool::shareZHRecordTool()->isPlaying);
    EXPECT_FALSE(second->playView->isAnimating());
    // The first cell was scrolled away and is kept alive by this pointer alone as far as the test
    // is concerned; it may no longer have a play view to look at.
    if (first->playView) {
        EXPECT_FALSE(first->playView->isAnimating());
    }

    // Without a network the tapped clip hears its own failure.
    kit::Reachability::shared().simulate(kit::Reachability::Status::NotReachable);
    ASSERT_TRUE(driver->waitUntil(
        [] { return kit::Reachability::shared().status() == kit::Reachability::Status::NotReachable; }, 2));
    ASSERT_TRUE(driver->tap(second->playView->playBtn));
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
    EXPECT_FALSE(second->playView->isAnimating());
}

TEST_F(DiscussionViewTest, EmptyAndFailedStates) {
    open();
    auto list = host->list;
    // The count after the first load is the baseline: taps in states 0 and 3 must leave it as it
    // is, and a tap in state 1 must raise it.
    const auto drops = pagesAsked().size();
    list->noNetworkWithtype(0);
    EXPECT_TRUE(driver->sees("暂时还没有数据噢～"));
    // The result is ignored on purpose, since a tap need not land in this state; what counts is
    // that no request follows.
    driver->tap(list->noNetoworkVew);
    list->noNetworkWithtype(3);
    EXPECT_TRUE(driver->sees("关注了专区，就可以在这里看到帖子啦~"));
    driver->tap(list->noNetoworkVew);
    driver->settle();
    EXPECT_EQ(pagesAsked().size(), drops) << "states 0 and 3 take no taps";
    list->noNetworkWithtype(1);
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    EXPECT_TRUE(driver->tap(list->noNetoworkVew));
    driver->waitUntil([&] { return pagesAsked().size() > drops; });
    EXPECT_EQ(list->page, 1);
    EXPECT_GT(pagesAsked().size(), drops);
}

TEST_F(DiscussionViewTest, WithCacheTheHomesLatestPostsShowAtOnceAndStayWhenTheRequestFails) {
    CommunityFile::writeCommunityPlate(kit::Value());
    const kit::Value post{{"id", 71}, {"nickname", "缓存里的车友"}, {"content", "昨天的帖子"}, {"postImages", "a.jpg"}};
    // A damaged cache: entries that are no posts are passed over.
    ASSERT_TRUE(PlistStore::setValue("community.plist", "all",
                                     kit::Value::array({kit::Value("junk"), post, kit::Value(5)})));
    // Set before open(), so the very first request fails and whatever is on screen can only have
    // come from the cache.
    backend().injectFault(kPosts, backend::Fault::http500());
    open(0, true);
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{71}));
    // One post and the empty leading section. Of the three cached entries the text and the number
    // are dropped, and the failed request does not clear the post that is left.
    EXPECT_EQ(host->list->discussTable->numberOfSections(), 2);
    EXPECT_TRUE(driver->sees("缓存里的车友"));
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1})) << "it still asked for the first page";
}

}  // namespace discussion_view
}  // namespace client
