#include "kit/ui/LiveTouch.h"

#include <cmath>

#include "kit/ui/Control.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Slider.h"
#include "kit/ui/TapDispatch.h"
#include "kit/ui/Window.h"

namespace kit {

void LiveTouch::reset() {
    taker_ = Taker::Undecided;
    landed_.reset();
    control_.reset();
    scroll_.reset();
    pan_.reset();
    panned_ = {};
}

namespace {
bool inside(const Control& control, Point at) { return control.bounds().contains(control.convertPointFrom(at, nullptr)); }
}  // namespace

bool LiveTouch::insideControl(Point at) const {
    auto control = control_.lock();
    return control && inside(*control, at);
}

void LiveTouch::began(Point at, double time) {
    cancelled();
    reset();
    tracker_.press(at, time);
    // A finger that lands while the screen changes is ignored to its lift.
    if (TapDispatch::screenChanging()) {
        taker_ = Taker::Nobody;
        return;
    }
    if (auto hit = views_.viewAt(at)) {
        landed_ = hit;
        if (auto control = TapDispatch::heldControl(hit, window_.get()); control && control->touchBegan()) {
            control_ = control;
        }
    }
}

bool LiveTouch::takePan(View& v, Point translation) {
    const Point start = tracker_.start();
    for (auto& g : v.gestureRecognizers()) {
        auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(g);
        if (!pan || !pan->enabled) continue;
        const Point inView = v.convertPointFrom(start, nullptr);
        auto edge = std::dynamic_pointer_cast<ScreenEdgePanGestureRecognizer>(pan);
        if (!(edge ? edge->pressAtEdge(inView, translation) : pan->press(inView, translation))) continue;
        pan_ = pan;
        panned_ = translation;
        return true;
    }
    return false;
}

void LiveTouch::takeDrag(Point translation) {
    auto control = control_.lock();
    taker_ = control ? Taker::Control : Taker::Nobody;
    if (std::dynamic_pointer_cast<Slider>(control)) {
        taker_ = Taker::Slider;
    } else if (views_.pickerOf(landed_.lock())) {
        taker_ = Taker::Picker;
    } else {
        // The deepest view that takes the drag has it: a pan on a thumb inside
        // a pager beats the pager, and on one view its own pans come before
        // its scrolling (a panel that slides sideways over a list).
        // Nothing when what it landed on has left the window.
        auto landed = landed_.lock();
        if (landed && !landed->isDescendantOf(window_.get())) landed.reset();
        for (auto v = landed; v; v = v->superview()) {
            if (takePan(*v, translation)) {
                taker_ = Taker::Pan;
                break;
            }
            auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
            if (scroll && ViewTouches::scrollsAlong(*scroll, translation) && scroll->beginDragging()) {
                taker_ = Taker::Scroll;
                scroll_ = scroll;
                break;
            }
        }
    }
    const bool cancels = taker_ == Taker::Scroll || (taker_ == Taker::Pan && pan_.lock()->cancelsTouchesInView);
    if (control && cancels) {
        control->touchCancelled();
        control_.reset();
    }
}

void LiveTouch::dropGone() {
    // A control whose screen was replaced under the finger hears a cancel,
    // never the lift, and shows no press.
    auto control = control_.lock();
    if (!control || control->isDescendantOf(window_.get())) return;
    control_.reset();
    // The rest of this touch belongs to the screen that went: its lift taps nothing.
    if (taker_ == Taker::Undecided || taker_ == Taker::Control || taker_ == Taker::Slider) taker_ = Taker::Nobody;
    if (control->isTouched()) control->touchCancelled();
}

void LiveTouch::moved(Point at, double time) {
    if (!tracker_.isDown()) return;
    dropGone();
    tracker_.move(at, time);
    if (taker_ == Taker::Undecided && tracker_.isDragging()) takeDrag(tracker_.translation());
    follow(at);
}

void LiveTouch::follow(Point at) {
    const Point translation = tracker_.translation();
    switch (taker_) {
    case Taker::Slider:
        if (auto slider = std::dynamic_pointer_cast<Slider>(control_.lock())) {
            slider->slideTo(slider->valueAt(slider->convertPointFrom(at, nullptr).x));
        }
        break;
    case Taker::Scroll:
        if (auto scroll = scroll_.lock()) scroll->dragTo(translation);
        break;
    case Taker::Pan:
        if (auto pan = pan_.lock(); pan && translation != panned_) {
            pan->moveBy(translation - panned_);
            panned_ = translation;
        }
        break;
    case Taker::Undecided:
    case Taker::Control:
        if (auto control = control_.lock()) control->touchMoved(insideControl(at));
        break;
    default:
        break;
    }
}

void LiveTouch::ended(Point at, double time) {
    dropGone();
    auto g = tracker_.release(at, time);
    if (!g) return;
    if (taker_ == Taker::Undecided && g->kind == TouchGesture::Kind::Drag) takeDrag(g->translation);
    // The lift's place reaches what follows the finger; a control hears only the lift.
    if (taker_ != Taker::Undecided && taker_ != Taker::Control) follow(at);
    auto control = control_.lock();
    const Taker taker = taker_;
    auto landed = landed_.lock();
    auto scroll = scroll_.lock();
    auto pan = pan_.lock();
    reset();
    switch (taker) {
    case Taker::Undecided:
        // Still inside the slop: a tap, through whatever answers it there.
        views_.tapOn(landed, g->start);
        break;
    case Taker::Picker:
        views_.turnWheelOf(landed, g->start, g->translation);
        break;
    case Taker::Scroll: {
        if (!scroll) break;
        const bool horizontal = std::abs(g->translation.x) > std::abs(g->translation.y);
        const Point along = horizontal ? Point{g->translation.x, 0} : Point{0, g->translation.y};
        const Point speed = horizontal ? Point{g->velocity.x, 0} : Point{0, g->velocity.y};
        if (std::hypot(speed.x, speed.y) < kFlingSpeed || scroll->pagingEnabled) {
            scroll->endDragging({-along.x / 0.3, -along.y / 0.3});
        } else {
            double seconds = 0;
            const Point coast = ViewTouches::coastFor(speed, scroll->decelerationRate, seconds);
            scroll->endDraggingWithCoast(coast, seconds);
        }
        break;
    }
    case Taker::Pan:
        if (pan) pan->lift(g->velocity);
        break;
    case Taker::Slider:
    case Taker::Control:
        if (control) control->touchEnded(inside(*control, at));
        break;
    default:
        break;
    }
    // What answered a tap may have spoken for the control (an alert for its button).
    if (control && control->isTouched()) control->touchReleased();
}

void LiveTouch::cancelled() {
    if (!tracker_.isDown()) return;
    tracker_.cancel();
    auto control = control_.lock();
    auto scroll = scroll_.lock();
    auto pan = pan_.lock();
    reset();
    if (control) control->touchCancelled();
    if (scroll) scroll->endDragging({0, 0});
    if (pan) pan->lift();
}

bool LiveTouch::held(double time) {
    dropGone();
    if (taker_ != Taker::Undecided) return false;
    auto g = tracker_.held(time);
    if (!g || !views_.longPressOn(landed_.lock(), g->start)) return false;
    taker_ = Taker::LongPress;
    if (auto control = control_.lock()) control->touchCancelled();
    control_.reset();
    return true;
}

}  // namespace kit
