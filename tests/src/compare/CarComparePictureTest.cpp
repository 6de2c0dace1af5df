// The comparison table drawn in portrait and in landscape: the grey corner
// box, the orange group bar, a tinted differing row, the white blank column
// under the add column, and where they move when the screen turns.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "src/compare/CarCompareController.h"
#include "src/compare/CompareScreens.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace car_compare_picture_test {

bool near(kit::Color a, kit::Color b, double tolerance = 3.0 / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class CarComparePictureTest : public client::testsupport::ClientTest {};

TEST_F(CarComparePictureTest, PortraitAndLandscape) {
    useAssets();
    client::registerCompareScreens();
    auto root = std::make_shared<kit::ViewController>();
    auto nav = std::make_shared<kit::NavigationController>(root);
    kit::testing::Driver driver(nav, {320, 568});
    auto screen = std::dynamic_pointer_cast<client::CarCompareController>(client::ScreenRouter::make(
        "compareTable", "", kit::Value{{"ids", kit::Value::array({"30011", "30012"})}}));
    ASSERT_TRUE(screen);
    nav->pushViewController(screen, false);
    ASSERT_TRUE(driver.waitUntil([&] { return !screen->backView->hidden; }));
    driver.advance(1);

    const kit::Color corner = kit::Color::rgb(227, 227, 227);
    const kit::Color orange = kit::Color::rgb(255, 132, 0);
    const kit::Color tint = kit::Color::rgb(255, 248, 229);
    const char* dir = std::getenv("VANTREL_PICTURES");

    auto portrait = kit::render::renderWindow(*driver.window(), 1);
    ASSERT_TRUE(portrait);
    if (dir) kit::render::writePng(*portrait, std::string(dir) + "/compare_portrait.png");
    EXPECT_TRUE(near(portrait->pixel(10, 80), corner));
    EXPECT_TRUE(near(portrait->pixel(1, 220), orange));        // group bar
    EXPECT_TRUE(near(portrait->pixel(80, 238), tint));         // price row differs
    EXPECT_TRUE(near(portrait->pixel(280, 238), kit::Color::white()));  // blank column
    EXPECT_TRUE(near(portrait->pixel(90, 78), kit::Color::white()));  // first column head
    // The rotate button on the dark bar: its orange arrows, the only way to turn the table in a window.
    int arrows = 0;
    const kit::Rect rotate = screen->orientationBtn->frameInWindow();
    for (int y = int(rotate.y); y < int(rotate.maxY()); ++y) {
        for (int x = int(rotate.x); x < int(rotate.maxX()); ++x) arrows += near(portrait->pixel(x, y), orange, 40.0 / 255);
    }
    EXPECT_GT(arrows, 10) << "the rotate button is drawn";

    ASSERT_TRUE(driver.tap(screen->orientationBtn));
    driver.advance(1);
    auto landscape = kit::render::renderWindow(*driver.window(), 1);
    ASSERT_TRUE(landscape);
    if (dir) kit::render::writePng(*landscape, std::string(dir) + "/compare_landscape.png");
    EXPECT_EQ(landscape->pixelWidth(), 568);
    EXPECT_EQ(landscape->pixelHeight(), 320);
    EXPECT_TRUE(near(landscape->pixel(10, 5), corner));        // no navigation view above it
    EXPECT_TRUE(near(landscape->pixel(1, 146), orange));
    EXPECT_TRUE(near(landscape->pixel(80, 164), tint));
    EXPECT_TRUE(near(landscape->pixel(280, 164), kit::Color::white()));
}

}  // namespace car_compare_picture_test
