/*
 * Builds the main interface through the delegate's factory, without a launch, and checks the rules
 * its containers keep. The tab bar's look is compared item by item; pushes through a tab's
 * navigation controller must hide the bar and animate; questions about orientation must travel
 * from the tab controller to the top screen of the selected tab. The user tab is the exception,
 * since its stack gives the platform's own answers.
 */
#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/Label.h"
#include "kit/ui/TabBarItem.h"
#include "src/app/AppDelegate.h"
#include "src/app/BaseNavigationController.h"
#include "src/app/BaseTabBarController.h"
#include "src/app/UserNavigationViewController.h"
#include "src/ui/BaseViewController.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using testsupport::UiTest;

// Allows more than portrait, so an answer that came from this screen can be told from the one the
// tabs give at the start.
class LandscapeScreen : public BaseViewController {
public:
    unsigned supportedOrientations() const override { return kit::Orientation::AllButUpsideDown; }
};

class TabBarControllerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tabs = AppDelegate::makeMainInterface();
        driver = std::make_unique<kit::testing::Driver>(tabs);
    }
    void TearDown() override {
        driver.reset();
        UiTest::TearDown();
    }
    // Gives null when the tab's controller is of another class. The index is not checked, so it
    // has to be that of an existing tab.
    std::shared_ptr<BaseNavigationController> nav(int index) const {
        return std::dynamic_pointer_cast<BaseNavigationController>(tabs->viewControllers()[std::size_t(index)]);
    }
    std::shared_ptr<BaseTabBarController> tabs;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(TabBarControllerTest, FourTabsWithTheirImagesAndOneThinTopLine) {
    const char* expected[][2] = {{"tab_news_normal", "tab_news_highlight"},
                                 {"tab_discover_normal", "tab_discover_click"},
                                 {"tab_car_normal", "tab_car_highlight"},
                                 {"tab_user_normal", "tab_user_highlight"}};
    auto bar = tabs->tabBar();
    // An ASSERT, because the loop below indexes four items and would read past the end of a
    // shorter list.
    ASSERT_EQ(bar->items().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bar->items()[i]->image()->name(), expected[i][0]);
        EXPECT_EQ(bar->items()[i]->selectedImage()->name(), expected[i][1]);
        EXPECT_EQ(bar->items()[i]->selectedTitleAttributes.color, kit::Color::rgb(51, 51, 51));
        EXPECT_EQ(bar->items()[i]->normalTitleAttributes.font, kit::Font::system(12));
    }
    EXPECT_EQ(bar->style.backgroundImage->name(), "tab_bg");
    EXPECT_EQ(bar->style.tintColor, kit::Color::white());
    // The line is found by its position, so it has to stay the first subview of the bar.
    auto line = std::dynamic_pointer_cast<kit::Label>(bar->subviews().front());
    ASSERT_NE(line, nullptr);
    EXPECT_DOUBLE_EQ(line->frame().height, BaseTabBarController::kTopLineHeight);
    EXPECT_EQ(line->backgroundColor, kit::Color::rgb(230, 230, 230));
    EXPECT_NE(std::dynamic_pointer_cast<UserNavigationViewController>(tabs->viewControllers()[3]), nullptr);
    EXPECT_EQ(nav(0)->navigationBar()->style.barTintColor, kit::Color::rgb(4, 19, 27));
    EXPECT_TRUE(driver->sees("资讯") && driver->sees("发现") && driver->sees("选车") && driver->sees("我的"));
}

TEST_F(TabBarControllerTest, PushedScreensHideTheTabBarAndPushesAreAlwaysAnimated) {
    auto news = nav(0);
    // The root screen must not carry the flag, or the tab would start without its bar.
    EXPECT_FALSE(news->viewControllers().front()->hidesBottomBarWhenPushed);

    auto first = std::make_shared<BaseViewController>();
    // The push asks for no animation and gets one anyway, which the check on the appearance below
    // relies on.
    news->pushViewController(first, false);
    EXPECT_TRUE(first->hidesBottomBarWhenPushed);
    EXPECT_TRUE(tabs->tabBar()->hidden);
    // Animated all the same: the new screen has not finished appearing yet.
    EXPECT_NE(first->appearance(), kit::ViewController::Appearance::Appeared);
    driver->advance(kit::ViewController::transitionDuration);
    EXPECT_EQ(first->appearance(), kit::ViewController::Appearance::Appeared);

    // A push through the platform class gets the same rule.
    auto second = std::make_shared<BaseViewController>();
    // The call goes through a reference to the base class, as from code that knows only the
    // platform type, so the rule must not depend on the caller seeing BaseNavigationController.
    static_cast<kit::NavigationController&>(*news).pushViewController(second, false);
    EXPECT_TRUE(second->hidesBottomBarWhenPushed);
    EXPECT_TRUE(tabs->tabBar()->hidden);

    // Popping back to the root, which does not hide the bar, has to bring the bar back.
    news->popToRootViewController(false);
    driver->settle();
    EXPECT_FALSE(tabs->tabBar()->hidden);

    // The first controller of an empty stack keeps its own setting.
    auto empty = std::make_shared<BaseNavigationController>();
    auto rootScreen = std::make_shared<BaseViewController>();
    empty->pushViewController(rootScreen, false);
    EXPECT_FALSE(rootScreen->hidesBottomBarWhenPushed);
}

TEST_F(TabBarControllerTest, TheOrientationQuestionGoesToTheTopScreenOfTheSelectedTab) {
    EXPECT_EQ(tabs->supportedOrientations(), kit::Orientation::Portrait);
    EXPECT_FALSE(tabs->shouldAutorotate());
    nav(0)->pushViewController(std::make_shared<LandscapeScreen>(), true);
    // Asked straight after an animated push, with no time advanced: the pushed screen decides as
    // soon as it is on the stack.
    EXPECT_EQ(tabs->supportedOrientations(), kit::Orientation::AllButUpsideDown);

    // The user tab's stack keeps the platform's answers.
    tabs->setSelectedIndex(3);
    auto user = tabs->viewControllers()[3];
    // The qualified call skips any override and runs the platform's own implementation, so the tab
    // controller's answer is compared with the plain default.
    EXPECT_EQ(tabs->supportedOrientations(), user->kit::ViewController::supportedOrientations());
    EXPECT_TRUE(tabs->shouldAutorotate());
}

}  // namespace
}  // namespace client
