#include "kit/ui/BackNavigation.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TapDispatch.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// Where the back button of a bar a screen draws itself lies: the bar's first
// 44 points, under the 20-point status bar.
constexpr Point kBackNavigationBarSpot{22, 42};
// A view over this share of the screen covers it; a backdrop spans this
// share of what it lies in.
constexpr double kBackNavigationCoverShare = BackNavigation::kCoverShare;
// The backdrop of what covers the screen is looked for across it, on a grid
// of this many points a side.
constexpr int kBackNavigationGrid = 5;

// One walk of the gesture over a window.
class BackNavigationWalk {
public:
    using Outcome = BackNavigation::Outcome;

    explicit BackNavigationWalk(Window& window) : window_(window) {}

    Outcome run() {
        // A screen change still under way (a dismissal, a pop) ends first,
        // as any second step ends the first, and back goes on from the
        // screen it leaves: no touch would act before.
        ViewController::finishTransitions();
        window_.layoutIfNeeded();  // the bar makes its buttons afresh when laid out
        // What covers the back button, else what covers the middle of the screen.
        const Point spot = backSpot();
        if (auto cover = coverAt(spot, true)) return close(*cover, {spot});
        const Point middle = window_.bounds().center();
        if (auto cover = coverAt(middle, false)) return close(*cover, {spot, middle});
        return leaveScreen();
    }

private:
    static double area(const Rect& r) { return std::max(0.0, r.width) * std::max(0.0, r.height); }

    // The part of `box` the view covers, as a share of it.
    static double shareOf(const View& view, const Rect& box) {
        const double whole = area(box);
        return whole > 0 ? area(view.frameInWindow().intersection(box)) / whole : 0;
    }

    bool coversScreen(const View& view) const { return shareOf(view, window_.bounds()) >= kBackNavigationCoverShare; }

    static bool inside(const View& view, const View& outer) { return &view == &outer || view.isDescendantOf(&outer); }

    // A layer of the window that shows a screen: the root's, or a presented one's.
    bool isScreen(const View& layer) const {
        auto* vc = layer.controller();
        return vc && (vc == window_.rootViewController().get() || vc->presentingViewController());
    }

    // A fill the page shows through, darkened or veiled: neither clear nor opaque.
    static bool dims(const View& view) {
        const double a = view.backgroundColor.a * view.alpha;
        return !view.hidden && a > 0 && a < 1;
    }

    // A view laid over the page dims it, itself or by a subview spanning it.
    static bool dimsThePage(const View& view) {
        if (dims(view)) return true;
        const Rect box = view.frameInWindow();
        return std::any_of(view.subviews().begin(), view.subviews().end(), [&](const auto& sub) {
            return dims(*sub) && shareOf(*sub, box) >= kBackNavigationCoverShare;
        });
    }

    // What a finger at the point would meet under the view were it not
    // there (some of the page); null when nothing.
    static std::shared_ptr<View> touchedUnder(const View& view, Point inWindow) {
        auto parent = view.superview();
        if (!parent) return nullptr;
        std::shared_ptr<View> under;
        for (const auto& sibling : parent->subviews()) {
            if (sibling.get() == &view) break;
            if (auto hit = sibling->hitTest(sibling->convertPointFrom(inWindow, nullptr))) under = hit;
        }
        return under;
    }

    // Whether the view keeps the finger from a control under it at the point.
    bool hidesControl(const View& view, Point inWindow) const {
        auto under = touchedUnder(view, inWindow);
        return under && TapDispatch::heldControl(under, &window_);
    }

    // What covers the screen where a finger lands at the point: a layer
    // over the screens that spans most of the window (a picture viewer, a
    // pop-up, an alert), or a view laid over the page that spans most of
    // the window, hides some of the page a finger would otherwise meet there
    // and dims it (a pop-up inside the page, a bar's dimming layer).  Over
    // the back button such a view need not dim: one that hides the button
    // from the finger is what a person closes first (a search laid over the
    // whole screen).  Null when the finger meets the screen itself, its
    // bars, or nothing.
    std::shared_ptr<View> coverAt(Point at, bool hidesBackButton) const {
        auto hit = window_.hitTest(at);
        if (!hit || hit.get() == &window_) return nullptr;
        std::vector<std::shared_ptr<View>> chain;  // from the window's layer down to the hit
        for (auto v = hit; v && v.get() != &window_; v = v->superview()) chain.push_back(v);
        std::reverse(chain.begin(), chain.end());
        if (chain.empty() || chain.front()->superview().get() != &window_) return nullptr;
        const auto& layer = chain.front();
        if (!isScreen(*layer)) return coversScreen(*layer) ? layer : nullptr;
        auto shown = window_.visibleViewController();
        const View* page = shown && shown->isViewLoaded() ? shown->view().get() : nullptr;
        if (!page || page->window().get() != &window_) return nullptr;  // on its way out
        for (const auto& v : chain) {
            // The screen and what holds it (containers, the window's layer).
            if (inside(*page, *v)) continue;
            if (!coversScreen(*v)) continue;
            if ((touchedUnder(*v, at) && dimsThePage(*v)) || (hidesBackButton && hidesControl(*v, at))) return v;
        }
        return nullptr;
    }

    // Points a finger may close the cover at: the given ones first, then
    // across the cover, top row first; none where the keys are.
    std::vector<Point> closingSpots(const View& cover, std::initializer_list<Point> first) const {
        std::vector<Point> spots(first);
        const Rect box = cover.frameInWindow().intersection(window_.bounds());
        for (int row = 0; row < kBackNavigationGrid; ++row) {
            for (int col = 0; col < kBackNavigationGrid; ++col) {
                spots.push_back({box.x + box.width * (col + 0.5) / kBackNavigationGrid,
                                 box.y + box.height * (row + 0.5) / kBackNavigationGrid});
            }
        }
        if (Keyboard::isVisible()) {
            const Rect keys = Keyboard::shownFrame();
            spots.erase(std::remove_if(spots.begin(), spots.end(), [&](Point p) { return keys.contains(p); }),
                        spots.end());
        }
        return spots;
    }

    // Closes the cover as a person would: as it says Escape closes it, else
    // by a tap on its backdrop (what answers the tap spans the cover: not a
    // card, a button on it, a field or a row) where a finger meets the
    // backdrop.  Held when a finger finds no way to close it.
    Outcome close(View& cover, std::initializer_list<Point> first) {
        if (cover.accessibilityPerformEscape()) return Outcome::Closed;
        if (auto* vc = cover.controller(); vc && vc->accessibilityPerformEscape()) return Outcome::Closed;
        const Rect box = cover.frameInWindow().intersection(window_.bounds());
        for (Point p : closingSpots(cover, first)) {
            auto hit = window_.hitTest(p);
            if (!hit || !inside(*hit, cover)) continue;
            auto backdrop = TapDispatch::wholeTaker(hit, &window_);
            if (!backdrop || !inside(*backdrop, cover)) continue;
            if (shareOf(*backdrop, box) < kBackNavigationCoverShare) continue;  // a card's, not the backdrop
            if (TapDispatch::tap(hit, p, &window_)) return Outcome::Closed;
        }
        return Outcome::Held;
    }

    // The visible stack when the screen on top has one under it.
    std::shared_ptr<NavigationController> stackToPop() const {
        auto vc = window_.visibleViewController();
        auto nav = vc ? vc->navigationController() : nullptr;
        return nav && nav->viewControllers().size() >= 2 ? nav : nullptr;
    }

    // The visible stack's back button, when it shows.
    static std::shared_ptr<View> shownBackButton(NavigationController& nav) {
        std::shared_ptr<View> button = nav.navigationBar()->backButton();
        return button && button->window() && button->isVisible() ? button : nullptr;
    }

    static Point middleOf(const View& view) { return view.convertPoint(view.bounds().center(), nullptr); }

    // Where a finger goes to go back: the back button, else where a bar's lies.
    Point backSpot() const {
        auto nav = stackToPop();
        auto button = nav ? shownBackButton(*nav) : nullptr;
        return button ? middleOf(*button) : kBackNavigationBarSpot;
    }

    // A tap at the point on what is there, when it lies inside `target`.
    bool tapInside(Point at, const View& target) {
        auto hit = window_.hitTest(at);
        return hit && inside(*hit, target) && TapDispatch::tap(hit, at, &window_);
    }

    // The swipe from the left edge across half the window (the stack's own pan).
    void edgeSwipe(NavigationController& nav) const {
        auto keep = nav.interactivePopGestureRecognizer();
        keep->drag({0, window_.bounds().height / 2}, {window_.bounds().width / 2, 0});
    }

    // Nothing lies on top: the screen goes.
    Outcome leaveScreen() {
        if (auto nav = stackToPop()) {
            auto top = nav->topViewController();
            auto button = shownBackButton(*nav);
            if (!button || !tapInside(middleOf(*button), *button)) edgeSwipe(*nav);
            return nav->topViewController() != top ? Outcome::WentBack : Outcome::Refused;
        }
        auto shown = window_.visibleViewController();
        auto presenter = shown ? shown->presentingViewController() : nullptr;
        if (!presenter) return Outcome::Nowhere;
        // A presented screen: its own back button, where a bar's lies;
        // without one it is swiped away as a sheet is.
        auto presented = presenter->presentedViewController();
        if (!presented || presented->isBeingDismissed()) return Outcome::Refused;  // already on its way
        if (presented->isViewLoaded() && tapInside(kBackNavigationBarSpot, *presented->view())) {
            const bool gone = presented->isBeingDismissed() || presenter->presentedViewController() != presented;
            return gone ? Outcome::WentBack : Outcome::Refused;
        }
        shown->dismissViewController(true);
        return Outcome::WentBack;
    }

    Window& window_;
};

}  // namespace

BackNavigation::Outcome BackNavigation::escape(Window& window) { return BackNavigationWalk(window).run(); }

}  // namespace kit
