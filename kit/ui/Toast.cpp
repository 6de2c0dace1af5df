/*
 * Shows one toast at a time, keeping it, its timer and the texts shown in a state that belongs to
 * the current Environment. Showing a toast takes down the one before, places the new one over the
 * key window and schedules its removal.
 */
#include "kit/ui/Toast.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {
struct ToastState {
    std::shared_ptr<Toast> current;
    TimerId timer = 0;
    std::vector<std::string> history;
};
ToastState& state() {
    return Environment::current().get<ToastState>();
}
void hideCurrent() {
    auto& s = state();
    // Without this, the old toast's timer would take down the next toast early.
    if (s.timer) RunLoop::main().cancel(s.timer);
    s.timer = 0;
    if (s.current) s.current->removeFromSuperview();
    s.current.reset();
}
}  // namespace

std::shared_ptr<Toast> Toast::show(const std::string& text, double seconds, double bottomOffset) {
    hideCurrent();
    auto& s = state();
    auto t = std::make_shared<Toast>();
    t->setText(text);
    t->font = Font::system(14);
    t->textColor = Color::white();
    t->backgroundColor = Color::gray(0, 0.7);
    t->textAlignment = TextAlignment::Center;
    t->numberOfLines = 0;
    t->layer().cornerRadius = 5;
    t->layer().masksToBounds = true;
    auto window = Window::keyWindow();
    double sw = window ? window->bounds().width : Screen::main().width;
    double sh = window ? window->bounds().height : Screen::main().height;
    Size size = t->sizeThatFits({sw - 80, 0});
    // Padding goes around the measured text. In a 375 by 667 window, text of 100 by 17 with offset
    // 100 gives a 120 by 33 box at x 127.5, y 534.
    double w = size.width + 20, h = size.height + 16;
    t->setFrame({(sw - w) / 2, sh - bottomOffset - h, w, h});
    // With no key window the toast is placed by the screen's size and still becomes current and
    // enters the history.
    if (window) window->addOverlay(t);
    s.current = t;
    s.history.push_back(text);
    s.timer = RunLoop::main().schedule(std::max(0.0, seconds), [] {
        // This timer has already fired, so its id is cleared first and hideCurrent has nothing to
        // cancel.
        state().timer = 0;
        hideCurrent();
    });
    return t;
}

std::shared_ptr<Toast> Toast::current() { return state().current; }

std::vector<std::string> Toast::history() { return state().history; }

void Toast::reset() {
    auto& s = state();
    s.timer = 0;
    if (s.current) s.current->removeFromSuperview();
    s.current.reset();
    s.history.clear();
}

}  // namespace kit
