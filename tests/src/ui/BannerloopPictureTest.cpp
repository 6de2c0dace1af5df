// The banner carousel drawn: the picture, its live badge in the top-left
// corner, the dots above the picture's bottom edge and the white title bar
// with its dark title under it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "src/ui/Bannerloop.h"
#include "tests/src/ui/UiTest.h"

namespace bannerloop_picture_test {

using client::Bannerloop;

bool close(kit::Color a, kit::Color b, double tolerance = 3.0 / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels of the rectangle (in points, picture at scale 1) darker than mid grey.
int darkPixels(const kit::Image& picture, const kit::Rect& r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.maxY()); ++y) {
        for (int x = int(r.x); x < int(r.maxX()); ++x) {
            const auto c = picture.pixel(x, y);
            n += (c.r + c.g + c.b) / 3 < 0.5;
        }
    }
    return n;
}

class BannerloopPictureTest : public client::testsupport::UiTest {};

TEST_F(BannerloopPictureTest, PictureBadgeDotsAndTitleBar) {
    auto root = std::make_shared<kit::ViewController>();
    kit::testing::Driver driver(root);
    const kit::Color picture = kit::Color::rgb(30, 120, 200);
    auto carousel = Bannerloop::cycleScrollViewWithFrame(
        {0, 64, 375, 260}, std::vector<kit::ImagePtr>{kit::Image::filled(picture, {375, 211}),
                                                      kit::Image::filled(picture, {375, 211})});
    carousel->titlesGroup = {"周末自驾去海边", "新车到店"};
    carousel->liveGroup = {kit::Value{{"status", 2}}, kit::Value{{"status", 0}}};
    carousel->setAutoScroll(false);
    carousel->setLocalizationImagesGroup(carousel->imagesGroup());
    root->view()->addSubview(carousel);
    driver.advance(0);

    auto image = kit::render::renderWindow(*driver.window(), 1);
    ASSERT_TRUE(image);
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*image, std::string(dir) + "/bannerloop.png");
    const double top = 64;

    // The picture, away from the badge and the dots.
    EXPECT_TRUE(close(image->pixel(300, int(top + 100)), picture));
    // The red badge of a running live, left of its icon and text.
    EXPECT_TRUE(close(image->pixel(12, int(top + 12)), kit::Color::rgb(235, 69, 63)));
    EXPECT_TRUE(close(image->pixel(12, int(top + 28)), kit::Color::rgb(235, 69, 63)));
    EXPECT_TRUE(close(image->pixel(12, int(top + 34)), picture));  // under the badge
    EXPECT_GT(darkPixels(*image, {35, top + 10, 60, 20}), 10);     // its text

    // Two dots centred 10 points above the picture's bottom, the current one white.
    const double dotsY = top + 211 - 10 - 5;
    const double dotsLeft = (375 - (2 * 10 + 8)) / 2.0;
    EXPECT_TRUE(close(image->pixel(int(dotsLeft + 5), int(dotsY)), kit::Color::white(), 0.1));
    EXPECT_FALSE(close(image->pixel(int(dotsLeft + 23), int(dotsY)), kit::Color::white(), 0.1));

    // The white title bar under the picture area, with the dark title in it.
    EXPECT_TRUE(close(image->pixel(5, int(top + 220)), kit::Color::white()));
    EXPECT_TRUE(close(image->pixel(370, int(top + 255)), kit::Color::white()));
    EXPECT_GT(darkPixels(*image, {15, top + 211 + 13, 200, 23}), 30);
    EXPECT_EQ(darkPixels(*image, {250, top + 211, 125, 49}), 0);
}

}  // namespace bannerloop_picture_test
