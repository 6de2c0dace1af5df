// Pictures of buttons held down on the app's screens: a press is seen, and
// a row's pressed background covers the row without hiding its title.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "kit/ui/Window.h"
#include "src/user/UserButton.h"
#include "src/user/UserView.h"
#include "tests/src/app/DiscoverTabTest.h"
#include "tests/src/app/UserTabTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace client {
namespace {

using testsupport::Rgb;

kit::ImagePtr pressPicture(kit::testing::Driver& driver, const std::string& name) {
    driver.settle();
    auto shot = kit::render::renderWindow(*driver.window(), 2);
    if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && shot) {
        kit::render::writePng(*shot, std::string(dir) + "/" + name);
    }
    return shot;
}

// Points of a part of two pictures that differ.
int pointsChanged(const kit::Image& a, const kit::Image& b, const kit::Rect& r) {
    int n = 0;
    for (double y = r.y; y < r.maxY(); y += 0.5) {
        for (double x = r.x; x < r.maxX(); x += 0.5) {
            if (!testsupport::nearRgb(testsupport::pixelAt(a, {x, y}), testsupport::pixelAt(b, {x, y}), 8)) ++n;
        }
    }
    return n;
}

kit::Rect frameOnWindow(const kit::View& v) {
    const kit::Point o = v.convertPoint({0, 0}, nullptr);
    return {o.x, o.y, v.bounds().width, v.bounds().height};
}

class SignInPressPicture : public testsupport::DiscoverTabTest {
protected:
    void SetUp() override {
        DiscoverTabTest::SetUp();
        useAssets();
    }
};

TEST_F(SignInPressPicture, HeldSignInDimsItsTitleAndTheLiftPutsItBack) {
    signIn("10086");
    openTab();
    driver->advance(1);
    auto button = driver->find(kit::testing::Query::text("签到"));
    ASSERT_TRUE(button);
    const kit::Rect box = frameOnWindow(*button);
    auto before = pressPicture(*driver, "sign_in_button.png");
    ASSERT_TRUE(driver->touchDown(button)) << driver->lastError();
    auto held = pressPicture(*driver, "sign_in_button_held.png");
    EXPECT_GT(pointsChanged(*before, *held, box), 10) << "a held 签到 looks held";
    EXPECT_EQ(pointsChanged(*before, *held, {0, 0, 375, box.y - 2}), 0) << "nothing above it changes";
    ASSERT_TRUE(driver->cancelTouch());
    EXPECT_EQ(pointsChanged(*before, *pressPicture(*driver, "sign_in_button_let_go.png"), box), 0);
}

using user_tab_test::UserTabTest;

class UserRowPressPicture : public UserTabTest {
protected:
    void SetUp() override {
        UserTabTest::SetUp();
        useAssets();
    }
};

TEST_F(UserRowPressPicture, AHeldRowIsGreyBehindItsTitle) {
    signInBeforeLaunch();
    openUserTab();
    auto row = tab()->_userView->messageButton;
    ASSERT_TRUE(row);
    const kit::Rect box = frameOnWindow(*row);
    const kit::Rect title = frameOnWindow(*row->titleLabel());
    auto before = pressPicture(*driver, "user_row.png");
    ASSERT_TRUE(driver->touchDown(std::static_pointer_cast<kit::View>(row))) << driver->lastError();
    auto held = pressPicture(*driver, "user_row_held.png");
    // An empty stretch of the row, right of its title, turns grey.
    const kit::Point plain{title.maxX() + 20, box.y + box.height / 2};
    ASSERT_LT(plain.x, box.maxX() - 30);
    const Rgb grey = testsupport::pixelAt(*held, plain);
    EXPECT_TRUE(testsupport::nearRgb(grey, Rgb{217, 217, 217}, 6)) << grey.r << "," << grey.g << "," << grey.b;
    // No orange is laid over the row (its own icon stays as it was), and its
    // title 消息 still shows dark.
    const Rgb orange{255, 132, 0};
    EXPECT_LE(testsupport::countLike(*held, box, orange, 40), testsupport::countLike(*before, box, orange, 40));
    EXPECT_GT(testsupport::countLike(*held, title, Rgb{51, 51, 51}, 40), 10);
    ASSERT_TRUE(driver->cancelTouch());
    EXPECT_EQ(pointsChanged(*before, *pressPicture(*driver, "user_row_let_go.png"), box), 0);
}

}  // namespace
}  // namespace client
