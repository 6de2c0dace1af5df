/*
 * Carries out a finished tap, long press, picker drag or wheel turn on the view tree of one
 * window. A gesture starts from the view under a point, or from the view the caller kept since the
 * finger landed, and climbs through superviews until something takes it. Calls that are handed a
 * landed view first check that it still descends from the window, so a view removed in the
 * meantime gets nothing. Points stay in window coordinates until the view that answers is known,
 * and are converted to its own only then.
 */
#include "kit/ui/ViewTouches.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/DatePicker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TapDispatch.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// Points a wheel notch moves the content.
constexpr double kWheelStep = 40;

}  // namespace

bool ViewTouches::scrollsAlong(const ScrollView& s, Point direction) {
    if (!s.scrollEnabled || !s.userInteractionEnabled) return false;
    const Point mn = s.minimumContentOffset(), mx = s.maximumContentOffset();
    // A drag with equal parts counts as vertical, because x must be strictly larger.
    const bool horizontal = std::abs(direction.x) > std::abs(direction.y);
    // Content that fits has no range to move in, so only the bounce flag lets it take the drag.
    if (horizontal) return mx.x > mn.x || s.alwaysBounceHorizontal;
    return mx.y > mn.y || s.alwaysBounceVertical;
}

std::shared_ptr<View> ViewTouches::viewAt(Point at) const {
    // Hit testing reads frames, so a pending layout has to run first or the point is matched
    // against old positions.
    window_->layoutIfNeeded();
    auto hit = window_->hitTest(at);
    return hit == window_ ? nullptr : hit;
}

std::shared_ptr<ScrollView> ViewTouches::scrollViewAt(Point at, Point direction) const {
    for (auto v = viewAt(at); v; v = v->superview()) {
        // A scroll view that cannot move this way is passed over: a vertical drag on a sideways
        // strip reaches the vertical scroll view around it.
        if (auto s = std::dynamic_pointer_cast<ScrollView>(v); s && scrollsAlong(*s, direction)) return s;
    }
    return nullptr;
}

bool ViewTouches::tap(Point at) { return TapDispatch::tapAt(*window_, at); }

bool ViewTouches::tapOn(const std::shared_ptr<View>& landed, Point at) {
    if (!landed || !landed->isDescendantOf(window_.get())) return false;
    window_->layoutIfNeeded();
    return TapDispatch::tap(landed, at, window_.get());
}

std::shared_ptr<View> ViewTouches::pickerOf(std::shared_ptr<View> landed) const {
    if (!landed || !landed->isDescendantOf(window_.get())) return nullptr;
    for (auto v = std::move(landed); v; v = v->superview()) {
        if (dynamic_cast<PickerView*>(v.get()) || dynamic_cast<DatePicker*>(v.get())) return v;
    }
    return nullptr;
}

bool ViewTouches::turnWheel(Point start, Point translation) { return turnWheelOf(viewAt(start), start, translation); }

bool ViewTouches::turnWheelOf(const std::shared_ptr<View>& landed, Point start, Point translation) {
    auto v = pickerOf(landed);
    if (!v) return false;
    auto picker = std::dynamic_pointer_cast<PickerView>(v);
    auto date = std::dynamic_pointer_cast<DatePicker>(v);
    const int wheels = picker ? picker->numberOfComponents() : int(date->wheels().size());
    // The picker still counts as having taken the drag, and the division by its width below is
    // never reached with zero.
    if (wheels <= 0 || v->bounds().width <= 0) return true;
    const double x = v->convertPointFrom(start, nullptr).x - v->bounds().x;
    // With three wheels in a width of 300, x = 250 gives 250 / 100 = 2; x = 300 would give 3 and
    // is clamped to 2.
    const int wheel = std::clamp(int(x / (v->bounds().width / wheels)), 0, wheels - 1);
    // Dragging up moves to later rows: a translation of -2.6 row heights gives 3.
    const int rows = int(std::lround(-translation.y / PickerView::rowHeight));
    if (picker) {
        const int to = std::clamp(picker->selectedRow(wheel) + rows, 0, std::max(0, picker->numberOfRows(wheel) - 1));
        if (picker->selectedRow(wheel) >= 0 && to != picker->selectedRow(wheel)) picker->userSelectRow(to, wheel);
    } else if (rows != 0) {
        date->userSelectWheelRow(wheel, date->wheels()[std::size_t(wheel)].selected + rows);
    }
    return true;
}

Point ViewTouches::coastFor(Point velocity, double rate, double& seconds) {
    // The speed falls by `rate` every millisecond: the coast is the sum of
    // that series, and it ends when under ten points a second are left.
    rate = std::clamp(rate, 0.9, 0.9999);
    const double speed = std::hypot(velocity.x, velocity.y);
    // The series rate + rate² + … sums to rate / (1 - rate) milliseconds; at 0.998 that is 0.499
    // seconds, so 1000 points a second coast 499 points.
    const double factor = rate / (1 - rate) / 1000;
    // Solves speed * rate^ms = 10 for the time: 1000 points a second at 0.998 take about 2.3
    // seconds.
    seconds = speed > 10 ? std::clamp(std::log(10 / speed) / std::log(rate) / 1000, 0.2, 3.0) : 0.2;
    return {-velocity.x * factor, -velocity.y * factor};
}

bool ViewTouches::longPress(Point at) { return longPressOn(viewAt(at), at); }

bool ViewTouches::longPressOn(const std::shared_ptr<View>& landed, Point at) {
    if (TapDispatch::screenChanging()) return false;
    if (!landed || !landed->isDescendantOf(window_.get())) return false;
    for (auto v = landed; v; v = v->superview()) {
        for (auto& g : v->gestureRecognizers()) {
            auto* press = dynamic_cast<LongPressGestureRecognizer*>(g.get());
            if (!press || !press->enabled) continue;
            // The handler may remove the recognizer from its view; this copy keeps it alive until
            // fireAt returns.
            auto keep = g;
            if (press->fireAt(v->convertPointFrom(at, nullptr))) return true;
        }
    }
    return false;
}

bool ViewTouches::wheel(Point at, Point notches) {
    if (TapDispatch::screenChanging()) return false;
    const Point move{-notches.x * kWheelStep, -notches.y * kWheelStep};
    auto scroll = scrollViewAt(at, {move.x, move.y});
    if (!scroll) return false;
    const Point before = scroll->contentOffset();
    scroll->setContentOffset(scroll->clamp({before.x + move.x, before.y + move.y}));
    // False at the end of the range, where clamping leaves the offset as it was.
    return scroll->contentOffset() != before;
}

}  // namespace kit
