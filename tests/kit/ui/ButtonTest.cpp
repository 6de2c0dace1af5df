#include <gtest/gtest.h>

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"

namespace kit {
namespace {

// Insets shrink the rectangle a part is placed in, so a picture is never
// given a negative size, and it is shrunk to what the inset area leaves.
TEST(ButtonTest, ImageInsetsApplyToTheContentRectangle) {
    struct Case {
        Rect frame;
        Size image;
        EdgeInsets insets;
        Rect expected;
    } cases[] = {
        {{0, 0, 44, 44}, {20, 20}, {}, {12, 12, 20, 20}},
        // A 30-point picture in a 69 x 44 button inset to 30 x 20: shrunk to the area's height.
        {{0, 0, 69, 44}, {30, 30}, {12, 26, 12, 13}, {26, 12, 30, 20}},
        // Uneven insets move the centred picture by half their difference.
        {{0, 0, 44, 44}, {20, 20}, {0, 10, 0, 0}, {17, 12, 20, 20}},
        // Insets larger than the button leave nothing, not a negative size.
        {{0, 0, 20, 20}, {16, 16}, {12, 12, 12, 12}, {10, 10, 0, 0}},
    };
    for (const auto& c : cases) {
        auto button = std::make_shared<Button>(c.frame);
        button->setImage(Image::filled(Color::black(), c.image), ControlState::Normal);
        button->imageEdgeInsets = c.insets;
        button->layoutIfNeeded();
        const Rect got = button->imageView()->frame();
        EXPECT_EQ(got, c.expected) << got.x << "," << got.y << " " << got.width << "x" << got.height;
        EXPECT_GE(got.width, 0);
        EXPECT_GE(got.height, 0);
    }
}

}  // namespace
}  // namespace kit
