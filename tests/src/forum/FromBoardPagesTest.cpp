// The side screens as a person reaches them from a board page and its
// detail page: the notice row, a role's holders, a vacant role's form and
// a car club's founders.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/net/Reachability.h"
#include "src/forum/ManagerApplyController.h"
#include "src/forum/PlateFoundationController.h"
#include "src/forum/PlateInfoScreens.h"
#include "src/forum/PlateManagerController.h"
#include "src/forum/PlateNoticeController.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/WebService.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/forum/BoardPageFixture.h"

namespace client::testsupport {
namespace {

class FromBoardPagesTest : public BoardPageTest {
protected:
    // The tests cast the opened screens to the plate info controllers, so those must be registered
    // before the first tap.
    void SetUp() override {
        BoardPageTest::SetUp();
        registerPlateInfoScreens();
    }
    // Gives null when the top screen is of another type, so tests assert the result before using
    // it and can also wait for a screen to go away.
    template <class T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(board->navigationController()->topViewController());
    }
    // The board's detail page, its management rows loaded.
    void openDetail() {
        ASSERT_TRUE(driver->tap("详情>>"));
        driver->advance(1);
        // The rows depend on replies: the first advance lets the detail page send its requests,
        // the wait ends when none is in flight, and the last advance lets the result show.
        ASSERT_TRUE(driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; }));
        driver->advance(1);
    }
};

TEST_F(FromBoardPagesTest, TheNoticeRowOpensTheNoticeWhoseClipStopsOnLeaving) {
    open(103, "自驾游记");
    ASSERT_TRUE(driver->tap("【自驾游记】版规与发帖须知"));
    driver->advance(1);
    auto notice = top<PlateNoticeController>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(driver->sees("自驾游记公告"));
    EXPECT_EQ(notice->discussDetailView->post()->uid, "10377");
    ASSERT_TRUE(notice->discussDetailView->playView());
    // The clip is tapped only once the network status is known; until monitoring has reported, the
    // status is Unknown.
    kit::Reachability::shared().startMonitoring();
    ASSERT_TRUE(driver->waitUntil([] { return kit::Reachability::shared().status() != kit::Reachability::Status::Unknown; }));
    ASSERT_TRUE(driver->tap(notice->discussDetailView->playView()->playBtn));
    // The player is one shared object, not part of the screen, so leaving the page has to stop it.
    // Seeing it play here gives the last check its meaning.
    ASSERT_TRUE(driver->waitUntil([] { return ZHRecordTool::shareZHRecordTool()->isPlaying; }));
    ASSERT_TRUE(driver->tap(notice->back_Btn));
    driver->advance(1);
    EXPECT_EQ(board->navigationController()->topViewController(), board);
    EXPECT_FALSE(ZHRecordTool::shareZHRecordTool()->isPlaying);
}

TEST_F(FromBoardPagesTest, AHolderSeesNoApplyButtonAndARowOpensTheManager) {
    signIn("10086");  // head of 用车养车
    open(102, "用车养车");
    openDetail();
    ASSERT_TRUE(driver->tap("版主"));
    driver->advance(1);
    auto heads = top<PlateManagerController>();
    ASSERT_TRUE(heads);
    EXPECT_EQ(heads->tagID, 102);
    EXPECT_TRUE(heads->isContainUser);
    EXPECT_FALSE(driver->sees("申请成为版主"));
    ASSERT_TRUE(driver->tap("老司机阿杰"));
    driver->advance(1);
    ASSERT_TRUE(top<RoutedScreen>());
    EXPECT_EQ(top<RoutedScreen>()->data, (kit::Value{{"userID", "10086"}}));

    // Back from the manager's page to the holders, then from the holders to the detail page.
    driver->back();
    driver->back();
    driver->advance(1);
    ASSERT_TRUE(driver->tap("副版主"));
    driver->advance(1);
    ASSERT_TRUE(top<PlateManagerController>());
    // Holding one role does not hide the button for another: the head of board 102 can still apply
    // as deputy.
    EXPECT_TRUE(driver->sees("申请成为副版主"));
}

TEST_F(FromBoardPagesTest, AVacantRoleLeadsToTheFormWhichSendsOneApplication) {
    signIn("10086");
    open(101, "新车资讯");
    openDetail();
    ASSERT_TRUE(driver->tap("副版主"));
    // A role with no holder asks first instead of showing a list; confirming opens the form.
    ASSERT_TRUE(driver->alert());
    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->advance(1);
    auto form = top<ManagerApplyController>();
    ASSERT_TRUE(form);
    EXPECT_TRUE(driver->sees("副版主申请"));
    ASSERT_TRUE(driver->type(form->textView, "每天都在线，帮新车友答疑"));
    ASSERT_TRUE(driver->tap(form->rightButton));
    // Sending is over when the form is no longer on top: top() then gives null, which differs from
    // form.
    ASSERT_TRUE(driver->waitUntil([&] { return top<ManagerApplyController>() != form; }));
    const auto sent = requestsOf(12);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data["role"].integerValue(), 2);
    EXPECT_EQ(sent[0].data["tag_id"].integerValue(), 101);
    // The text goes out encoded, so it is compared with the same encoding and not with the typed
    // words.
    EXPECT_EQ(sent[0].data["content"].stringValue(), WebService::contentUTF8("每天都在线，帮新车友答疑"));
}

TEST_F(FromBoardPagesTest, ACarClubsFoundersFromItsDetail) {
    signIn("10086");
    // The third argument is the car series, which reaches the founders screen as brandID, while
    // 201 is the board's own id.
    open(201, "云岚 Q5", 2111);
    openDetail();
    ASSERT_TRUE(driver->tap("奠基者"));
    driver->advance(1);
    auto founders = top<PlateFoundationController>();
    ASSERT_TRUE(founders);
    ASSERT_TRUE(driver->waitUntil([&] { return founders->dataSource.size() == 7; }));
    EXPECT_EQ(founders->brandID, 2111);
}

}  // namespace
}  // namespace client::testsupport
