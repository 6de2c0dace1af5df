// A screen painted again in one part only: views whose whole subtree stays
// out of that part are not looked into, and the part's pixels are those of
// a whole picture, subviews standing out of their parent's box included.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/render/Render.h"
#include "kit/render/ScreenCanvas.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

constexpr double kScale = 2;

class PaintedPartTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 200, 300});
        window->backgroundColor = Color::rgb(250, 250, 250);
        label = std::make_shared<Label>(Rect{10, 10, 120, 30});
        label->setText("车友会 Vantrel");
        window->addSubview(label);
        // Far below the part, a group of three views that do not clip.
        auto group = std::make_shared<View>(Rect{0, 220, 200, 70});
        auto row = std::make_shared<View>(Rect{10, 10, 180, 40});
        row->backgroundColor = Color::rgb(40, 120, 200);
        badge = std::make_shared<Label>(Rect{5, 5, 60, 20});
        badge->setText("徽章");
        row->addSubview(badge);
        group->addSubview(row);
        window->addSubview(group);
        // A group whose box misses the part, with a subview standing up into it.
        auto holder = std::make_shared<View>(Rect{140, 150, 50, 50});
        standing = std::make_shared<View>(Rect{10, -140, 30, 30});
        standing->backgroundColor = Color::rgb(200, 40, 40);
        holder->addSubview(standing);
        window->addSubview(holder);
        window->layoutIfNeeded();
    }

    // Rows [y0, y1) of pixels, as straight RGBA bytes.
    static std::vector<std::uint8_t> rows(const render::ScreenCanvas& canvas, int y0, int y1) {
        std::vector<std::uint8_t> out;
        for (int y = y0; y < y1; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(canvas.pixels() + std::size_t(y) * std::size_t(canvas.stride()));
            for (int x = 0; x < canvas.width(); ++x) {
                const std::uint32_t p = row[x];
                out.insert(out.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p >> 24)});
            }
        }
        return out;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Label> label;
    std::shared_ptr<Label> badge;
    std::shared_ptr<View> standing;
};

TEST_F(PaintedPartTest, LooksOnlyIntoViewsThatReachThePartAndDrawsItAsAWholePicture) {
    render::ScreenCanvas canvas;
    ASSERT_TRUE(canvas.draw(*window, kScale));
    EXPECT_EQ(canvas.viewsEntered(), 7u);
    // The part at the top changes; the group far below changes too, unseen
    // until its own part is painted.
    label->setText("第二帧");
    standing->backgroundColor = Color::rgb(30, 160, 60);
    badge->setText("另一个");
    const auto boxes = canvas.drawParts(*window, kScale, {Rect{0, 0, 200, 60}});
    ASSERT_EQ(boxes.size(), 1u);
    // The window, the label, the holder and its standing subview: the group
    // below and its two subviews are passed over.
    EXPECT_EQ(canvas.viewsEntered(), 4u);
    const int rowsPainted = int(60 * kScale);
    auto fresh = render::renderWindow(*window, kScale);
    ASSERT_EQ(canvas.width(), fresh->pixelWidth());
    const auto& all = fresh->pixels();
    const std::vector<std::uint8_t> freshTop(all.begin(), all.begin() + std::ptrdiff_t(rowsPainted) * canvas.width() * 4);
    EXPECT_TRUE(rows(canvas, 0, rowsPainted) == freshTop);
    // The standing subview shows its new colour in the part.
    EXPECT_EQ(at(*fresh, {160, 20}), (Rgb{30, 160, 60}));
}

}  // namespace
}  // namespace kit::testsupport
