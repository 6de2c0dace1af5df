#include "kit/ui/KeyboardAvoidance.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "kit/foundation/Environment.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextView.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

// What the keyboard made one scroll view do while it is up.
struct KeyboardAvoidanceMove {
    std::weak_ptr<ScrollView> scroll;
    double room = 0;    // added below its content
    double restY = 0;   // its offset before the first move
    double leftY = 0;   // its offset after the last move
};
struct KeyboardAvoidanceState {
    std::vector<KeyboardAvoidanceMove> moves;
};
KeyboardAvoidanceState& keyboardAvoidanceState() { return Environment::current().get<KeyboardAvoidanceState>(); }

KeyboardAvoidanceMove& moveOf(ScrollView& scroll) {
    auto& moves = keyboardAvoidanceState().moves;
    for (auto& move : moves) {
        if (move.scroll.lock().get() == &scroll) return move;
    }
    const double y = scroll.contentOffset().y;
    moves.push_back({std::static_pointer_cast<ScrollView>(scroll.shared_from_this()), 0, y, y});
    return moves.back();
}

// Scrolls one scroll view so the rect (in the window) lies between its top
// and the keyboard's (or its own bottom).
void bringIntoSight(ScrollView& scroll, const Rect& inWindow) {
    const Rect frame = scroll.convertRect(scroll.bounds(), nullptr);
    const bool keys = Keyboard::isVisible();
    const double keysTop = Keyboard::shownFrame().y;
    const double top = frame.y + std::max(0.0, scroll.contentInset().top);
    const double bottom = keys ? std::min(frame.maxY(), keysTop) : frame.maxY();
    // Nothing of it shows above the keys: the scroll views around it may.
    if (bottom <= top) return;
    double dy = 0;
    if (inWindow.maxY() > bottom) dy = inWindow.maxY() - bottom;
    // Taller than the room: its top line shows.
    if (inWindow.y - dy < top) dy = inWindow.y - top;
    if (dy == 0) return;
    const Point offset = scroll.contentOffset();
    const double target = offset.y + dy;
    if (!keys) {
        const Point within = scroll.clamp({offset.x, target});
        if (within != offset) scroll.setContentOffset(within, false);
        return;
    }
    KeyboardAvoidanceMove& move = moveOf(scroll);
    if (target > scroll.maximumContentOffset().y) {
        // Room below the content, at most so much that its end meets the keys' top.
        EdgeInsets inset = scroll.contentInset();
        const double content = scroll.contentSize().height, height = scroll.bounds().height;
        const double covered = std::max(0.0, frame.maxY() - keysTop);
        const double reach = content + (inset.bottom - move.room) + covered - height;
        const double extra = std::min(target, reach) - (content + inset.bottom - height);
        if (extra > 0) {
            inset.bottom += extra;
            move.room += extra;
            scroll.setContentInset(inset);
        }
    }
    const double reachable = std::clamp(target, scroll.minimumContentOffset().y, scroll.maximumContentOffset().y);
    move.leftY = reachable;
    if (reachable != offset.y) scroll.setContentOffset({offset.x, reachable}, false);
}

}  // namespace

Rect KeyboardAvoidance::caretArea(const View& editing) {
    const Rect bounds = editing.bounds();
    const auto* text = dynamic_cast<const TextView*>(&editing);
    if (!text) return bounds;
    const Rect caret = text->caretRect();
    Rect line{caret.x, caret.y - text->textContainerInset.top, caret.width,
              caret.height + text->textContainerInset.top + text->textContainerInset.bottom};
    // A line the view has not scrolled to yet counts from the edge it lies past.
    line.height = std::min(line.height, bounds.height);
    line.y = std::clamp(line.y, bounds.y, bounds.maxY() - line.height);
    return line;
}

void KeyboardAvoidance::keepInSight(View& editing, const Rect& rect) {
    // The nearest scroll view around it first, then the ones around that,
    // each with the rect where the inner ones left it; last the edited view
    // itself when it scrolls (a text view whose lower lines the keys cover).
    std::vector<std::shared_ptr<ScrollView>> scrolls;
    for (auto above = editing.superview(); above; above = above->superview()) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(above)) scrolls.push_back(std::move(scroll));
    }
    if (auto self = std::dynamic_pointer_cast<ScrollView>(editing.shared_from_this())) scrolls.push_back(std::move(self));
    for (const auto& scroll : scrolls) {
        if (!editing.isFirstResponder()) return;
        bringIntoSight(*scroll, editing.convertRect(rect, nullptr));
    }
}

void KeyboardAvoidance::keyboardShown() {
    auto editing = View::firstResponder();
    if (!editing || !editing->window()) return;
    keepInSight(*editing, caretArea(*editing));
}

void KeyboardAvoidance::keyboardHidden() {
    auto moves = std::move(keyboardAvoidanceState().moves);
    keyboardAvoidanceState().moves.clear();
    for (const auto& move : moves) {
        auto scroll = move.scroll.lock();
        if (!scroll) continue;
        EdgeInsets inset = scroll->contentInset();
        inset.bottom -= move.room;
        scroll->setContentInset(inset);
        // Where the keys left it, it goes back to where it was; moved since,
        // it stays, within its content.
        Point offset = scroll->contentOffset();
        if (offset.y == move.leftY) offset.y = move.restY;
        const Point settled = scroll->clamp(offset);
        if (settled != scroll->contentOffset()) scroll->setContentOffset(settled, false);
    }
}

}  // namespace kit
