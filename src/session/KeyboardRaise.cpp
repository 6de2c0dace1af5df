/*
 * Slides a view up and back with a short animation, with isMove making raise and lower take effect
 * only in turn.
 */
#include "src/session/KeyboardRaise.h"

#include "kit/foundation/Screen.h"

namespace client {

bool KeyboardRaise::smallScreen() { return kit::Screen::main().height <= kSmallScreen; }

void KeyboardRaise::moveTo(const std::shared_ptr<kit::View>& view, double y) {
    kit::View::animate(kSeconds, [view, y] {
        auto frame = view->frame();
        frame.y = y;
        view->setFrame(frame);
    });
}

void KeyboardRaise::raise(const std::shared_ptr<kit::View>& view) {
    if (!view || !smallScreen() || isMove) return;
    // Read before the move so that lower can return to it: 64 becomes 44, then 64 again.
    restingY_ = view->frame().y;
    isMove = true;
    moveTo(view, restingY_ - kAmount);
}

void KeyboardRaise::lower(const std::shared_ptr<kit::View>& view) {
    if (!view || !smallScreen() || !isMove) return;
    isMove = false;
    moveTo(view, restingY_);
}

}  // namespace client
