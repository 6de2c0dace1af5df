// A board's page as a reader uses it: the first page without a pull, early
// paging that ends on a short page, the three sorts, the empty and failed
// states, the visited boards, and the header as the list scrolls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/Store.h"
#include "backend/server/handlers/Boards.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/render/Render.h"
#include "kit/testing/Query.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "src/session/SearchHistoryFile.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/forum/BoardPageFixture.h"

namespace client {
namespace board_page {

using Requests = std::vector<std::vector<std::int64_t>>;
// The same 24 and 1 that listRequests() reads as funid and op_type. A script or fault set on it
// meets the requests sorted by reply or by posting time, not the fine posts, which go out as
// op_type 7.
const backend::Operation kBoardPosts{"QA_platform", 24, 1};

// TEST_F pastes the fixture's name into the class names it generates, so a qualified name would
// not compile; this empty subclass supplies a plain one.
class BoardPageTest : public testsupport::BoardPageTest {};

TEST_F(BoardPageTest, TheFirstPageLoadsAtOnceAndAShortPageEndsPaging) {
    // open() returns once the page rests, so the request checked next went out with no pull or
    // scroll from the test.
    open(102, "用车养车");
    EXPECT_EQ(listRequests(), (Requests{{1, 1, 1}}));
    EXPECT_EQ(rows(), 15u) << "the notice leaves the rows";
    EXPECT_TRUE(driver->sees("用车养车专区"));
    EXPECT_TRUE(driver->sees("关注"));
    EXPECT_TRUE(driver->sees("公告"));
    EXPECT_TRUE(driver->sees("【用车养车】版规与发帖须知"));
    EXPECT_EQ(board->headerView->frame().height, 297);
    EXPECT_EQ(board->memberLabel->text(), "15388");
    EXPECT_EQ(board->footer->normalRefreshOffY, 300) << "the next page is asked for 300 points before the end";

    // Each scroll to the end brings one more page, and idle() lets its answer land before the next
    // scroll. With 15 rows to a full page, 33 rows are 15 + 15 + 3: page 3 is the short one, and
    // it sets the footer to NoMoreData.
    ASSERT_TRUE(driver->scrollToBottom(board->discussView->discussTable, 60));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(driver->scrollToBottom(board->discussView->discussTable, 60));
    ASSERT_TRUE(idle());
    EXPECT_EQ(listRequests(), (Requests{{1, 1, 1}, {1, 2, 1}, {1, 3, 1}}));
    EXPECT_EQ(rows(), 33u);
    EXPECT_EQ(board->footer->state(), TugloadFooter::NoMoreData);
    // A further scroll to the end must leave the count at three requests, since the footer has
    // stopped asking.
    ASSERT_TRUE(driver->scrollToBottom(board->discussView->discussTable, 60));
    ASSERT_TRUE(idle());
    EXPECT_EQ(listRequests().size(), 3u);

    // The notice row hands the notice page the board and the notice's record.
    ASSERT_TRUE(driver->scrollToTop(board->discussView->discussTable));
    driver->settle();
    ASSERT_TRUE(driver->tap("【用车养车】版规与发帖须知"));
    driver->settle();
    auto notice = driver->visibleController<RoutedScreen>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->target, "plateNotice");
    EXPECT_EQ(notice->data["tagID"].integerValue(), 102);
    EXPECT_EQ(notice->data["platename"], kit::Value("用车养车"));
    EXPECT_EQ(notice->data["dataDic"]["id"].integerValue(), 7002);
}

// Under each count title the board's own figure, as the stand-in's store
// works it out.
TEST_F(BoardPageTest, EachCountTitleHasItsBoardsFigureUnderIt) {
    kit::Value record;
    backend().withStore([&](backend::Store& store) { record = *backend::Boards::board(store, 102); });
    const std::string members = record["members"].stringValue();
    const std::string active = record["active"].stringValue();
    const std::string today = record["todayPostNum"].stringValue();
    // Three different figures, so none can stand in for another.
    ASSERT_NE(members, active);
    ASSERT_NE(members, today);
    ASSERT_NE(active, today);

    open(102, "用车养车");
    const std::shared_ptr<kit::Label> values[] = {board->memberLabel, board->activityLabel, board->postCountLabel};
    // Finds the figure by position: the value label whose left edge in the window equals the
    // title's. Figures swapped between columns are caught this way, which reading each label by
    // its member name would miss. The texts in brackets make a failed comparison say which title
    // or figure was absent.
    auto under = [&](const std::string& title) -> std::string {
        auto label = driver->find(kit::testing::Query::text(title));
        if (!label) return "(no title " + title + ")";
        for (const auto& value : values) {
            if (value->frameInWindow().x == label->frameInWindow().x) return value->text();
        }
        return "(nothing under " + title + ")";
    };
    EXPECT_EQ(under("成员"), members);
    EXPECT_EQ(under("活跃度"), active);
    EXPECT_EQ(under("今日帖子"), today);
}

TEST_F(BoardPageTest, EachSortSendsItsKindAndOrderAndTheChosenOneNothing) {
    open(102, "用车养车");
    struct Case {
        const char* tap;
        std::vector<std::int64_t> sent;  // empty: nothing is sent
    };
    // Each row starts from the sort the row before it left, so their order matters. The board
    // opens sorted by last reply, {1, 1, 1}; the newest posts change only the order to 0, and the
    // fine posts change op_type to 7. A second tap on the chosen sort sends nothing.
    const Case cases[] = {
        {"最新发帖", {1, 1, 0}}, {"最新发帖", {}}, {"精华", {7, 1, 1}}, {"最新回复", {1, 1, 1}}, {"最新回复", {}},
    };
    for (const Case& c : cases) {
        // Cleared for each tap, so the list compared below holds this tap's requests alone.
        backend().clearRequests();
        ASSERT_TRUE(driver->tap(c.tap));
        ASSERT_TRUE(idle());
        // An empty case has to become an empty list of requests; wrapping it like the others would
        // expect one request without fields.
        EXPECT_EQ(listRequests(), c.sent.empty() ? Requests{} : Requests{c.sent}) << c.tap;
    }
    // The last case left the sort by reply chosen, so this tap changes the sort and fills
    // hotArray.
    ASSERT_TRUE(driver->tap("精华"));
    ASSERT_TRUE(idle());
    // Without this check an empty array would skip the loop and pass.
    ASSERT_FALSE(board->discussView->hotArray.empty());
    for (const auto& post : board->discussView->hotArray.arr()) EXPECT_EQ(post["postRefTags"].at(0)["isFine"].integerValue(), 1);
}

TEST_F(BoardPageTest, ASortWhoseFirstPageBringsNoNoticeKeepsTheNoticeRow) {
    open(102, "用车养车");
    ASSERT_TRUE(driver->sees("【用车养车】版规与发帖须知"));
    // The newest posts first, their page bringing no notice ahead of them.
    backend().withStore([](backend::Store& store) { store.at("forum_posts")["notices"].erase("102"); });
    // The notice left the store after the board had opened, so the answer to this tap carries
    // none. The row seen below can only come from the first page.
    ASSERT_TRUE(driver->tap("最新发帖"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(rows(), 15u);
    EXPECT_TRUE(driver->sees("【用车养车】版规与发帖须知"));
    EXPECT_EQ(board->headerView->frame().height, 297);
    // The tap shows that the notice's whole record was kept along with its title: its id, 7002,
    // still reaches the notice page.
    ASSERT_TRUE(driver->tap("【用车养车】版规与发帖须知"));
    driver->settle();
    auto notice = driver->visibleController<RoutedScreen>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->data["dataDic"]["id"].integerValue(), 7002);
}

TEST_F(BoardPageTest, EmptyAndFailedPagesAndWhatTheyLeaveShown) {
    // Scripted before the board opens, so that its very first request gets a successful answer
    // with no posts. It serves that one request; the reload further down gets ten rows.
    backend().script(kBoardPosts, kit::Value{{"result", {{"status", 1}}}, {"postDetail", kit::Value::array()}});
    open(103, "自驾游记");
    EXPECT_TRUE(driver->sees("暂时还没有数据噢～"));
    // Passes when the label was never made as well as when it is hidden; the pointer is tested
    // first because it may be null.
    EXPECT_FALSE(board->noNetworkView->freshLabel && !board->noNetworkView->freshLabel->hidden);
    EXPECT_EQ(board->noNetworkView->frame().y, 261);

    // A failed first page on an empty board offers a reload; one tap reloads once.
    backend().injectFault(kBoardPosts, {backend::Fault::Kind::Http500}, backend::Times::Once);
    board->drop();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查")) << driver->tree();
    backend().clearRequests();
    ASSERT_TRUE(driver->tap("点击刷新"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(listRequests().size(), 1u);
    EXPECT_EQ(rows(), 10u);
    EXPECT_TRUE(board->noNetworkView->hidden);

    // A server error (-1) on page 1 keeps what the board shows.
    backend().injectFault(kBoardPosts, {backend::Fault::Kind::Status, 0, -1}, backend::Times::Once);
    board->drop();
    ASSERT_TRUE(idle());
    EXPECT_EQ(rows(), 10u);
    EXPECT_TRUE(board->noNetworkView->hidden);

    // A failed next page steps the counter back; an empty one keeps paging
    // open, and the next pull asks for the page after it.
    backend().injectFault(kBoardPosts, {backend::Fault::Kind::Http500}, backend::Times::Once);
    board->loadMore();
    ASSERT_TRUE(idle());
    // loadMore() had moved on to page 2. Without the step back to 1, the next call would ask for
    // page 3 and page 2's posts would never be shown.
    EXPECT_EQ(board->discussionPage, 1);
    EXPECT_EQ(rows(), 10u);
    backend().script(kBoardPosts, kit::Value{{"result", {{"status", 1}}}, {"postDetail", kit::Value::array()}});
    board->loadMore();
    ASSERT_TRUE(idle());
    // Unlike the short page 3 of the first test, a page with no posts at all does not end paging.
    EXPECT_NE(board->footer->state(), TugloadFooter::NoMoreData);
    // The empty page 2 counts as fetched, so the counter stays at 2 and the next call asks for
    // page 3.
    EXPECT_EQ(board->discussionPage, 2);
    EXPECT_EQ(rows(), 10u);
    backend().clearRequests();
    board->loadMore();
    ASSERT_TRUE(idle());
    EXPECT_EQ(listRequests(), (Requests{{1, 3, 1}}));
}

TEST_F(BoardPageTest, TheEmptyStateLeavesTheNoticeRowInReach) {
    open(102, "用车养车");
    ASSERT_TRUE(driver->sees("【用车养车】版规与发帖须知"));
    // The board has no fine posts.
    backend().script({"QA_platform", 24, 7}, kit::Value{{"result", {{"status", 1}}}, {"postDetail", kit::Value::array()}});
    ASSERT_TRUE(driver->tap("精华"));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(driver->sees("暂时还没有数据噢～"));
    // Both frames are taken in window coordinates, so they compare even if the two views have
    // different parents. The empty view has to start at or below the row's lower edge, or it would
    // cover the row that is tapped at the end.
    const kit::Rect row = board->noticeView()->frameInWindow();
    EXPECT_GE(board->noNetworkView->frameInWindow().y, row.maxY());
    auto shot = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(shot);
    // The picture is written to disk only when the variable names a folder; otherwise the test
    // just checks that the window could be rendered.
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*shot, std::string(dir) + "/board-notice-empty.png");
    ASSERT_TRUE(driver->tap("【用车养车】版规与发帖须知"));
    driver->settle();
    auto notice = driver->visibleController<RoutedScreen>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->target, "plateNotice");
}

TEST_F(BoardPageTest, VisitedBoardsAreToldOncePerChange) {
    // Counts across all the visits, so the figure in each row below is a running total.
    int told = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        "scanPlateHistoryChange", [&](const kit::Notification&) { ++told; });
    struct Visit {
        std::int64_t id;
        const char* name;
        int told;
    };
    // The first visit to 102 tells, and repeating it changes nothing. 103 makes it 2, board 0 is
    // not recorded, and going back to 102 makes it 3, because that moves it ahead of 103. The
    // history then holds two boards, the latest first.
    const Visit visits[] = {{102, "用车养车", 1}, {102, "用车养车", 1}, {103, "自驾游记", 2}, {0, "全部", 2}, {102, "用车养车", 3}};
    for (const Visit& v : visits) {
        open(v.id, v.name);
        EXPECT_EQ(told, v.told) << v.id;
    }
    const kit::Value history = SearchHistoryFile::getScanPlateHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history.at(0)["tagID"], kit::Value("102"));
}

TEST_F(BoardPageTest, TheHeaderCollapsesWithTheListAndSnaps) {
    open(102, "用车养车");
    auto table = board->discussView->discussTable;
    struct Step {
        double y, sortY, shade;
        bool titleShown;
    };
    // The sort bar stands at 211 - y and stops at 64, a way of 147 points, and the shade is y /
    // 147 kept between 0 and 1. At 64 the bar is at 211 - 64 = 147 and the shade is 64 / 147; at
    // 200 both have reached their limits. A pull of 50 takes the bar down to 261 and leaves the
    // shade at 0.
    const Step steps[] = {{0, 211, 0, true}, {64, 147, 64.0 / 147, false}, {147, 64, 1, false}, {200, 64, 1, false},
                          {-50, 261, 0, true}};
    for (const Step& s : steps) {
        // No time passes between this and the checks, so the header has to follow within the
        // offset change itself.
        table->setContentOffset({0, s.y});
        EXPECT_EQ(board->scroll->contentOffset().y, s.y);
        EXPECT_DOUBLE_EQ(board->sortView->frame().y, s.sortY) << s.y;
        EXPECT_DOUBLE_EQ(board->navigationView->backgroundColor.a, s.shade) << s.y;
        EXPECT_EQ(!board->titleLabel->hidden, s.titleShown) << s.y;
        EXPECT_EQ(board->titleImageView->hidden, s.titleShown) << s.y;
    }
    // Relies on the last step's pull of 50: the height grows from 211 to 261, and the width from
    // 375 to 425 with 25 points over on either side.
    EXPECT_EQ(board->topImageView->frame(), kit::Rect(-25, -50, 425, 261)) << "the picture grows with the pull";
    table->setContentOffset({0, 64});
    EXPECT_EQ(board->titleImageView->center(), (kit::Point{187.5, 44}));

    // Under 64 the list goes to one of the two ends: 20 falls back to 0 and 40 goes on to 64. From
    // 100 the header is already collapsed, so the list stays where it is.
    for (const auto& [from, to] : std::vector<std::pair<double, double>>{{20, 0}, {40, 64}, {100, 100}}) {
        table->setContentOffset({0, from});
        // Called directly in place of a finger letting go; the half second after it lets the
        // movement end before the offset is read.
        board->setScrollOffY(*table);
        driver->advance(0.5);
        EXPECT_EQ(table->contentOffset().y, to) << from;
    }
}

}  // namespace board_page
}  // namespace client
