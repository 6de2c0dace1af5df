#pragma once
// A screen's controller.  Its view is built on first access (view() calls
// loadView() then viewDidLoad()), so constructors stay free of
// shared_from_this.  Containers (navigation and tab bar controllers) and
// modal presentation drive the appearance callbacks; an animated transition
// calls the did- callbacks and its completion when the clock passes its end.
//
// Controllers live in std::shared_ptr.  A parent holds its children and a
// presenter holds what it presents; the back-references (parent, presenter)
// are non-owning pointers cleared when the owner lets go or is destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/InterfaceStyle.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/View.h"

namespace kit {

class NavigationController;
class TabBarController;
class TabBarItem;

enum class ModalPresentationStyle { FullScreen, OverFullScreen, OverCurrentContext, Custom };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve };

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    // Seconds an animated push, pop, presentation or dismissal takes.
    static constexpr double transitionDuration = 0.35;

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    virtual std::string_view className() const { return "ViewController"; }

    // ---- View ----
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
    void setView(std::shared_ptr<View> view);
    // Default: a plain white view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // The escape gesture reaching the controller of a view shown over the
    // screens (see View::accessibilityPerformEscape).
    virtual bool accessibilityPerformEscape() { return false; }
    Appearance appearance() const { return appearance_; }

    // ---- Title and bar items ----
    const std::string& title() const { return title_; }
    // Also the title of the navigation item and of the tab bar item.
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    const std::shared_ptr<TabBarItem>& tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed = false;
    bool automaticallyAdjustsScrollViewInsets = true;
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;

    // ---- Containment ----
    std::shared_ptr<ViewController> parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    // The nearest navigation (tab bar) controller among the ancestors.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // ---- Modal presentation ----
    // Presents over the screen (from the top-most ancestor, as the platform
    // does).  An ancestor already presenting something refuses and logs.
    bool presentViewController(std::shared_ptr<ViewController> vc, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents, or this controller itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }

    // ---- Status bar and orientation ----
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual unsigned supportedOrientations() const { return Orientation::Portrait; }
    virtual bool shouldAutorotate() const { return true; }

    // ---- Appearance transitions (used by containers) ----
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // ---- Transitions on the clock ----
    // Brings every running transition (an animated push, pop, presentation
    // or dismissal) to its end at once, and what their ends start.  Every
    // push, pop, presentation, dismissal and tab switch calls it before it
    // changes anything: as on the platform, no two interleave, so the screen
    // drawn on top is the top of the stack at every moment.
    static void finishTransitions();
    // Whether a push, pop, presentation or dismissal is running now: no
    // touch acts until it ends (TapDispatch).
    static bool transitionsRunning();

protected:
    // Lists a transition now running, which `finish` ends at once; the id
    // for endTransition, when it ends by itself.
    static std::uint64_t beginTransition(std::function<void()> finish);
    static void endTransition(std::uint64_t id);
    // The children that appear and disappear with this controller (default:
    // children whose views are inside this controller's view).
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;
    // Runs fn at once, or when an animated transition ends on the clock (or
    // when the next one starts and ends it at once).
    static void afterTransition(bool animated, std::function<void()> fn);
    // The top-most ancestor (this controller when it has no parent).
    ViewController* rootAncestor();
    const ViewController* rootAncestor() const;
    // Container bookkeeping for subclasses.
    void adoptChild(const std::shared_ptr<ViewController>& child);
    void releaseChild(ViewController* child);
    void setMovingToParent(bool v) { movingToParent_ = v; }
    void setMovingFromParent(bool v) { movingFromParent_ = v; }

private:
    friend class NavigationController;
    friend class TabBarController;
    void dismissPresented(bool animated, std::function<void()> completion);

    std::shared_ptr<View> view_;
    std::string title_;
    NavigationItem navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    ViewController* presenting_ = nullptr;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<View> coveredView_;  // hidden by a full-screen presentation
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace kit
