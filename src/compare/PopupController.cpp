/*
 * Places a card above a dimming view and fades both out together. The controller's view is put
 * straight into a window or host view rather than presented, so dismissing it means removing it
 * from its superview.
 */
#include "src/compare/PopupController.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"

namespace client {

PopupController::PopupController(std::shared_ptr<kit::View> card) : card_(std::move(card)) {
}

void PopupController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    const kit::Screen& screen = kit::Screen::main();
    auto dim = std::make_shared<kit::View>(kit::Rect{0, 0, screen.width, screen.height});
    dim->backgroundColor = kit::Color::gray(0, 0.4);
    // The tap belongs to the dimming view, a sibling below the card, so touches on the card do not
    // dismiss it.
    dim->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { tapBackground(); }));
    view()->backgroundColor = kit::Color::clear();
    view()->addSubview(dim);
    const kit::Rect f = card_->frame();
    // Only the card's size is kept; its origin is replaced.
    card_->setFrame({(screen.width - f.width) / 2, (screen.height - f.height) / 2, f.width, f.height});
    view()->addSubview(card_);
}

void PopupController::tapBackground() { dismiss(); }

void PopupController::showOver(kit::View& host) {
    auto w = host.window();
    if (w) w->addSubview(view());
    else host.addSubview(view());
}

void PopupController::dismiss() {
    // The blocks hold the view itself, so the fade can finish and remove it even when the
    // controller is gone.
    kit::View::animate(0.3, [v = view()] { v->alpha = 0; }, [v = view()](bool) { v->removeFromSuperview(); });
}

}  // namespace client
