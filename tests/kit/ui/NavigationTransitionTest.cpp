// Pushes and pops that the navigation controller's delegate animates, and a
// gesture's hold on them: finished, the change stands; cancelled, it is undone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PercentDrivenInteractiveTransition.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

// Writes to a log shared between screens, so a test can assert the order of events across two of
// them. Only the completed appearance calls are logged, which is why an empty log means no change
// has ended yet.
class Screen : public ViewController {
public:
    explicit Screen(std::shared_ptr<std::vector<std::string>> log, std::string name)
        : log_(std::move(log)), name_(std::move(name)) {}
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

private:
    std::shared_ptr<std::vector<std::string>> log_;
    std::string name_;
};

// Slides the incoming view in from the left over a second, evenly, then completes.
class Slide : public ViewControllerAnimatedTransitioning {
public:
    // Must agree with the 1 second given to View::animate below, since the tests advance the clock
    // by that length.
    double transitionDuration(const TransitionContextPtr&) const override { return 1; }
    // Places the incoming view one width to the left before adding it, so that the animation has a
    // start to leave from. The completion reads the cancelled flag when the animation ends, not
    // when it starts, so a cancel made by the finger in between is what completeTransition hears.
    // Without that call the transition would not be reported as over.
    void animateTransition(const TransitionContextPtr& context) override {
        auto to = context->viewForKey(TransitionKey::To);
        auto container = context->containerView();
        const Rect bounds = container->bounds();
        to->setFrame(bounds.offsetBy(-bounds.width, 0));
        container->addSubview(to);
        ++runs;
        View::animate(
            1, 0, AnimationOption::CurveLinear, [to, bounds] { to->setFrame(bounds); },
            [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
    }
    // Counts animations started, cancelled ones included.
    int runs = 0;
};

// Hands out the same slide and the same finger for every transition, so the run count adds up
// across a test and the test can steer whichever transition is under way.
class Steering : public NavigationControllerDelegate {
public:
    std::shared_ptr<Slide> slide = std::make_shared<Slide>();
    std::shared_ptr<PercentDrivenInteractiveTransition> finger = std::make_shared<PercentDrivenInteractiveTransition>();
    bool interactive = false;
    NavigationOperation last = NavigationOperation::None;
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController&, NavigationOperation op, ViewController&, ViewController&) override {
        last = op;
        return slide;
    }
    std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
        NavigationController&, ViewControllerAnimatedTransitioning&) override {
        // Null leaves the animation to the clock; the finger takes hold of it only when a test has
        // set the flag.
        return interactive ? finger : nullptr;
    }
};

class NavigationTransitionTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        log = std::make_shared<std::vector<std::string>>();
        root = std::make_shared<Screen>(log, "root");
        top = std::make_shared<Screen>(log, "top");
        nav = std::make_shared<NavigationController>(root);
        window = std::make_shared<Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        steering = std::make_shared<Steering>();
        nav->delegate = steering;
        // Lets the work due at once run, so that the root's own first appearance is logged before
        // the log is cleared and each test starts from an empty one.
        RunLoop::main().advance(0);
        log->clear();
    }
    std::shared_ptr<std::vector<std::string>> log;
    std::shared_ptr<Screen> root;
    std::shared_ptr<Screen> top;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<Window> window;
    std::shared_ptr<Steering> steering;
};

TEST_F(NavigationTransitionTest, TheDelegatesAnimationRunsOnTheClock) {
    nav->pushViewController(top, true);
    EXPECT_EQ(steering->last, NavigationOperation::Push);
    EXPECT_EQ(steering->slide->runs, 1);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(root->view()->superview(), nav->view()) << "the outgoing view stays until the end";
    RunLoop::main().advance(1);
    EXPECT_EQ(*log, (std::vector<std::string>{"root.didDisappear", "top.didAppear"}));
    EXPECT_FALSE(root->view()->superview());
    EXPECT_EQ(top->view()->superview(), nav->view());

    // Without animation the delegate is not asked.
    nav->popViewController(false);
    EXPECT_EQ(steering->slide->runs, 1);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(NavigationTransitionTest, AFingerFinishesOrUndoesAPop) {
    nav->pushViewController(top, true);
    RunLoop::main().advance(1);
    log->clear();
    steering->interactive = true;

    // The incoming view follows the finger and stands still on the clock.
    nav->popViewController(true);
    EXPECT_TRUE(steering->finger->isDriving());
    EXPECT_EQ(steering->slide->runs, 2);
    const double w = nav->view()->bounds().width;
    // The frame starts at x = -w, so its centre is at -w + w / 2. The presentation is read because
    // it holds what is shown in mid-animation, while the frame holds the value being animated to.
    EXPECT_DOUBLE_EQ(root->view()->presentation().center.x, -w / 2);
    steering->finger->updateInteractiveTransition(0.3);
    // The linear curve makes the fraction of the way equal to the finger's percentage: with w =
    // 320, the centre is at -160 + 96 = -64.
    EXPECT_DOUBLE_EQ(root->view()->presentation().center.x, -w / 2 + 0.3 * w);
    // Five times the slide's duration, so a clock that still drove the animation would have
    // finished it.
    RunLoop::main().advance(5);
    EXPECT_DOUBLE_EQ(root->view()->presentation().center.x, -w / 2 + 0.3 * w);
    EXPECT_TRUE(log->empty());

    // Let go back: the view slides back out over the 0.3 s it ran, then the pop is undone.
    steering->finger->cancelInteractiveTransition();
    // The frame goes back to its start at once on cancel; only the presentation still travels.
    EXPECT_EQ(root->view()->frame().x, -w);
    RunLoop::main().advance(0.15);
    // Half of the 0.3 s has been played back, leaving 0.3 - 0.15 = 0.15 of the width covered.
    EXPECT_NEAR(root->view()->presentation().center.x, -w / 2 + 0.15 * w, 1e-3);
    // Brings the total to 0.35 s, just past the 0.3 s that the way back takes.
    RunLoop::main().advance(0.2);
    EXPECT_EQ(nav->topViewController(), top);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(top->view()->superview(), nav->view());
    EXPECT_FALSE(root->view()->superview());
    EXPECT_EQ(top->appearance(), ViewController::Appearance::Appeared);

    // Let go forward: the animation runs from there and the pop stands.
    nav->popViewController(true);
    // Past the end on purpose: the progress is clamped to 1.
    steering->finger->updateInteractiveTransition(1.7);
    EXPECT_DOUBLE_EQ(steering->finger->percentComplete(), 1);
    steering->finger->finishInteractiveTransition();
    // The push, the cancelled pop and this pop each started the slide once.
    EXPECT_EQ(steering->slide->runs, 3);
    RunLoop::main().advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared);
    // Only the last entry is compared, because the log has not been cleared since before the
    // cancelled pop.
    EXPECT_EQ(log->back(), "root.didAppear");
}

TEST_F(NavigationTransitionTest, AnEdgePanBeginsOnlyAtTheEdge) {
    auto pan = std::make_shared<ScreenEdgePanGestureRecognizer>();
    int began = 0;
    // Counts only the Began state, so the later states of the same drag do not add to it.
    pan->addTarget(nullptr, [&](GestureRecognizer& g) { began += g.state() == GestureRecognizer::State::Began; });
    root->view()->addGestureRecognizer(pan);
    // Both drags move 50 points to the right and differ only in where they start: x = 100 is
    // refused, x = 5 is accepted.
    EXPECT_FALSE(pan->dragFromEdge({100, 300}, {50, 0}));
    EXPECT_TRUE(pan->dragFromEdge({5, 300}, {50, 0}));
    EXPECT_EQ(began, 1);
}

}  // namespace
}  // namespace kit
