// The magnifier window and the sliding placeholder field.

#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/TextMetrics.h"
#include "src/ui/MagnifierView.h"
#include "src/ui/MxMovingPlaceholderTextField.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class MagnifierAndPlaceholder : public kit::testsupport::FoundationTest {};

TEST_F(MagnifierAndPlaceholder, TheMagnifierIsARoundWindowShowingTheTouchAreaAboveIt) {
    auto page = std::make_shared<kit::View>(kit::Rect{0, 0, 200, 200});
    page->backgroundColor = kit::Color::white();
    auto dot = std::make_shared<kit::View>(kit::Rect{100, 100, 10, 10});
    dot->backgroundColor = kit::Color::red();
    page->addSubview(dot);

    // The origin and the 300 by 300 size passed in have no effect: the window comes out 80 by 80
    // at the origin. A corner radius of 40, half the side, is what makes it round.
    MagnifierView magnifier({5, 5, 300, 300});
    EXPECT_EQ(magnifier.frame(), (kit::Rect{0, 0, 80, 80}));
    EXPECT_EQ(magnifier.layer().cornerRadius, 40);
    EXPECT_TRUE(magnifier.layer().masksToBounds);
    EXPECT_GT(magnifier.windowLevel, 0);
    // The view to copy is set before the touch point, because the picture is read straight after
    // setTouchPoint with no layout or clock step between. The centre lands 10 points above the
    // touch.
    magnifier.viewToMagnify = page;
    magnifier.setTouchPoint({105, 105});
    EXPECT_EQ(magnifier.center(), (kit::Point{105, 95}));
    auto shown = magnifier.layer().contents;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), (kit::Size{80, 80}));
    // Pixels are addressed in picture pixels, so points are multiplied by the scale. The dot spans
    // 100 to 110, so the touch at 105 puts its middle at 40 in the picture.
    const double s = shown->scale();
    // The 10-point dot at the middle shows 15 points wide: red 7 points out, white 9 out.
    EXPECT_EQ(shown->pixel(int(40 * s), int(40 * s)), kit::Color::red());
    EXPECT_EQ(shown->pixel(int(47 * s), int(40 * s)), kit::Color::red());
    EXPECT_EQ(shown->pixel(int(49 * s), int(40 * s)), kit::Color::white());
}

TEST_F(MagnifierAndPlaceholder, ATooLongPlaceholderSlidesToItsEndAndBackWhileTheFieldIsEmpty) {
    auto field = std::make_shared<MxMovingPlaceholderTextField>(kit::Rect{0, 0, 100, 30});
    field->font = kit::Font::system(14);
    field->setPlaceholder("请输入您的爱车所在城市以及详细的街道地址");
    // The part of the text that overhangs the 100-point field, which is how far it has to slide.
    // The assertion after it makes sure there is a real overhang to test.
    const double limit = kit::TextMetrics::width(field->placeholder, field->font) - 100;
    ASSERT_GT(limit, 10);
    field->startMoving();
    double furthest = 0;
    bool cameBack = false;
    // Enough ticks for a trip out and back at one point a tick, plus ten spare: a limit of 150.5
    // gives 310.
    for (int tick = 0; tick < int(limit) * 2 + 10; ++tick) {
        kit::RunLoop::main().advance(MxMovingPlaceholderTextField::kTickSeconds);
        field->layoutIfNeeded();
        furthest = std::max(furthest, field->slideOffset());
        // The offset is also near 0 at the start, so a return counts only once the far end has
        // been reached.
        if (furthest >= limit && field->slideOffset() <= 1) cameBack = true;
    }
    EXPECT_GE(furthest, limit);
    EXPECT_LE(furthest, limit + 1);
    EXPECT_TRUE(cameBack);
    const kit::Rect moved = field->placeholderRect({0, 0, 100, 30});
    EXPECT_EQ(moved.x, -field->slideOffset());

    // With text in it, the ticks go on but the placeholder stands still.
    field->setText("深圳");
    field->layoutIfNeeded();
    // Read after the new text has been laid out, so the ten ticks below are compared with a
    // settled offset.
    const double at = field->slideOffset();
    for (int tick = 0; tick < 10; ++tick) {
        kit::RunLoop::main().advance(MxMovingPlaceholderTextField::kTickSeconds);
        field->layoutIfNeeded();
    }
    EXPECT_EQ(field->slideOffset(), at);
    EXPECT_TRUE(field->isMoving());
    field->stopMoving();
    EXPECT_FALSE(field->isMoving());
}

}  // namespace
}  // namespace client
