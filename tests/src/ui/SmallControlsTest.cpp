/*
 * Drives the small shared controls the way a user would: the fixture puts a comment input, a
 * copyable label and a close bar on one screen, and a driver pastes, types, presses return and
 * taps on it. Results are read from the controls' public parts, the progress HUD's shared state
 * and the screen's count of close events. The avatar and the follow button are built on their own,
 * without a screen.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/foundation/Text.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ProgressHUD.h"
#include "src/ui/AttentionBtn.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/CopyLabel.h"
#include "src/ui/NavView.h"
#include "src/ui/PlaceholderTextView.h"
#include "src/ui/UserImageView.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using kit::testing::Driver;
using kit::testing::Query;

// A comment screen holding the shared controls.
class CommentScreen : public BaseViewController, public NavCloseDelegate {
public:
    void viewDidLoad() override {
        BaseViewController::viewDidLoad();
        input = std::make_shared<PlaceholderTextView>(kit::Rect(0, 600, 375, 40), "说点什么吧");
        view()->addSubview(input);
        floor = std::make_shared<CopyLabel>(kit::Rect(10, 100, 300, 20));
        floor->font = kit::Font::system(14);
        floor->setText("沙发");
        view()->addSubview(floor);
        bar = std::make_shared<NavView>(kit::Rect(0, 200, 375, 64));
        bar->setTitleWithText("选择城市");
        view()->addSubview(bar);
    }
    void closeEvent(kit::Button&) override { ++closed; }
    std::shared_ptr<PlaceholderTextView> input;
    std::shared_ptr<CopyLabel> floor;
    std::shared_ptr<NavView> bar;
    int closed = 0;
};

class SmallControlsTest : public testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen = std::make_shared<CommentScreen>();
        driver = std::make_unique<Driver>(screen);
    }
    // The driver goes first because it was built on the screen, and the base fixture is torn down
    // last, in the reverse order of SetUp.
    void TearDown() override {
        driver.reset();
        screen.reset();
        UiTest::TearDown();
    }
    std::shared_ptr<CommentScreen> screen;
    std::unique_ptr<Driver> driver;
};

TEST_F(SmallControlsTest, CommentInputKeepsItsLimitWithoutSplittingAnEmoji) {
    auto& input = *screen->input;
    EXPECT_TRUE(driver->sees("说点什么吧"));
    ASSERT_TRUE(driver->paste(input.textView, std::string(600, 'a')));
    EXPECT_EQ(input.textView->text(), std::string(500, 'a'));
    EXPECT_TRUE(input.placeholder->hidden);

    ASSERT_TRUE(driver->clearText(input.textView));
    EXPECT_FALSE(input.placeholder->hidden);
    // Units 500 and 501 are the two halves of one emoji.
    ASSERT_TRUE(driver->paste(input.textView, std::string(499, 'b') + "😀" + "cc"));
    EXPECT_EQ(kit::text::utf16Length(input.textView->text()), 499u);
    EXPECT_EQ(input.textView->text(), std::string(499, 'b'));
}

TEST_F(SmallControlsTest, ReturnNeverTypesALineBreakAndBlankInputSaysSo) {
    auto& input = *screen->input;
    ASSERT_TRUE(driver->type(input.textView, "   "));
    EXPECT_FALSE(input.placeholder->hidden) << "spaces alone keep the placeholder";
    driver->pressReturn(input.textView);
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
    EXPECT_EQ(kit::ProgressHUD::status(), "评论不能为空");
    EXPECT_EQ(input.textView->text(), "   ");

    // Clears what the blank input left, so the history check at the end covers only the second
    // return. The text itself stays, and typing adds to the three spaces.
    kit::ProgressHUD::reset();
    ASSERT_TRUE(driver->type(input.textView, "好"));
    driver->pressReturn(input.textView);
    EXPECT_EQ(input.textView->text(), "   好");
    EXPECT_TRUE(kit::ProgressHUD::history().empty());
}

TEST_F(SmallControlsTest, LongPressPointsTheCopyMenuAtTheText) {
    auto& floor = *screen->floor;
    ASSERT_TRUE(floor.gestureRecognizers().front()->fire());
    EXPECT_TRUE(floor.isFirstResponder());
    EXPECT_TRUE(floor.isMenuVisible());
    // Given in the coordinates of the label's superview. Two characters at 14 points take about 28
    // points, so the width shows the minimum of 50.
    EXPECT_EQ(floor.shownMenuTarget(), kit::Rect(10, 100, 50, 20));
    EXPECT_TRUE(floor.canPerformAction("copy"));
    EXPECT_FALSE(floor.canPerformAction("paste"));

    // A text wider than the label wraps: the menu points along its widest line.
    floor.setText(std::string(40, '6'));
    EXPECT_GT(floor.menuTargetRect().width, 290);
    EXPECT_LE(floor.menuTargetRect().width, 300);
    // A label narrower than the smallest target gets the menu over all of it.
    floor.setFrame({10, 100, 30, 20});
    EXPECT_EQ(floor.menuTargetRect(), floor.frame());
}

TEST_F(SmallControlsTest, CloseBarTellsItsDelegateWhenItListens) {
    ASSERT_TRUE(driver->tap("关闭"));
    EXPECT_EQ(screen->closed, 0) << "no delegate yet";
    screen->bar->delegate = std::static_pointer_cast<CommentScreen>(screen);
    ASSERT_TRUE(driver->tap("关闭"));
    EXPECT_EQ(screen->closed, 1);

    // Does not override closeEvent, which therefore has a default in NavCloseDelegate; the tap
    // must still succeed with such a delegate.
    struct Deaf : NavCloseDelegate {};
    auto deaf = std::make_shared<Deaf>();
    screen->bar->delegate = deaf;
    EXPECT_TRUE(driver->tap("关闭"));
    screen->bar->setCloseBtnTitleWithText("取消");
    EXPECT_TRUE(driver->sees("取消"));
    // Right-aligned in the 375-point bar (375 - 53 = 322) and below the top 20 points, ending at
    // the bar's height of 64.
    EXPECT_EQ(screen->bar->closeBtn->frame(), kit::Rect(322, 20, 53, 44));
    EXPECT_EQ(screen->bar->backgroundColor, kit::Color::rgb(4, 19, 27));
}

TEST(SmallControls, AvatarIsRoundWithItsBadgeStandingOut) {
    UserImageView avatar({0, 0, 40, 40});
    EXPECT_EQ(avatar.headImageView->frame(), kit::Rect(0, 0, 40, 40));
    EXPECT_EQ(avatar.headImageView->layer().cornerRadius, 20);
    EXPECT_TRUE(avatar.headImageView->clipsToBounds());
    // The badge ends at 28 + 16 = 44, 4 points past the 40-point avatar. That is why only the
    // inner picture clips to its circle: clipping the avatar itself would cut the badge.
    EXPECT_EQ(avatar.idImageView->frame(), kit::Rect(28, 28, 16, 16));
    EXPECT_FALSE(avatar.clipsToBounds());
}

TEST(SmallControls, AttentionButtonShowsFollowedOrFriends) {
    auto button = std::make_shared<AttentionBtn>(kit::Rect(0, 0, 60, 26));
    button->layoutIfNeeded();
    EXPECT_EQ(button->currentTitle(), "已关注");
    EXPECT_EQ(button->currentTitleColor(), kit::Color::rgb(153, 153, 153));
    // Selection alone swaps the title and its colour; nothing else is set between the two sets of
    // checks.
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "好友");
    EXPECT_EQ(button->currentTitleColor(), kit::Color::white());
    EXPECT_EQ(button->layer().borderWidth, 0.5);
    EXPECT_EQ(button->layer().cornerRadius, 3);
}

}  // namespace
}  // namespace client
