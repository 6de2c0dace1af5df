/*
 * Follows screens through a navigation controller and a window: push, pop, modal presentation,
 * dismissal and a root swap. Pages write their callbacks into one shared journal, so a test can
 * compare the order across screens as well as within one. Transitions without animation finish
 * inside the call, while animated ones finish when the test advances the main run loop. Weak
 * pointers show whether a screen is released, which works only once the test has dropped its own
 * strong references.
 */
#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

// Writes every callback into a shared journal.
class Page : public ViewController {
public:
    Page(std::string name, std::shared_ptr<std::vector<std::string>> log) : name_(std::move(name)), log_(std::move(log)) {}
    std::string_view className() const override { return "Page"; }
    void viewDidLoad() override {
        note("load");
        // A button whose action refers back to the screen: it must not keep it alive.
        auto b = std::make_shared<Button>();
        b->setTitle("more");
        // The page holds its view, the view holds the button, and the button holds this action.
        // Capturing a shared pointer to the page here would close a cycle, and the expiry checks
        // on popped pages would fail.
        b->addTarget(this, ControlEvent::TouchUpInside, [this] { note("tap"); });
        view()->addSubview(b);
    }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    void note(const std::string& what) { log_->push_back(name_ + "." + what); }
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

// Showing the window in SetUp already loads the root and makes it appear, so the journal starts
// with three entries. Tests that look only at later steps call take() first to drop them.
class NavigationTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        log = std::make_shared<std::vector<std::string>>();
        root = std::make_shared<Page>("root", log);
        nav = std::make_shared<NavigationController>(root);
        window = std::make_shared<Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // Empties the journal as it reads it, so each call returns just what happened since the one
    // before.
    std::vector<std::string> take() {
        auto out = *log;
        log->clear();
        return out;
    }
    std::shared_ptr<std::vector<std::string>> log;
    std::shared_ptr<Page> root;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<Window> window;
};

TEST_F(NavigationTest, PushAndPopCallAppearanceInOrderAndReleaseThePoppedScreen) {
    EXPECT_EQ(take(), (std::vector<std::string>{"root.load", "root.willAppear", "root.didAppear"}));

    std::weak_ptr<Page> weakDetail;
    {
        // The inner scope ends the test's own hold on the page, leaving the navigation stack to
        // keep it alive.
        auto detail = std::make_shared<Page>("detail", log);
        weakDetail = detail;
        nav->pushViewController(detail, false);
    }
    // Both "will" callbacks come before both "did" callbacks, and in each pair the screen that
    // leaves goes first. The pop below keeps the same order with the roles swapped.
    EXPECT_EQ(take(), (std::vector<std::string>{"detail.load", "root.willDisappear", "detail.willAppear",
                                                "root.didDisappear", "detail.didAppear"}));
    EXPECT_EQ(nav->topViewController(), weakDetail.lock());
    EXPECT_EQ(weakDetail.lock()->navigationController(), nav);
    EXPECT_TRUE(weakDetail.lock()->view()->window() == window);
    EXPECT_EQ(root->view()->window(), nullptr);  // covered screens leave the window

    // The view is watched apart from its page, since a superview could keep it alive after the
    // page is gone.
    std::weak_ptr<View> weakView = weakDetail.lock()->view();
    nav->popViewController(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"detail.willDisappear", "root.willAppear", "detail.didDisappear",
                                                "root.didAppear"}));
    EXPECT_TRUE(weakDetail.expired());
    EXPECT_TRUE(weakView.expired());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, AnimatedPushFinishesWhenTheClockPassesTheTransition) {
    take();
    auto detail = std::make_shared<Page>("detail", log);
    nav->pushViewController(detail, true);
    // Loading and the "will" callbacks happen within the push itself; the "did" callbacks wait for
    // the clock.
    EXPECT_EQ(take(), (std::vector<std::string>{"detail.load", "root.willDisappear", "detail.willAppear"}));
    RunLoop::main().advance(ViewController::transitionDuration);
    EXPECT_EQ(take(), (std::vector<std::string>{"root.didDisappear", "detail.didAppear"}));

    std::weak_ptr<Page> weakDetail = detail;
    // Without this the test's own pointer would keep the page alive and the expiry check after the
    // pop could not pass.
    detail.reset();
    // The bar's back button pops.
    ASSERT_NE(nav->navigationBar(), nullptr);
    // The bar is laid out before its back button is looked up and tapped.
    window->layoutIfNeeded();
    ASSERT_NE(nav->navigationBar()->backButton(), nullptr);
    EXPECT_TRUE(nav->navigationBar()->backButton()->userTap());
    EXPECT_FALSE(weakDetail.expired());  // still leaving
    RunLoop::main().advance(ViewController::transitionDuration);
    EXPECT_TRUE(weakDetail.expired());
    EXPECT_EQ(take(), (std::vector<std::string>{"detail.willDisappear", "root.willAppear", "detail.didDisappear",
                                                "root.didAppear"}));
}

TEST_F(NavigationTest, PopToRootSkipsTheMiddleAndReleasesEveryPoppedScreen) {
    auto a = std::make_shared<Page>("a", log);
    auto b = std::make_shared<Page>("b", log);
    nav->pushViewController(a, false);
    nav->pushViewController(b, false);
    std::weak_ptr<Page> wa = a, wb = b;
    a.reset();
    b.reset();
    take();
    // The returned list owns both popped pages, so it must be cleared before the weak pointers can
    // expire.
    auto popped = nav->popToRootViewController(false);
    EXPECT_EQ(popped.size(), 2u);
    popped.clear();
    // Page "a" has no entries: it was covered when "b" was pushed, so it does not disappear a
    // second time.
    EXPECT_EQ(take(), (std::vector<std::string>{"b.willDisappear", "root.willAppear", "b.didDisappear",
                                                "root.didAppear"}));
    EXPECT_TRUE(wa.expired());
    EXPECT_TRUE(wb.expired());
}

TEST_F(NavigationTest, PresentedScreenCoversAndDismissReleasesIt) {
    take();
    std::weak_ptr<Page> weakModal;
    bool presented = false, dismissed = false;
    {
        auto modal = std::make_shared<Page>("modal", log);
        weakModal = modal;
        EXPECT_TRUE(root->presentViewController(modal, true, [&] { presented = true; }));
    }
    // The completion must wait for the transition, although the call has already accepted the
    // presentation.
    EXPECT_FALSE(presented);
    RunLoop::main().advance(ViewController::transitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (std::vector<std::string>{"modal.load", "root.willDisappear", "modal.willAppear",
                                                "root.didDisappear", "modal.didAppear"}));
    // The root asked for the presentation, but the navigation controller around it becomes the
    // presenter, and the two point at each other. The appearance callbacks above still reached the
    // root page.
    EXPECT_EQ(nav->presentedViewController(), weakModal.lock());
    EXPECT_EQ(weakModal.lock()->presentingViewController(), nav);
    EXPECT_EQ(window->visibleViewController(), weakModal.lock());
    // A second presentation from the same context is refused.
    EXPECT_FALSE(root->presentViewController(std::make_shared<Page>("other", log), false));

    // The locked pointer lasts until the end of this statement, so the modal outlives its own
    // dismissal and is released right after. Without animation the completion has run by the time
    // the call returns.
    weakModal.lock()->dismissViewController(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(weakModal.expired());
    EXPECT_EQ(take(), (std::vector<std::string>{"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                                                "root.didAppear"}));
    EXPECT_EQ(nav->view()->window(), window);
}

TEST_F(NavigationTest, DismissingASettledStackOfPresentationsShowsTheRootAgain) {
    // Each presentation ends before the next begins, as when a person reads
    // every screen: each one takes the screen under it out of the window.
    std::vector<std::shared_ptr<Page>> stack;
    // Moves up one screen per round: the navigation controller presents "login", "login" presents
    // "phone", and "phone" presents "profile".
    std::shared_ptr<ViewController> under = nav;
    for (const char* name : {"login", "phone", "profile"}) {
        auto page = std::make_shared<Page>(name, log);
        ASSERT_TRUE(under->presentViewController(page, true));
        RunLoop::main().advance(ViewController::transitionDuration);
        stack.push_back(page);
        under = page;
    }
    // The dismissal has to start with the navigation controller's view out of the window, or the
    // check that it comes back would prove nothing.
    ASSERT_EQ(nav->view()->window(), nullptr);
    take();

    // The profile step closes everything from the screen under the login.
    nav->dismissViewController(true);
    // One transition's time is enough for all three screens to go, not one for each.
    RunLoop::main().advance(ViewController::transitionDuration);
    EXPECT_EQ(nav->view()->window(), window);
    EXPECT_EQ(window->visibleViewController(), root);
    // The stack still owns the pages, so they can be asked about their views after the dismissal.
    for (auto& page : stack) EXPECT_EQ(page->view()->window(), nullptr);
    // Only the last entry is checked; the order in which the closing screens report is left open.
    EXPECT_EQ(take().back(), "root.didAppear");
}

TEST_F(NavigationTest, CrossDissolveSwapsTheRootAndCompletesOnTheClock) {
    auto next = std::make_shared<Page>("next", log);
    bool done = false;
    std::weak_ptr<NavigationController> oldRoot = nav;
    window->transitionToRootViewController(next, 0.5, [&] { done = true; });
    // With the test's pointers gone, the old controller must expire before the clock moves: the
    // window lets go of it at the swap, not when the dissolve ends.
    nav.reset();
    root.reset();
    EXPECT_EQ(window->rootViewController(), next);
    EXPECT_EQ(window->layer().animationKeys(), (std::vector<std::string>{"transition"}));
    EXPECT_TRUE(oldRoot.expired());
    // Stops just short of the 0.5 seconds, then adds the last 0.01, so the completion can run
    // neither early nor late.
    RunLoop::main().advance(0.49);
    EXPECT_FALSE(done);
    RunLoop::main().advance(0.01);
    EXPECT_TRUE(done);
    EXPECT_TRUE(window->layer().animationKeys().empty());
}

}  // namespace
}  // namespace kit
