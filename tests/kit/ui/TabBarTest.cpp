/*
 * Puts a tab bar controller with three tabs into a shown window, the middle tab wrapped in a
 * navigation controller, and switches tabs as a person would. Results are read from the selected
 * index, from counters the tab screens keep, and from the titles a delegate collects. That
 * delegate refuses the third tab, so the tests switch between the first two. Changes to badges and
 * animated pops show after a layout pass or a turn of the run loop, so the tests run one before
 * they look. The last test hangs counting views into a tab to follow when they enter and leave the
 * window.
 */
#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

// A screen that counts its appearances, so a test can tell one switch from a repeated one.
class Tab : public ViewController {
public:
    explicit Tab(std::string t) { setTitle(std::move(t)); }
    void viewDidAppear(bool) override { ++appeared; }
    void viewDidDisappear(bool) override { ++disappeared; }
    int appeared = 0;
    int disappeared = 0;
};

class Gate : public TabBarControllerDelegate {
public:
    // Compares addresses, so the refusal follows the controller in third place whatever its title.
    // There must be at least three controllers.
    bool shouldSelectViewController(TabBarController& t, ViewController& vc) override {
        return &vc != t.viewControllers()[2].get();  // the locked tab
    }
    void didSelectViewController(TabBarController&, ViewController& vc) override {
        selected.push_back(vc.tabBarItem()->title());
    }
    std::vector<std::string> selected;
};

class TabBarTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        news = std::make_shared<Tab>("资讯");
        car = std::make_shared<Tab>("车库");
        me = std::make_shared<Tab>("我的");
        carNav = std::make_shared<NavigationController>(car);
        // The tab bar deals with the navigation controller, not with car inside it, so the item
        // with the title and both images is set there.
        carNav->setTabBarItem(std::make_shared<TabBarItem>("车库", Image::named("tab_car"), Image::named("tab_car_sel")));
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({news, carNav, me});
        gate = std::make_shared<Gate>();
        tabs->delegate = gate;
        window = std::make_shared<Window>();
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Tab> news, car, me;
    std::shared_ptr<NavigationController> carNav;
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<Gate> gate;
    std::shared_ptr<Window> window;
};

TEST_F(TabBarTest, TapsSelectAsTheDelegateAllows) {
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // Showing the window in SetUp already made the first tab appear once.
    EXPECT_EQ(news->appeared, 1);
    auto& buttons = tabs->tabBar()->buttons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[1]->visibleText(), "车库");

    EXPECT_TRUE(buttons[1]->userTap());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(tabs->selectedViewController(), carNav);
    EXPECT_EQ(news->disappeared, 1);
    EXPECT_EQ(car->appeared, 1);
    EXPECT_TRUE(buttons[1]->isSelected());
    // The selected tab shows its second image. The news tab was given a title and no images, so
    // its image stays null.
    EXPECT_EQ(buttons[1]->imageView()->image->name(), "tab_car_sel");
    EXPECT_EQ(buttons[0]->imageView()->image, nullptr);

    EXPECT_FALSE(tabs->userSelectTab(2));  // refused
    EXPECT_EQ(tabs->selectedIndex(), 1);
    // Just the tap on the second tab is reported: neither the first selection at start nor the
    // refused tab reaches didSelect.
    EXPECT_EQ(gate->selected, (std::vector<std::string>{"车库"}));
    // car sits inside carNav and still finds the tab bar controller through it.
    EXPECT_EQ(car->tabBarController(), tabs);
}

TEST_F(TabBarTest, BadgeShowsOnItsTabAndHidesWhenCleared) {
    me->tabBarItem()->setBadgeValue("3");
    window->layoutIfNeeded();
    auto badge = tabs->tabBar()->buttons()[2]->badgeLabel();
    EXPECT_FALSE(badge->hidden);
    EXPECT_EQ(badge->text(), "3");
    // No value hides the badge, while an empty string, set further down, shows it without text.
    me->tabBarItem()->setBadgeValue(std::nullopt);
    window->layoutIfNeeded();
    EXPECT_TRUE(badge->hidden);
    // An empty badge is a dot.
    me->tabBarItem()->setBadgeValue("");
    // Lets pending work run without moving time on. Here the run loop, not a direct layout call,
    // brings the badge up to date.
    RunLoop::main().advance(0);
    EXPECT_FALSE(badge->hidden);
    EXPECT_EQ(badge->text(), "");
}

TEST_F(TabBarTest, TappingTheSelectedNavigationTabPopsToItsRootAndHidesBarForPushedScreens) {
    tabs->userSelectTab(1);
    auto detail = std::make_shared<Tab>("详情");
    detail->hidesBottomBarWhenPushed = true;
    carNav->pushViewController(detail, false);
    EXPECT_TRUE(tabs->tabBar()->hidden);
    // With the test's own pointer dropped, the navigation controller is what keeps the screen
    // alive, so an expired weak pointer shows that the pop let go of it.
    std::weak_ptr<Tab> weak = detail;
    detail.reset();

    EXPECT_TRUE(tabs->userSelectTab(1));
    // The pop is animated, so the screen is released and the bar returns once the transition's
    // time has passed.
    RunLoop::main().advance(ViewController::transitionDuration);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(carNav->topViewController(), car);
    EXPECT_FALSE(tabs->tabBar()->hidden);
}

// Views that count what they hear of windows.
class Listener : public View {
public:
    // Counts leaving as well as entering. On leaving, window() is null, which inWindow records.
    void didMoveToWindow() override {
        ++told;
        inWindow = window() != nullptr;
    }
    int told = 0;
    bool inWindow = false;
};

TEST_F(TabBarTest, OnlyViewsWhoseWindowChangesHearOfIt) {
    // A tree built off screen hears nothing, however it grows.
    auto root = std::make_shared<Listener>();
    auto child = std::make_shared<Listener>();
    auto leaf = std::make_shared<Listener>();
    child->addSubview(leaf);
    root->addSubview(child);
    EXPECT_EQ(root->told + child->told + leaf->told, 0);
    car->view()->addSubview(root);
    EXPECT_EQ(leaf->told, 0);  // the tab is not shown

    // Shown with its tab: each view once; moved within the window: nothing.
    ASSERT_TRUE(tabs->userSelectTab(1));
    EXPECT_EQ(root->told, 1);
    EXPECT_EQ(leaf->told, 1);
    EXPECT_TRUE(leaf->inWindow);
    // The leaf moves from child to root, then child from root to the tab's view. Both stay in the
    // same window, so the counts hold at 1.
    root->addSubview(leaf);
    car->view()->insertSubview(child, 0);
    EXPECT_EQ(leaf->told, 1);
    EXPECT_EQ(child->told, 1);

    // Another tab: the tree leaves the window once; taken out of it off screen, nothing more.
    ASSERT_TRUE(tabs->userSelectTab(0));
    // Once on entering and once on leaving.
    EXPECT_EQ(leaf->told, 2);
    EXPECT_FALSE(leaf->inWindow);
    leaf->removeFromSuperview();
    EXPECT_EQ(leaf->told, 2);
    // Straight into the window: told again.
    window->addSubview(leaf);
    EXPECT_EQ(leaf->told, 3);
    EXPECT_TRUE(leaf->inWindow);
}

}  // namespace
}  // namespace kit
