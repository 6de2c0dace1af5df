// Pictures of the like button and the sparkles: where the heart, the burst
// and each sparkle show, read from the drawn pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"
#include "src/ui/LikeArtwork.h"
#include "src/ui/TwinkleLayer.h"
#include "src/ui/ZanButton.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace like_picture_test {

// Every layer a shower adds is a sparkle: checked by name (layers are not polymorphic).
TwinkleLayer* sparkleOf(const std::shared_ptr<kit::Layer>& l) {
    return l && l->name == "twinkle" ? static_cast<TwinkleLayer*>(l.get()) : nullptr;
}

constexpr double kScale = 2;

// Pixels of a region (in points) close to a colour.
int countNear(const kit::Image& picture, const kit::Rect& r, kit::Color c, int tolerance = 40) {
    int n = 0;
    for (int py = int(r.y * kScale); py < int((r.y + r.height) * kScale); ++py) {
        for (int px = int(r.x * kScale); px < int((r.x + r.width) * kScale); ++px) {
            kit::Color p = picture.pixel(px, py);
            if (std::abs(p.red255() - c.red255()) <= tolerance && std::abs(p.green255() - c.green255()) <= tolerance &&
                std::abs(p.blue255() - c.blue255()) <= tolerance && p.a > 0.5) {
                ++n;
            }
        }
    }
    return n;
}

// The mean colour of a picture's solid pixels, drawn as the screens draw it: the
// artwork may come from an asset file or from the drawing code.
kit::Color inkOf(const kit::ImagePtr& image) {
    auto view = std::make_shared<kit::ImageView>(image);
    auto drawn = kit::render::renderView(*view, kScale);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < drawn->pixelHeight(); ++y) {
        for (int x = 0; x < drawn->pixelWidth(); ++x) {
            kit::Color p = drawn->pixel(x, y);
            if (p.a < 0.9) continue;
            r += p.red255(), g += p.green255(), b += p.blue255(), ++n;
        }
    }
    if (n == 0) return kit::Color::clear();
    return kit::Color::rgb(int(r / n), int(g / n), int(b / n));
}


class LikePictureTest : public testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(screen);
        card = std::make_shared<kit::View>(kit::Rect{0, 100, 160, 100});
        card->backgroundColor = kit::Color::rgb(4, 19, 27);
        screen->view()->addSubview(card);
    }
    void TearDown() override {
        driver.reset();
        screen.reset();
        UiTest::TearDown();
    }
    kit::ImagePtr picture() { return kit::render::renderView(*card, kScale); }
    std::shared_ptr<kit::ViewController> screen;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<kit::View> card;
};

TEST_F(LikePictureTest, TheHeartTurnsRedAndTheBurstShowsAroundItUntilItEnds) {
    const kit::Color kHeartRed = inkOf(LikeArtwork::heart(true));
    const kit::Color kHeartGrey = inkOf(LikeArtwork::heart(false));
    const kit::Color kSpark = inkOf(LikeArtwork::spark());
    auto like = std::make_shared<ZanButton>(kit::Rect{40, 30, 80, 40}, 2, true);
    like->number->setText("8");
    like->number->textColor = kit::Color::white();
    card->addSubview(like);
    // The heart in the card's coordinates.
    const kit::Rect heart{40 + 20, 30 + 11.5, 17, 16};
    // The burst's rays lie on a ring around the button's centre, outside the heart.
    const kit::Point c{40 + 40, 30 + 20};
    const kit::Rect left{c.x - BurstButton::kBurstRadius - 5, c.y - 5, 10, 10};
    const kit::Rect right{c.x + BurstButton::kBurstRadius - 5, c.y - 5, 10, 10};

    auto before = picture();
    EXPECT_GT(countNear(*before, heart, kHeartGrey), 20);
    EXPECT_EQ(countNear(*before, heart, kHeartRed), 0);
    EXPECT_EQ(countNear(*before, left, kSpark) + countNear(*before, right, kSpark), 0);

    like->dianzan();
    auto during = picture();
    EXPECT_GT(countNear(*during, heart, kHeartRed), 100);
    EXPECT_GT(countNear(*during, left, kSpark), 4);
    EXPECT_GT(countNear(*during, right, kSpark), 4);
    // The count stays right of the heart, white on the card.
    EXPECT_GT(countNear(*during, {40 + 43, 30 + 8, 20, 24}, kit::Color::white(), 60), 4);

    driver->advance(1);
    auto after = picture();
    EXPECT_GT(countNear(*after, heart, kHeartRed), 100);
    EXPECT_EQ(countNear(*after, left, kSpark) + countNear(*after, right, kSpark), 0);
}

TEST_F(LikePictureTest, EachSparkleShowsWhereItWasPlacedAndTheShowerLeavesNoTrace) {
    const kit::Color kSparkle = inkOf(LikeArtwork::twinkle());
    twinkle(card);
    auto shower = picture();
    int placed = 0;
    for (const auto& l : card->layer().sublayers()) {
        auto* s = sparkleOf(l);
        ASSERT_NE(s, nullptr);
        kit::Point p = s->position();
        EXPECT_GT(countNear(*shower, {p.x - 3, p.y - 3, 6, 6}, kSparkle), 4) << p.x << "," << p.y;
        ++placed;
    }
    ASSERT_GE(placed, 5);
    // Nothing outside the sparkles' boxes changed.
    int lit = countNear(*shower, card->bounds(), kSparkle);
    EXPECT_LE(lit, placed * int(std::ceil(16 * 0.65 * kScale) * std::ceil(16 * 0.65 * kScale)));

    driver->advance(0.15 * 13 + 1.6 + 0.01);
    auto after = picture();
    EXPECT_EQ(countNear(*after, card->bounds(), kSparkle), 0);
    EXPECT_GT(countNear(*after, {0, 0, 160, 100}, kit::Color::rgb(4, 19, 27), 3), 160 * 100 * 4 - 10);
}

}  // namespace like_picture_test
}  // namespace client
