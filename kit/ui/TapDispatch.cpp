#include "kit/ui/TapDispatch.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/ui/AlertBase.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Control.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// The view's first single-tap recognizer that recognizes a tap at the point
// (with sharedOnly, only one that leaves the touch to the views under it).
// Tap recognizers never share a tap with one another: one recognizes it.
std::shared_ptr<GestureRecognizer> fireTap(View& v, Point inWindow, bool sharedOnly = false) {
    for (auto& g : v.gestureRecognizers()) {
        auto* tap = dynamic_cast<TapGestureRecognizer*>(g.get());
        if (!tap || !tap->enabled || tap->numberOfTapsRequired > 1) continue;
        if (sharedOnly && tap->cancelsTouchesInView) continue;
        auto keep = g;
        if (tap->fireAt(v.convertPointFrom(inWindow, nullptr))) return keep;
    }
    return nullptr;
}

// A touch reaches the recognizers above a view before the view itself, so a
// recognizer that does not cancel touches in view acts first and the view
// (a control, a field, a row) still gets the tap.
void fireSharedTap(const View& taker, Point inWindow) {
    for (auto p = taker.superview(); p; p = p->superview()) {
        if (fireTap(*p, inWindow, true)) return;
    }
}

template <class T>
std::shared_ptr<T> ancestorOf(const View& v) {
    for (auto p = v.superview(); p; p = p->superview()) {
        if (auto t = std::dynamic_pointer_cast<T>(p)) return t;
    }
    return nullptr;
}

// A button of an alert or sheet: the alert answers it.
bool tapAlertButton(const std::shared_ptr<View>& v) {
    auto* button = dynamic_cast<Button*>(v.get());
    if (!button) return false;
    for (auto p = v->superview(); p; p = p->superview()) {
        if (auto alert = std::dynamic_pointer_cast<AlertBase>(p)) {
            const auto& buttons = alert->buttons();
            auto it = std::find_if(buttons.begin(), buttons.end(), [&](auto& b) { return b.get() == button; });
            if (it == buttons.end()) return false;
            return alert->userTapButton(int(it - buttons.begin()));
        }
    }
    return false;
}

// Where a finger meets a field's text, found as the field is drawn when the
// finger lands: a recognizer above that ends editing scrolls the field
// back to its start before the field takes the tap.
std::optional<TextField::TapPlace> fieldPlace(Control& control, Point inWindow) {
    auto* field = dynamic_cast<TextField*>(&control);
    if (!field) return std::nullopt;
    return field->tapPlaceAt(field->convertPointFrom(inWindow, nullptr));
}

// A control whose parts answer apart acts for the part under the finger:
// the segment there (segments share the width evenly), or one page on the
// side of the current dot (dots 7 wide, 16 apart, centred).  Any other
// control takes the tap as a whole.
bool controlTap(Control& control, Point inWindow, const std::optional<TextField::TapPlace>& fieldAt) {
    const Point at = control.convertPointFrom(inWindow, nullptr);
    const double width = control.bounds().width;
    if (auto* seg = dynamic_cast<SegmentedControl*>(&control)) {
        const int n = seg->numberOfSegments();
        if (n == 0 || width <= 0) return false;
        return seg->userSelectSegment(std::clamp(int(std::floor(at.x * n / width)), 0, n - 1));
    }
    if (auto* pages = dynamic_cast<PageControl*>(&control)) {
        const double dots = pages->sizeThatFits({}).width;
        return pages->userTapPage(at.x > (width - dots) / 2 + 16.0 * pages->currentPage() + 3.5);
    }
    // A field puts its caret where the finger landed.
    if (auto* field = dynamic_cast<TextField*>(&control); field && fieldAt) return field->userTapAt(*fieldAt);
    return control.userTap();
}

// The control's own tap recognizers see the touch first; one that cancels
// touches in view keeps it from the control's actions.  Without one, the
// control takes the tap, shared with a non-cancelling recognizer above: a
// screen-wide tap that ends editing sees a tap on a button, switch,
// segmented or page control as on anything else, and the control still acts.
bool tapControl(const std::shared_ptr<View>& v, Control& control, Point at) {
    const auto fieldAt = fieldPlace(control, at);
    if (auto own = fireTap(*v, at)) {
        if (!own->cancelsTouchesInView) controlTap(control, at, fieldAt);
        return true;
    }
    fireSharedTap(*v, at);
    return tapAlertButton(v) || controlTap(control, at, fieldAt);
}

// What a tap landing on `view` goes to, found as tap() finds it but
// without firing anything.
struct TapAnswer {
    enum class Kind { Nothing, Control, Text, Recognizer, Row };
    Kind kind = Kind::Nothing;
    std::shared_ptr<View> view;
};

bool hasSingleTapRecognizer(const View& v) {
    for (auto& g : v.gestureRecognizers()) {
        auto* tap = dynamic_cast<TapGestureRecognizer*>(g.get());
        if (tap && tap->enabled && tap->numberOfTapsRequired <= 1) return true;
    }
    return false;
}

TapAnswer tapAnswerOf(const std::shared_ptr<View>& view, const View* top) {
    for (auto v = TapDispatch::touchedView(view); v && v.get() != top; v = v->superview()) {
        if (auto* control = dynamic_cast<Control*>(v.get()); control && control->isEnabled()) {
            return {TapAnswer::Kind::Control, v};
        }
        if (auto* tv = dynamic_cast<TextView*>(v.get()); tv && tv->editable) return {TapAnswer::Kind::Text, v};
        if (hasSingleTapRecognizer(*v)) return {TapAnswer::Kind::Recognizer, v};
        if (dynamic_cast<TableViewCell*>(v.get()) || dynamic_cast<CollectionViewCell*>(v.get())) {
            return {TapAnswer::Kind::Row, v};
        }
    }
    return {};
}

}  // namespace

std::shared_ptr<View> TapDispatch::touchedView(const std::shared_ptr<View>& view) {
    std::shared_ptr<View> target = view;
    for (auto v = view; v; v = v->superview()) {
        if (!v->userInteractionEnabled || v->carriedWithoutTouches()) target = v->superview();
    }
    return target;
}

bool TapDispatch::carriedAway(const View& view) {
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v->carriedWithoutTouches()) return true;
    }
    return false;
}

bool TapDispatch::screenChanging() { return ViewController::transitionsRunning(); }

bool TapDispatch::tap(const std::shared_ptr<View>& view, Point at, const View* top) {
    if (screenChanging()) return false;
    for (auto v = touchedView(view); v && v.get() != top; v = v->superview()) {
        if (auto* control = dynamic_cast<Control*>(v.get())) {
            // A disabled control lets the touch through to what is behind it.
            if (control->isEnabled() && tapControl(v, *control, at)) return true;
        } else if (auto* tv = dynamic_cast<TextView*>(v.get()); tv && tv->editable) {
            // The character under the finger as drawn when it lands, whatever the shared tap moves.
            const std::size_t caret = tv->characterIndexAt(tv->convertPointFrom(at, nullptr));
            fireSharedTap(*tv, at);
            if (tv->userTapAtCaret(caret)) return true;
        }
        if (fireTap(*v, at)) return true;
        if (auto* cell = dynamic_cast<TableViewCell*>(v.get())) {
            auto table = ancestorOf<TableView>(*cell);
            auto ip = table ? table->indexPathForCell(*cell) : std::nullopt;
            if (ip) fireSharedTap(*cell, at);
            return ip && table->userSelectRow(*ip);
        }
        if (auto* item = dynamic_cast<CollectionViewCell*>(v.get())) {
            auto coll = ancestorOf<CollectionView>(*item);
            auto ip = coll ? coll->indexPathForCell(*item) : std::nullopt;
            if (ip) fireSharedTap(*item, at);
            return ip && coll->userSelectItem(*ip);
        }
    }
    return false;
}

bool TapDispatch::tapAt(Window& window, Point inWindow) {
    window.layoutIfNeeded();
    auto hit = window.hitTest(inWindow);
    if (!hit || hit.get() == &window) return false;
    return tap(hit, inWindow, &window);
}

std::shared_ptr<Control> TapDispatch::heldControl(const std::shared_ptr<View>& view, const View* top) {
    const TapAnswer answer = tapAnswerOf(view, top);
    return answer.kind == TapAnswer::Kind::Control ? std::static_pointer_cast<Control>(answer.view) : nullptr;
}

std::shared_ptr<View> TapDispatch::wholeTaker(const std::shared_ptr<View>& view, const View* top) {
    const TapAnswer answer = tapAnswerOf(view, top);
    const bool whole = answer.kind == TapAnswer::Kind::Control || answer.kind == TapAnswer::Kind::Recognizer;
    return whole ? answer.view : nullptr;
}

bool TapDispatch::doubleTap(const std::shared_ptr<View>& view, Point at, const View* top) {
    if (screenChanging()) return false;
    for (auto v = touchedView(view); v && v.get() != top; v = v->superview()) {
        for (auto& g : v->gestureRecognizers()) {
            auto* tap = dynamic_cast<TapGestureRecognizer*>(g.get());
            if (!tap || !tap->enabled || tap->numberOfTapsRequired != 2) continue;
            auto keep = g;
            if (tap->fireAt(v->convertPointFrom(at, nullptr))) return true;
        }
    }
    return false;
}

}  // namespace kit
