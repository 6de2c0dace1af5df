// The boards a person follows: the rows and what a row opens, the empty
// list, a failure and its retry (one request per tap, the HUD gone every
// time), and odd entries.

#include <gtest/gtest.h>

#include "kit/ui/ProgressHUD.h"
#include "src/forum/AttentionViewController.h"
#include "src/net/WebService.h"
#include "tests/src/forum/PlateInfoTest.h"

namespace client::plate_info_test {
namespace {

using kit::Value;

// The user is signed in before each test, so the screens opened here load that user's follows.
class FollowedBoardsTest : public PlateInfoTest {
protected:
    void SetUp() override {
        PlateInfoTest::SetUp();
        signIn("10086");
    }
    std::shared_ptr<AttentionViewController> openBoards() {
        auto screen = open<AttentionViewController>("followedBoards", Value());
        EXPECT_TRUE(answered());
        return screen;
    }
    std::shared_ptr<kit::TableViewCell> row(AttentionViewController& screen, int i) {
        // The table is laid out first so that the cell for the row exists when it is asked for.
        screen.tableView->layoutIfNeeded();
        return screen.tableView->cellForRow(kit::IndexPath::forRow(i, 0));
    }
    static bool stateShows(const AttentionViewController& screen, const std::string& text) {
        const auto& state = screen.noNetworkView();
        return state && !state->hidden && state->textLabel->text() == text;
    }
    // A state view or a refresh label that was not created counts as not shown.
    static bool refreshShown(const AttentionViewController& screen) {
        const auto& state = screen.noNetworkView();
        return state && state->freshLabel && !state->freshLabel->hidden;
    }
};

TEST_F(FollowedBoardsTest, ListsTheBoardsAndARowOpensItsBoard) {
    auto screen = openBoards();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(driver->sees("我关注的专区"));
    EXPECT_EQ(received(24, 14).back(), (Value{{"op_type", 14}, {"pageid", 0}, {"pid", 0}, {"flag", 0}}));
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
    EXPECT_GE(screen->dataArray.size(), 1u);
    // The expected values are taken from the loaded entry, so the test does not depend on which
    // board comes first.
    const Value first = screen->dataArray.at(0);
    EXPECT_TRUE(driver->sees(first["tag"].stringValue()));
    ASSERT_TRUE(driver->tap(row(*screen, 0)));
    ASSERT_TRUE(routedOnTop());
    EXPECT_EQ(routedOnTop()->target, "carPlate");
    // The route carries the id as a number under "tagID", whatever type the entry had.
    EXPECT_EQ(routedOnTop()->data,
              (Value{{"tagID", first["id"].integerValue()}, {"platename", first["tag"].stringValue()}}));
}

TEST_F(FollowedBoardsTest, ComingBackShowsTheFollowsAsTheyNowStand) {
    auto screen = openBoards();
    ASSERT_EQ(screen->dataArray.size(), 2u);
    ASSERT_TRUE(driver->tap("用车养车"));
    ASSERT_TRUE(routedOnTop());
    // On the board pages: one board left, another followed.
    int done = 0;
    // The second argument tells the two apart: 2 leaves board 102 and 1 follows board 9001. The
    // failure callbacks are empty, so if either request fails, done stays below 2 and the wait
    // below reports it.
    WebService::CommunityPlateHandleWithOp_type(10, 2, 102, [&](Value, Value) { ++done; }, {});
    WebService::CommunityPlateHandleWithOp_type(10, 1, 9001, [&](Value, Value) { ++done; }, {});
    ASSERT_TRUE(driver->waitUntil([&] { return done == 2; }));
    nav->popViewController(false);
    ASSERT_TRUE(answered());
    // Coming back has to send a second request, because the change was made outside this screen
    // and its rows know nothing of it.
    EXPECT_EQ(received(24, 14).size(), 2u);
    // One board went and one came, so the count is still 2 and proves nothing alone; the names
    // below show that the list is new.
    ASSERT_EQ(screen->dataArray.size(), 2u);
    EXPECT_FALSE(driver->sees("用车养车"));
    EXPECT_TRUE(driver->sees("自驾游记"));
    EXPECT_TRUE(driver->sees("澜岳S5车友会"));
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
}

TEST_F(FollowedBoardsTest, NoBoardsSaysSoWithoutTheRefreshLabel) {
    backend().script(backend::Operation("QA_platform", 24, 14),
                     Value{{"result", Value{{"status", 1}}}, {"postUserTags", Value::array()}});
    auto screen = openBoards();
    // An empty list is a valid answer, so it has its own text and offers no reload, unlike a
    // failure.
    EXPECT_TRUE(stateShows(*screen, "您还没有关注的专区噢～"));
    EXPECT_FALSE(refreshShown(*screen));
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
}

TEST_F(FollowedBoardsTest, AFailureThenARetryOneRequestPerTap) {
    backend().injectFault(backend::Operation("QA_platform", 24, 14), backend::Fault::http500(), backend::Times::Once);
    auto screen = openBoards();
    EXPECT_TRUE(stateShows(*screen, "当前网络不可用，请检查"));
    EXPECT_TRUE(refreshShown(*screen));
    EXPECT_NE(kit::ProgressHUD::status(), "加载中...");

    // A second failure, then the retry that works: each tap one request.
    backend().injectFault(backend::Operation("QA_platform", 24, 14), backend::Fault::http500(), backend::Times::Once);
    ASSERT_TRUE(driver->tap(screen->noNetworkView()));
    ASSERT_TRUE(answered());
    // The load on opening was the first request and this tap the second; the next tap has to make
    // exactly three, even after two failures in a row.
    EXPECT_EQ(received(24, 14).size(), 2u);
    ASSERT_TRUE(driver->tap(screen->noNetworkView()));
    ASSERT_TRUE(answered());
    EXPECT_EQ(received(24, 14).size(), 3u);
    EXPECT_TRUE(screen->noNetworkView()->hidden);
    EXPECT_GE(screen->dataArray.size(), 1u);
    EXPECT_FALSE(kit::ProgressHUD::isVisible());

    // A refusal keeps the rows and ends the HUD.
    backend().injectFault(backend::Operation("QA_platform", 24, 14), backend::Fault::resultStatus(0), backend::Times::Once);
    // The state view is hidden by now and cannot be tapped, so the reload is asked for directly.
    screen->getData();
    ASSERT_TRUE(answered());
    EXPECT_GE(screen->dataArray.size(), 1u);
    EXPECT_TRUE(screen->noNetworkView()->hidden);
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
}

TEST_F(FollowedBoardsTest, OddEntriesStillMakeRows) {
    backend().script(backend::Operation("QA_platform", 24, 14),
                     Value{{"result", Value{{"status", 1}}},
                           {"postUserTags", Value::array({Value{{"id", "104"}, {"tag", "改装天地"}, {"tagIcon", 5}},
                                                          Value{{"id", 105}, {"tag", "提车作业"}}})}});
    auto screen = openBoards();
    ASSERT_EQ(screen->dataArray.size(), 2u);
    // An icon sent as a number and an icon left out both end with the placeholder picture.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(row(*screen, i)->imageView()->image->name(), "di_plate_icon_normal");
    ASSERT_TRUE(driver->tap("改装天地"));
    ASSERT_TRUE(routedOnTop());
    // The id was sent as the text "104" and has to reach the board page as a number.
    EXPECT_EQ(routedOnTop()->data["tagID"], Value(104));

    // "postUserTags" not a list: the empty state.
    nav->popToRootViewController(false);
    // The first screen is popped before the script changes, so the new reply goes to the screen
    // opened next. A number in place of the list is treated as no boards, not as a failure.
    backend().script(backend::Operation("QA_platform", 24, 14), Value{{"result", Value{{"status", 1}}}, {"postUserTags", 7}});
    auto notList = openBoards();
    EXPECT_TRUE(stateShows(*notList, "您还没有关注的专区噢～"));
}

}  // namespace
}  // namespace client::plate_info_test
