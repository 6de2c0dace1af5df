// The mouse on a desktop window is a finger felt as it happens: SDL's
// button and motion events, pushed through its own queue, reach a held
// button (drawn pressed until the lift) and a slider (its thumb drawn where
// the finger is before the lift).

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/render/Render.h"
#include "kit/ui/Button.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Window.h"
#include "tests/kit/window/OffscreenWindowFixture.h"
#include "tests/support/SdlMouse.h"

namespace kit::window::window_touches_test {

class WindowTouchesTest : public OffscreenWindowTest {
protected:
    static void mouse(Uint32 type, Point at) { testsupport::pushMouse(type, at); }
    void frame() { ASSERT_TRUE(desktop->frame()); }

    // Pixels of the window inside a rectangle of points that are near a colour.
    int shownLike(const Rect& r, Color c) const {
        auto shown = desktop->shownPixels();
        if (!shown) return -1;
        const auto& px = shown->pixels();
        int n = 0;
        for (int y = int(r.y * 2); y < int(r.maxY() * 2); ++y) {
            for (int x = int(r.x * 2); x < int(r.maxX() * 2); ++x) {
                const std::size_t i = (std::size_t(y) * shown->pixelWidth() + x) * 4;
                n += std::abs(px[i] - c.r * 255) < 40 && std::abs(px[i + 1] - c.g * 255) < 40 &&
                     std::abs(px[i + 2] - c.b * 255) < 40;
            }
        }
        return n;
    }
    bool showsTheFreshPicture() const {
        auto fresh = render::renderWindow(*screen, 2);
        auto shown = desktop->shownPixels();
        return fresh && shown && shown->pixels() == fresh->pixels();
    }
};

TEST_F(WindowTouchesTest, AButtonIsDrawnPressedWhileTheMouseHoldsItAndActsOnceAtTheLift) {
    auto button = std::make_shared<Button>(Rect{60, 200, 200, 60});
    const Color pressed = Color::rgb(220, 30, 30);
    button->setBackgroundImage(Image::filled(Color::rgb(30, 30, 220), {200, 60}), ControlState::Normal);
    button->setBackgroundImage(Image::filled(pressed, {200, 60}), ControlState::Highlighted);
    screen->addSubview(button);
    std::vector<std::string> events;
    button->addTarget(this, ControlEvent::TouchDown, [&] { events.push_back("down"); });
    button->addTarget(this, ControlEvent::TouchUpInside, [&] { events.push_back("up inside"); });
    desktop->redraw();
    EXPECT_EQ(shownLike(button->frame(), pressed), 0);

    mouse(SDL_MOUSEBUTTONDOWN, {160, 230});
    frame();
    // Held: pressed on screen, touch down heard, nothing more yet.
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_GT(shownLike(button->frame(), pressed), 200 * 60 * 4 * 9 / 10);
    frame();
    EXPECT_GT(shownLike(button->frame(), pressed), 200 * 60 * 4 * 9 / 10);

    mouse(SDL_MOUSEBUTTONUP, {160, 230});
    frame();
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
    EXPECT_EQ(shownLike(button->frame(), pressed), 0);
}

TEST_F(WindowTouchesTest, ASlidersThumbIsDrawnWhereTheMouseDragsItBeforeTheLift) {
    auto slider = std::make_shared<Slider>(Rect{40, 200, 240, 30});
    screen->addSubview(slider);
    int changes = 0;
    slider->addTarget(this, ControlEvent::ValueChanged, [&] { ++changes; });
    desktop->redraw();
    // From the thumb at the left end along the track, the button still down.
    const Point thumb = slider->convertPoint(slider->thumbRect().center(), nullptr);
    mouse(SDL_MOUSEBUTTONDOWN, thumb);
    for (int i = 1; i <= 5; ++i) mouse(SDL_MOUSEMOTION, {thumb.x + 21.2 * i, thumb.y});
    frame();
    EXPECT_NEAR(slider->value(), 0.5, 0.01);
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(slider->isHighlighted());
    EXPECT_TRUE(showsTheFreshPicture());
    const double thumbX = slider->thumbRect().midX();
    EXPECT_NEAR(thumbX, 120, 1);

    mouse(SDL_MOUSEBUTTONUP, {thumb.x + 106, thumb.y});
    frame();
    EXPECT_NEAR(slider->value(), 0.5, 0.01);
    EXPECT_EQ(changes, 5);
    EXPECT_FALSE(slider->isHighlighted());
}

}  // namespace kit::window::window_touches_test
