// The pin dialog as a moderator uses it (typing past the limit, a blank
// title, a post that already has one, the keyboard moving the card) and the
// head image's ripple on the clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"
#include "src/ui/AddToTopView.h"
#include "src/ui/HeadImageView.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using testsupport::BlankScreenTest;

// Stands in for the receiver of the finished title and keeps each one in order, so a refused title
// shows up as an empty list.
struct TitleCatcher : PostAddToTop {
    std::vector<std::string> titles;
    void finishTopic(const std::string& title) override { titles.push_back(title); }
};

class PinDialogTest : public BlankScreenTest {
protected:
    // Puts the dialog on the root view, sets the existing title before showing it, and lets 0.3
    // seconds pass for the opening animation. An empty string means the post has no title yet.
    std::shared_ptr<AddToTopView> open(const std::string& existing) {
        auto dialog = AddToTopView::initWithTitle("置顶标题", catcher, "确定");
        driver->window()->rootViewController()->view()->addSubview(dialog);
        dialog->setContent(existing);
        dialog->show();
        driver->advance(0.3);
        return dialog;
    }
    std::shared_ptr<TitleCatcher> catcher = std::make_shared<TitleCatcher>();
};

// The limit counts characters, not bytes: an emoji takes four bytes in UTF-8 but uses up one of
// the twenty. Eight typed characters leave 12, while the 21st emoji is dropped whole and leaves 0.
TEST_F(PinDialogTest, TheEntryKeepsTwentyWholeCharactersAndCountsWhatIsLeft) {
    struct Case {
        std::string typed, kept, hint;
    };
    const Case cases[] = {
        {"本周团购活动报名", "本周团购活动报名", "您还可以输入12字"},
        {"一二三四五六七八九十一二三四五六七八九十多五个字", "一二三四五六七八九十一二三四五六七八九十", "您还可以输入0字"},
        {"🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚙🚕", "🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚗🚙", "您还可以输入0字"},
    };
    for (const Case& c : cases) {
        auto dialog = open("");
        EXPECT_TRUE(driver->sees("您还可以输入20字"));
        ASSERT_TRUE(driver->type(dialog->textField, c.typed));
        EXPECT_EQ(dialog->textField->text(), c.kept);
        EXPECT_EQ(dialog->introLabel->text(), c.hint);
        ASSERT_TRUE(driver->tap("确定"));
        // The catcher is shared by all the cases, so only the last title belongs to this one.
        EXPECT_EQ(catcher->titles.back(), c.kept);
        // Each dialog has to be gone before the next opens, because the driver finds the button
        // and the hint by their text.
        dialog->dismiss();
        driver->advance(0.3);
        EXPECT_EQ(dialog->superview(), nullptr);
    }
}

TEST_F(PinDialogTest, ABlankTitleIsRefusedAndAnExistingOneIsReadOnly) {
    auto dialog = open("");
    // Spaces and a line break alone count as blank, so the title is refused with a message and the
    // receiver isn't called.
    ASSERT_TRUE(driver->type(dialog->textField, "  \n "));
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_EQ(kit::ProgressHUD::status(), "标题不能为空");
    EXPECT_TRUE(catcher->titles.empty());
    // The card stays until the dimmed area is tapped.
    EXPECT_TRUE(driver->sees("确定"));
    // This corner lies outside the card, on the dimmed area.
    ASSERT_TRUE(driver->tapAt({5, 5}));
    driver->advance(0.3);
    EXPECT_FALSE(driver->sees("确定"));

    auto pinned = open("精华置顶");
    EXPECT_TRUE(driver->sees("该帖子已被添加过标题,不可更改"));
    EXPECT_FALSE(pinned->textField->isEnabled());
    EXPECT_FALSE(driver->type(pinned->textField, "改"));
    // Confirming still works with the field disabled and hands on the existing title unchanged.
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_EQ(catcher->titles, std::vector<std::string>{"精华置顶"});
}

TEST_F(PinDialogTest, TheKeyboardRaisesTheCardAndPutsItBack) {
    auto dialog = open("");
    // The card's frame is measured inside the dialog. The keyboard shifts the whole dialog by a
    // transform, so this frame has to be the same afterwards.
    const kit::Rect start = dialog->card->frame();
    driver->advance(0.5);
    // The keyboard comes up with the dialog, without a tap on the field, and lifts it 50 points.
    EXPECT_EQ(dialog->transform(), kit::AffineTransform::translation(0, -50));
    ASSERT_TRUE(driver->dismissKeyboard());
    driver->advance(0.5);
    EXPECT_EQ(dialog->transform(), kit::AffineTransform::identity());
    EXPECT_EQ(dialog->card->frame(), start);
}

class HeadImageTest : public testsupport::UiTest {};

TEST_F(HeadImageTest, TheRippleGrowsFadesAndStopsAtItsOwnSize) {
    auto head = std::make_shared<HeadImageView>(kit::Rect(16, 75, 71, 40));
    // The 71 by 40 frame becomes a 71 point square, and the inner image is inset by 1 point on
    // each side.
    EXPECT_EQ(head->frame(), kit::Rect(16, 75, 71, 71));
    EXPECT_EQ(head->innerImage->frame(), kit::Rect(1, 1, 69, 69));
    EXPECT_EQ(head->backgroundColor, kit::Color::white());
    const kit::Point centre = head->center();

    head->startAnimating();
    head->startAnimating();  // a second start runs no second chain
    EXPECT_EQ(head->step(), 1);
    auto& loop = kit::RunLoop::main();
    // Starting sets step 1, so 59 ticks lead to step 60; the extra microsecond keeps rounding from
    // losing the last tick. A second chain of ticks would push the step past 60.
    loop.advance(59 * HeadImageView::kTickSeconds + 1e-6);
    EXPECT_EQ(head->step(), 60);
    // Growth is one point a step, 71 + 60 = 131, half of it on each side. The border is therefore
    // 30 wide and the outer view sits at 30, 30, which keeps the centre in place.
    EXPECT_EQ(head->frame().width, 131);
    EXPECT_EQ(head->center(), centre);
    EXPECT_EQ(head->layer().borderWidth, 30);
    EXPECT_EQ(head->outer->frame(), kit::Rect(30, 30, 71, 71));
    loop.advance(30 * HeadImageView::kTickSeconds);
    EXPECT_EQ(head->step(), 90);
    // Step 90 is halfway through the fade from 60 to 120, so the border has shrunk from 30 to 15
    // and its alpha is 0.5.
    EXPECT_EQ(head->layer().borderWidth, 15);
    EXPECT_DOUBLE_EQ(head->backgroundColor.a, 0.25);
    EXPECT_DOUBLE_EQ(head->layer().borderColor.a, 0.5);
    // Thirty ticks reach step 120 and the 31st wraps round to 1.
    loop.advance(31 * HeadImageView::kTickSeconds);
    EXPECT_EQ(head->step(), 1);  // a new ripple

    head->stopAnimating();
    // Time passes after the stop to show that no leftover tick moves the step away from 0 or
    // changes the restored frame.
    loop.advance(10 * HeadImageView::kTickSeconds);
    EXPECT_EQ(head->step(), 0);
    EXPECT_EQ(head->frame(), kit::Rect(16, 75, 71, 71));
    EXPECT_EQ(head->layer().borderWidth, 0);

    head->startAnimating();
    EXPECT_EQ(head->step(), 1);
}

}  // namespace
}  // namespace client
