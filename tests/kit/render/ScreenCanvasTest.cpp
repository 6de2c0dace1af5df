// The canvas a desktop window is drawn on frame after frame: each frame is
// the picture renderWindow draws afresh, whatever the frames before it held
// and whatever images it kept from them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/render/Render.h"
#include "kit/render/ScreenCanvas.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

// The canvas's opaque ARGB words as straight RGBA bytes, row by row.
std::vector<std::uint8_t> canvasRgba(const render::ScreenCanvas& canvas) {
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(canvas.width()) * std::size_t(canvas.height()) * 4);
    for (int y = 0; y < canvas.height(); ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(canvas.pixels() + std::size_t(y) * std::size_t(canvas.stride()));
        for (int x = 0; x < canvas.width(); ++x) {
            const std::uint32_t p = row[x];
            out.insert(out.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p >> 24)});
        }
    }
    return out;
}

ImagePtr checkerImage(int size, std::uint8_t alpha) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool dark = (x / 2 + y / 2) % 2 == 0;
            px.insert(px.end(), {std::uint8_t(dark ? 30 : 230), 120, std::uint8_t(dark ? 200 : 40), alpha});
        }
    }
    return Image::fromPixels(size, size, std::move(px), 2);
}

class ScreenCanvasTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 200, 300});
        window->backgroundColor = Color::rgb(250, 250, 250);
        label = std::make_shared<Label>(Rect{10, 10, 180, 30});
        label->setText("车友会 Vantrel");
        window->addSubview(label);
        picture = std::make_shared<ImageView>(Rect{20, 60, 80, 80});
        picture->image = checkerImage(16, 180);
        picture->contentMode = ContentMode::ScaleAspectFit;
        window->addSubview(picture);
        faded = std::make_shared<View>(Rect{60, 120, 100, 60});
        faded->backgroundColor = Color::rgb(200, 40, 40);
        faded->alpha = 0.5;
        faded->layer().cornerRadius = 12;
        window->addSubview(faded);
        window->layoutIfNeeded();
    }

    // The canvas shows what a fresh picture of the window shows, byte for byte.
    void expectSameAsFresh(render::ScreenCanvas& canvas, double scale) {
        window->layoutIfNeeded();
        ASSERT_TRUE(canvas.draw(*window, scale));
        auto fresh = render::renderWindow(*window, scale);
        ASSERT_EQ(canvas.width(), fresh->pixelWidth());
        ASSERT_EQ(canvas.height(), fresh->pixelHeight());
        EXPECT_TRUE(canvasRgba(canvas) == fresh->pixels());
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Label> label;
    std::shared_ptr<ImageView> picture;
    std::shared_ptr<View> faded;
};

TEST_F(ScreenCanvasTest, EachFrameIsTheFreshPictureAfterChanges) {
    render::ScreenCanvas canvas;
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        expectSameAsFresh(canvas, scale);
        // Changes of text, place, transparency and image, each drawn over the last frame.
        label->setText("第二帧");
        expectSameAsFresh(canvas, scale);
        faded->setFrame({0, 200, 150, 90});
        faded->alpha = 0.8;
        expectSameAsFresh(canvas, scale);
        picture->image = checkerImage(12, 255);
        picture->setTransform(AffineTransform::rotation(0.3));
        expectSameAsFresh(canvas, scale);
        // Nothing changed: the same frame again, from the kept images.
        expectSameAsFresh(canvas, scale);
        picture->setTransform(AffineTransform());
        label->setText("车友会 Vantrel");
    }
}

TEST_F(ScreenCanvasTest, LetsGoOfImagesNoViewHolds) {
    render::ScreenCanvas canvas;
    ASSERT_TRUE(canvas.draw(*window, 2));
    ASSERT_EQ(canvas.cachedImages(), 1u);
    std::weak_ptr<const Image> first = picture->image;
    picture->image = checkerImage(8, 255);
    ASSERT_TRUE(canvas.draw(*window, 2));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(canvas.cachedImages(), 1u);
    picture->removeFromSuperview();
    ASSERT_TRUE(canvas.draw(*window, 2));
    // Still held by the view, though not shown: kept for a while.
    EXPECT_EQ(canvas.cachedImages(), 1u);
    picture->image = nullptr;
    ASSERT_TRUE(canvas.draw(*window, 2));
    EXPECT_EQ(canvas.cachedImages(), 0u);
}

TEST_F(ScreenCanvasTest, RefusesAWindowWithoutSize) {
    render::ScreenCanvas canvas;
    auto empty = std::make_shared<Window>(Rect{0, 0, 0, 0});
    EXPECT_FALSE(canvas.draw(*empty, 2));
    EXPECT_EQ(canvas.pixels(), nullptr);
    EXPECT_TRUE(canvas.draw(*window, 1));
    EXPECT_FALSE(canvas.draw(*window, 0));
}

}  // namespace
}  // namespace kit::testsupport
