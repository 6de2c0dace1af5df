// The blurring picture: frames from the picture itself to a smoother, tinted
// copy, made off the run loop and stepped through on the clock, and never
// handed to a view that is gone or shows another picture by then.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/RunLoop.h"
#include "src/ui/BlurringPictureView.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

using kit::Color;
using kit::ImagePtr;

// The view is a shared_ptr member so that one test can drop the only strong reference the fixture
// holds while work is still queued.
class BlurringPictureViewTest : public kit::testsupport::FoundationTest {
protected:
    // Black on the left half, white on the right.
    static ImagePtr edge(int size) {
        // Starting from 255 in every byte gives opaque white, so the loop only has to zero the
        // three colour bytes of the left half and alpha stays at 255.
        std::vector<std::uint8_t> px(std::size_t(size) * std::size_t(size) * 4, 255);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size / 2; ++x) {
                const std::size_t i = (std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4;
                px[i] = px[i + 1] = px[i + 2] = 0;
            }
        }
        return kit::Image::fromPixels(size, size, std::move(px));
    }
    // One channel is enough because the pictures and the black tint are grey; the index is row
    // times pixel width plus column, times four bytes.
    static int red(const ImagePtr& image, int x, int y) {
        return int(image->pixels()[(std::size_t(y) * std::size_t(image->pixelWidth()) + std::size_t(x)) * 4]);
    }
    std::shared_ptr<BlurringPictureView> view = std::make_shared<BlurringPictureView>(kit::Rect{0, 0, 375, 238});
};

TEST_F(BlurringPictureViewTest, FramesRunFromThePictureToASmootherTintedCopy) {
    const ImagePtr picture = edge(200);
    const auto frames = BlurringPictureView::makeFrames(picture, 20, Color::black().withAlpha(0.4), 0.2);
    ASSERT_EQ(frames.size(), 20U);
    // Frame 0 is the very picture passed in, not a copy, so stepping back to it restores the
    // original.
    EXPECT_EQ(frames[0], picture);
    // One above the largest possible contrast, so the untouched frame 0, with 255 - 0 = 255,
    // passes the same strict test as the later frames.
    int lastContrast = 256;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        ASSERT_EQ(frames[k]->pixelWidth(), 200);
        // Columns 89 and 110 lie equally far from the edge between 99 and 100, so their difference
        // shrinks only as blur and tint grow.
        const int contrast = red(frames[k], 110, 100) - red(frames[k], 89, 100);
        EXPECT_LT(contrast, lastContrast) << k;
        lastContrast = contrast;
    }
    const ImagePtr& last = frames.back();
    // The blur reaches far past the edge, and the tint darkens the white side by 40 %.
    EXPECT_GT(red(last, 70, 100), 20);
    // White under a 0.4 black tint is 255 x 0.6 = 153, so 154 leaves room for rounding and 140 for
    // a little black spread this far.
    EXPECT_LE(red(last, 199, 100), 154);
    EXPECT_GE(red(last, 199, 100), 140);
    // These columns straddle the old edge, where the difference was 255; under 8 means the seam
    // has gone.
    EXPECT_LT(std::abs(red(last, 101, 100) - red(last, 99, 100)), 8);
}

// A named image without pixels and a null one both give an empty list, and blurIn with no frames
// has to leave the base image showing.
TEST_F(BlurringPictureViewTest, APictureWithoutPixelsMakesNoFrames) {
    EXPECT_TRUE(BlurringPictureView::makeFrames(kit::Image::named("no_such_picture"), 20, Color::black(), 0.2).empty());
    EXPECT_TRUE(BlurringPictureView::makeFrames(nullptr, 20, Color::black(), 0.2).empty());
    view->setBaseImage(kit::Image::named("no_such_picture"));
    view->generateBlurFrames();
    kit::dispatch::drainBackground();
    kit::RunLoop::main().advance(0);
    view->blurIn(0.25);
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(view->image->name(), "no_such_picture");
}

TEST_F(BlurringPictureViewTest, FramesAreMadeOffTheLoopThenBlurInOnTheClock) {
    bool ready = false;
    view->setBaseImage(edge(200));
    view->generateBlurFrames([&] { ready = true; });
    EXPECT_TRUE(view->blurFrames().empty());
    // Finishes the background work without turning the run loop, which separates making the frames
    // from delivering them.
    kit::dispatch::drainBackground();
    EXPECT_FALSE(ready);  // handed back through the loop, not from the pool
    kit::RunLoop::main().advance(0);
    ASSERT_TRUE(ready);
    ASSERT_EQ(view->blurFrames().size(), 20U);

    view->blurIn(0.25);
    EXPECT_EQ(view->frameIndex(), 0);
    kit::RunLoop::main().advance(0.125);
    // Halfway through the 0.25 seconds the index should be near the middle of 0 to 19; the loose
    // bounds allow for rounding and the exact step times.
    EXPECT_GT(view->frameIndex(), 5);
    EXPECT_LT(view->frameIndex(), 14);
    kit::RunLoop::main().advance(0.125);
    EXPECT_EQ(view->frameIndex(), 19);
    EXPECT_EQ(view->image, view->blurFrames().back());
    // A zero duration takes effect inside the call, so the loop isn't advanced before the check.
    view->blurOut(0);
    EXPECT_EQ(view->image, view->baseImage());
}

TEST_F(BlurringPictureViewTest, LateFramesReachNoViewThatIsGoneOrChanged) {
    bool ready = false;
    view->setBaseImage(edge(200));
    view->generateBlurFrames([&] { ready = true; });
    const ImagePtr other = edge(40);
    // Changing the picture while its frames are still pending must drop both the frames and the
    // ready callback when they arrive.
    view->setBaseImage(other);
    kit::dispatch::drainBackground();
    kit::RunLoop::main().advance(0);
    EXPECT_FALSE(ready);
    EXPECT_TRUE(view->blurFrames().empty());
    EXPECT_EQ(view->image, other);

    view->generateBlurFrames([&] { ready = true; });
    // The weak pointer has to be taken before the reset; its expiry shows that the queued work
    // doesn't keep the view alive.
    std::weak_ptr<BlurringPictureView> gone = view;
    view.reset();
    kit::dispatch::drainBackground();
    kit::RunLoop::main().advance(1);
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(ready);
}

}  // namespace
}  // namespace client
