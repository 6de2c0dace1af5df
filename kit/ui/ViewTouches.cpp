#include "kit/ui/ViewTouches.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/DatePicker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Slider.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TapDispatch.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// Points a wheel notch moves the content.
constexpr double kWheelStep = 40;
// Below this speed (points per second) a lift is a plain drag.
constexpr double kFlingSpeed = 250;

bool scrollsAlong(const ScrollView& s, Point direction) {
    if (!s.scrollEnabled || !s.userInteractionEnabled) return false;
    const Point mn = s.minimumContentOffset(), mx = s.maximumContentOffset();
    const bool horizontal = std::abs(direction.x) > std::abs(direction.y);
    if (horizontal) return mx.x > mn.x || s.alwaysBounceHorizontal;
    return mx.y > mn.y || s.alwaysBounceVertical;
}

}  // namespace

std::shared_ptr<View> ViewTouches::viewAt(Point at) const {
    window_->layoutIfNeeded();
    auto hit = window_->hitTest(at);
    return hit == window_ ? nullptr : hit;
}

std::shared_ptr<ScrollView> ViewTouches::scrollViewAt(Point at, Point direction) const {
    for (auto v = viewAt(at); v; v = v->superview()) {
        if (auto s = std::dynamic_pointer_cast<ScrollView>(v); s && scrollsAlong(*s, direction)) return s;
    }
    return nullptr;
}

bool ViewTouches::tap(Point at) { return TapDispatch::tapAt(*window_, at); }

bool ViewTouches::dragControl(Point start, Point translation, bool ended) {
    const Point at{start.x + translation.x, start.y + translation.y};
    for (auto v = viewAt(start); v; v = v->superview()) {
        if (auto slider = std::dynamic_pointer_cast<Slider>(v)) {
            // The thumb follows the finger; the value comes with every move of a continuous slider.
            if (ended || slider->continuous) slider->userSlide(slider->valueAt(slider->convertPointFrom(at, nullptr).x));
            return true;
        }
        auto picker = std::dynamic_pointer_cast<PickerView>(v);
        auto date = std::dynamic_pointer_cast<DatePicker>(v);
        if (!picker && !date) continue;
        // A wheel turns by the rows the finger passed, once it lets go.
        if (!ended) return true;
        const int wheels = picker ? picker->numberOfComponents() : int(date->wheels().size());
        if (wheels <= 0 || v->bounds().width <= 0) return true;
        const double x = v->convertPointFrom(start, nullptr).x - v->bounds().x;
        const int wheel = std::clamp(int(x / (v->bounds().width / wheels)), 0, wheels - 1);
        const int rows = int(std::lround(-translation.y / PickerView::rowHeight));
        if (picker) {
            const int to = std::clamp(picker->selectedRow(wheel) + rows, 0, std::max(0, picker->numberOfRows(wheel) - 1));
            if (picker->selectedRow(wheel) >= 0 && to != picker->selectedRow(wheel)) picker->userSelectRow(to, wheel);
        } else if (rows != 0) {
            date->userSelectWheelRow(wheel, date->wheels()[std::size_t(wheel)].selected + rows);
        }
        return true;
    }
    return false;
}

void ViewTouches::dragMoved(Point start, Point translation) {
    if (!followingValid_ && dragControl(start, translation, false)) return;
    auto scroll = following_.lock();
    if (!followingValid_) {
        followingValid_ = true;
        scroll = scrollViewAt(start, translation);
        following_ = scroll;
        if (scroll) followStart_ = scroll->contentOffset();
    }
    // The content follows the finger, held inside the edges while it moves.
    if (scroll) {
        scroll->setContentOffset(scroll->clamp({followStart_.x - translation.x, followStart_.y - translation.y}));
    }
}

Point ViewTouches::coastFor(Point velocity, double rate, double& seconds) {
    // The speed falls by `rate` every millisecond: the coast is the sum of
    // that series, and it ends when under ten points a second are left.
    rate = std::clamp(rate, 0.9, 0.9999);
    const double speed = std::hypot(velocity.x, velocity.y);
    const double factor = rate / (1 - rate) / 1000;
    seconds = speed > 10 ? std::clamp(std::log(10 / speed) / std::log(rate) / 1000, 0.2, 3.0) : 0.2;
    return {-velocity.x * factor, -velocity.y * factor};
}

bool ViewTouches::dragEnded(Point start, Point translation, Point velocity) {
    if (!followingValid_ && dragControl(start, translation, true)) return true;
    dragMoved(start, translation);
    auto scroll = following_.lock();
    const Point startOffset = followStart_;
    following_.reset();
    followingValid_ = false;
    if (scroll) {
        // Back to where the finger found it, then the drag as the scroll
        // view's own: its delegates, edges, paging and deceleration apply.
        scroll->setContentOffset(startOffset);
        const bool horizontal = std::abs(translation.x) > std::abs(translation.y);
        const Point along = horizontal ? Point{translation.x, 0} : Point{0, translation.y};
        const Point speed = horizontal ? Point{velocity.x, 0} : Point{0, velocity.y};
        if (std::hypot(speed.x, speed.y) < kFlingSpeed || scroll->pagingEnabled) return scroll->userDrag(along);
        double seconds = 0;
        const Point coast = coastFor(speed, scroll->decelerationRate, seconds);
        return scroll->userFling(along, coast, seconds);
    }
    for (auto v = viewAt(start); v; v = v->superview()) {
        for (auto& g : v->gestureRecognizers()) {
            auto* pan = dynamic_cast<PanGestureRecognizer*>(g.get());
            if (!pan || !pan->enabled) continue;
            auto keep = g;
            if (pan->drag(v->convertPointFrom(start, nullptr), translation)) return true;
        }
    }
    return false;
}

bool ViewTouches::longPress(Point at) {
    for (auto v = viewAt(at); v; v = v->superview()) {
        for (auto& g : v->gestureRecognizers()) {
            auto* press = dynamic_cast<LongPressGestureRecognizer*>(g.get());
            if (!press || !press->enabled) continue;
            auto keep = g;
            if (press->fireAt(v->convertPointFrom(at, nullptr))) return true;
        }
    }
    return false;
}

bool ViewTouches::wheel(Point at, Point notches) {
    const Point move{-notches.x * kWheelStep, -notches.y * kWheelStep};
    auto scroll = scrollViewAt(at, {move.x, move.y});
    if (!scroll) return false;
    const Point before = scroll->contentOffset();
    scroll->setContentOffset(scroll->clamp({before.x + move.x, before.y + move.y}));
    return scroll->contentOffset() != before;
}

}  // namespace kit
