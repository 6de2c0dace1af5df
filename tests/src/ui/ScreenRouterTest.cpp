/*
 * Checks how a string target becomes a screen: pushing goes through registered factories, and a
 * target without one gives a placeholder that keeps the target's name. The first test pushes the
 * same target before and after registering it, so the order of those steps is the test itself. The
 * second follows a presented screen into its navigation stack.
 */
#include "src/ui/ScreenRouter.h"

#include <gtest/gtest.h>

#include "kit/ui/Window.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

class ScreenRouterTest : public testsupport::BlankScreenTest {};

class MadeScreen : public kit::ViewController {
public:
    explicit MadeScreen(kit::Value data) : data(std::move(data)) {}
    kit::Value data;
};

TEST_F(ScreenRouterTest, ARegisteredTargetOpensItsScreenAndAnUnknownOneAPlaceholder) {
    auto nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
    driver->window()->setRootViewController(nav);

    // Needs "made" to have no factory yet: with one registered, the top screen would be a
    // MadeScreen and the cast to RoutedScreen would fail.
    ScreenRouter::push(*nav, "made", "标题", kit::Value{{"id", 7}});
    auto placeholder = std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->target, "made");
    driver->settle();
    EXPECT_TRUE(driver->find(kit::testing::Query::text("标题")));

    ScreenRouter::registerScreen("made", [](const kit::Value& data) { return std::make_shared<MadeScreen>(data); });
    EXPECT_TRUE(ScreenRouter::hasScreen("made"));
    ScreenRouter::push(*nav, "made", "标题", kit::Value{{"id", 8}});
    auto made = std::dynamic_pointer_cast<MadeScreen>(nav->topViewController());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->data["id"].intValue(), 8);
}

TEST_F(ScreenRouterTest, PresentingWrapsTheScreenInANavigationStack) {
    ScreenRouter::registerScreen("made", [](const kit::Value& data) { return std::make_shared<MadeScreen>(data); });
    auto root = driver->window()->rootViewController();
    // present returns the inner screen, not the stack around it, so the two are compared through
    // topViewController below.
    auto screen = ScreenRouter::present(*root, "made", "", kit::Value::dict());
    driver->settle();
    auto presented = std::dynamic_pointer_cast<kit::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->topViewController(), screen);
}

}  // namespace
}  // namespace client
