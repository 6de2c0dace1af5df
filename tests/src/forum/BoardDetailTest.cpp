// A board's detail page opened from its header: the card, the management
// rows of a board and of a car club, the vacancy offer, the duties page,
// unfollowing that turns the board page's button back, and a narrow screen.

#include <gtest/gtest.h>

#include <string>

#include "kit/ui/AlertBase.h"
#include "src/forum/NumberCell.h"
#include "src/forum/PlateDetailController.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/forum/BoardPageFixture.h"

namespace client {
namespace board_detail {

// Opens a board's detail page from the board page's header and checks its rows, the screens they
// lead to and the follow state shared with the board page. openDetail() needs a board that is
// already open and loaded; value() then reads a row as "title=value", or as an empty string when
// it is not a NumberCell. Section 0 lists the managers and section 1 the information rows. After
// following or unfollowing, both the details' button and the board page's button are checked, as
// one reply must change the two.
class BoardDetailTest : public testsupport::BoardPageTest {
protected:
    std::shared_ptr<PlateDetailController> openDetail() {
        EXPECT_TRUE(driver->tap("详情>>"));
        EXPECT_TRUE(idle());
        auto detail = driver->visibleController<PlateDetailController>();
        EXPECT_TRUE(detail);
        return detail;
    }
    std::string value(const std::shared_ptr<PlateDetailController>& d, int row, int section = 0) {
        auto cell = std::dynamic_pointer_cast<NumberCell>(d->table->cellForRow(kit::IndexPath::forRow(row, section)));
        return cell ? cell->textLabel()->text() + "=" + cell->numberLabel->text() : "";
    }
};

TEST_F(BoardDetailTest, TheDetailButtonWaitsForTheBoardsDetails) {
    signIn("10086");
    // The fault is set before open(), because opening the board sends this request. When it fails
    // the board has no details, and the tap on 详情>> must leave the board page in front.
    backend().injectFault({"QA_platform", 24, 1}, {backend::Fault::Kind::Http500});
    open(102, "用车养车");
    ASSERT_TRUE(driver->tap("详情>>"));
    driver->settle();
    EXPECT_EQ(driver->visibleController(), board);
}

TEST_F(BoardDetailTest, AHeadSeesManagersTheNoticeRowAndUnfollowsForTheBoardPage) {
    signIn("10086");
    open(102, "用车养车");
    ASSERT_TRUE(driver->sees("加油"));
    auto detail = openDetail();
    EXPECT_TRUE(driver->sees("用车养车专区详情"));
    // The single head is shown by name, the deputies by their number.
    EXPECT_EQ(value(detail, 0), "版主=老司机阿杰");
    EXPECT_EQ(value(detail, 1), "副版主=2");
    EXPECT_EQ(detail->infoTitleArray, (std::vector<std::string>{"专区公告", "查看权限与职责"}));
    EXPECT_TRUE(driver->sees("15388"));

    ASSERT_TRUE(driver->tap("取消关注"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(driver->sees("关注"));
    // An atype of 2 is the unfollow.
    EXPECT_EQ(requestsOf(10).back().data["atype"].integerValue(), 2);
    ASSERT_TRUE(driver->back());
    driver->settle();
    // Nothing here reloads the board page after the unfollow; its button and model must have
    // changed while the detail page covered it.
    EXPECT_EQ(board->activeBtn->currentTitle(), "关注");
    EXPECT_EQ(board->activeBtn->backgroundColor, kit::Color::rgb(255, 205, 52));
    EXPECT_FALSE(board->tagModel->isFocused);
}

TEST_F(BoardDetailTest, AVacancyOffersTheApplicationAndTheDutiesPageOpens) {
    signIn("10088");
    open(107, "二手车");
    auto detail = openDetail();
    EXPECT_EQ(value(detail, 0), "版主=暂无版主");
    EXPECT_EQ(detail->infoTitleArray, (std::vector<std::string>{"查看权限与职责"}));
    // With no head to show, the row asks whether to apply instead of opening the managers' screen,
    // and the post's title travels on in applyString.
    ASSERT_TRUE(driver->selectRow(detail->table, kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->message(), "版主位置暂缺，要申请成为版主吗?");
    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->settle();
    auto apply = driver->visibleController<RoutedScreen>();
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->target, "managerApply");
    EXPECT_EQ(apply->data["applyString"], kit::Value("版主"));
    ASSERT_TRUE(driver->back());
    driver->settle();

    // This user has no notice row, so the duties are row 0 of section 1; for a head, row 0 would
    // be the notice.
    ASSERT_TRUE(driver->selectRow(detail->table, kit::IndexPath::forRow(0, 1)));
    driver->settle();
    auto duties = driver->visibleController<AdvertViewController>();
    ASSERT_TRUE(duties);
    // Only the path is compared, so the host in front of it may differ.
    EXPECT_NE(duties->adUrl.find("/QA_platform/duty.html"), std::string::npos);
}

TEST_F(BoardDetailTest, AClubWithoutFoundersShowsTwoRows) {
    signIn("10087");
    open(9001, "澜岳S5车友会", 501);
    EXPECT_TRUE(driver->sees("澜岳S5车友会"));
    auto detail = openDetail();
    EXPECT_TRUE(driver->sees("澜岳S5车友会详情"));
    EXPECT_EQ(detail->managerTitleArray, (std::vector<std::string>{"会长", "副会长"}));
    EXPECT_EQ(value(detail, 0), "会长=胎压监测员");
    // An empty post that is shown by number reads 0, unlike a vacant head, which is put in words.
    EXPECT_EQ(value(detail, 1), "副会长=0");
    // This post is filled, so the tap goes straight to the managers' screen with the title as
    // managerString.
    ASSERT_TRUE(driver->selectRow(detail->table, kit::IndexPath::forRow(0, 0)));
    driver->settle();
    auto managers = driver->visibleController<RoutedScreen>();
    ASSERT_TRUE(managers);
    EXPECT_EQ(managers->target, "plateManager");
    EXPECT_EQ(managers->data["managerString"], kit::Value("会长"));
}

TEST_F(BoardDetailTest, ANarrowScreenGivesTheThirdCountItsOwnRow) {
    signIn("10086");
    open(103, "自驾游记", 0, {320, 568});
    openDetail();
    auto title = driver->find(kit::testing::Query::text("今日帖子"));
    ASSERT_TRUE(title);
    // Both labels start at x = 97. 成员数 spans y 50 to 70 and this title starts at 75, so the third
    // count stands below the second instead of beside it.
    EXPECT_EQ(title->frame(), kit::Rect(97, 75, 70, 25));
    auto members = driver->find(kit::testing::Query::text("成员数"));
    ASSERT_TRUE(members);
    EXPECT_EQ(members->frame(), kit::Rect(97, 50, 51.75, 20));
}

// Two quick taps on the board page's 关注: the second, while the follow is
// out, opens the details; when the follow's answer comes the details'
// button turns to 取消关注 with the board page's, and its tap unfollows.
TEST_F(BoardDetailTest, TheDetailsFollowButtonTurnsWhenTheBoardPagesFollowComes) {
    signIn("10088");
    open(101, "新车资讯");
    ASSERT_TRUE(driver->sees("关注"));
    const backend::Operation follow{"QA_platform", 24, 10};
    backend().injectFault(follow, backend::Fault::hold(), backend::Times::Once);
    // The place is kept, not the title, because the second tap has to land on the same spot even
    // though the button no longer takes it.
    const kit::Point at = board->activeBtn->frameInWindow().center();
    ASSERT_TRUE(driver->tapAt(at)) << driver->lastError();
    // The follow must have reached the back end before the second tap, or that tap could meet a
    // button that is still enabled.
    ASSERT_TRUE(backend().waitForRequest([](const auto& r) { return r.funid == 24 && r.opType() == 10; }));
    driver->advance(0.04);
    ASSERT_TRUE(driver->tapAt(at)) << driver->lastError();
    driver->advance(1);
    auto detail = driver->visibleController<PlateDetailController>();
    ASSERT_TRUE(detail) << driver->tree();
    // The follow's reply is still held, so the details open in the unfollowed state.
    EXPECT_EQ(detail->focusBtn->currentTitle(), "关注");

    backend().releaseHeld();
    ASSERT_TRUE(driver->advanceUntilIdle([] { return kit::HttpClient::inFlight() > 0; }));
    EXPECT_EQ(board->activeBtn->currentTitle(), "加油");
    // One reply turns both buttons, with different words for the same state: the board page offers
    // the cheer, the details offer to unfollow.
    EXPECT_EQ(detail->focusBtn->currentTitle(), "取消关注");
    ASSERT_TRUE(driver->tap("取消关注")) << driver->lastError();
    ASSERT_TRUE(driver->advanceUntilIdle([] { return kit::HttpClient::inFlight() > 0; }));
    EXPECT_EQ(requestsOf(10).back().data["atype"].integerValue(), 2);
    EXPECT_EQ(detail->focusBtn->currentTitle(), "关注");
    EXPECT_EQ(board->activeBtn->currentTitle(), "关注");
    EXPECT_FALSE(board->tagModel->isFocused);
}

}  // namespace board_detail
}  // namespace client
