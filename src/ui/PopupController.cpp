/*
 * Presents a card over a dimmed screen and keeps the pop-up alive through a list held in the
 * current Environment. showOver enters the controller in the list and puts its view on a window;
 * dismiss fades the view and, when the fade ends, removes both. hideView searches the same list
 * for the pop-up whose card holds a view.
 */
#include "src/ui/PopupController.h"

#include <algorithm>
#include <vector>

#include "kit/foundation/Environment.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"

namespace client {

namespace {

// The pop-ups on screen: each holds itself here from showOver to the end of
// its fade.
struct ShownPopups {
    std::vector<std::shared_ptr<PopupController>> list;
};

ShownPopups& shown() { return kit::Environment::current().get<ShownPopups>(); }

void release(const PopupController* popup) {
    auto& list = shown().list;
    list.erase(std::remove_if(list.begin(), list.end(), [popup](const auto& p) { return p.get() == popup; }),
               list.end());
}

}  // namespace

PopupController::PopupController(std::shared_ptr<kit::View> card) : card_(std::move(card)) {
}

void PopupController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    const kit::Screen& screen = kit::Screen::main();
    auto dim = std::make_shared<kit::View>(kit::Rect{0, 0, screen.width, screen.height});
    dim->backgroundColor = kit::Color::gray(0, 0.4);
    dim->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { tapBackground(); }));
    view()->backgroundColor = kit::Color::clear();
    view()->addSubview(dim);
    const kit::Rect f = card_->frame();
    // Runs once, as the view loads, so centresCard must be set before then. A 300 x 200 card on a
    // 375 x 667 screen goes to (37.5, 233.5).
    if (centresCard) card_->setFrame({(screen.width - f.width) / 2, (screen.height - f.height) / 2, f.width, f.height});
    view()->addSubview(card_);
}

void PopupController::tapBackground() {
    if (closesOnBackgroundTap) dismiss();
}

bool PopupController::accessibilityPerformEscape() {
    tapBackground();
    return true;
}

void PopupController::showOver(kit::View& host) {
    leaving_ = false;
    auto self = std::static_pointer_cast<PopupController>(shared_from_this());
    // Drops an earlier entry so that showing again never lists the pop-up twice; self keeps it
    // alive in between.
    release(this);
    shown().list.push_back(self);
    // An earlier dismiss leaves the view at alpha 0.
    view()->alpha = 1;
    // Over the screens, under the alerts, the HUD and the toasts.
    auto w = host.window();
    if (w) w->addContentView(view());
    else host.addSubview(view());
    // Presenting lays the card out at once, so its content exists right away.
    view()->layoutIfNeeded();
}

void PopupController::dismiss() {
    // Further calls during the fade do nothing, so one fade runs until showOver resets the flag.
    if (leaving_) return;
    leaving_ = true;
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // Holds the view strongly, so it is removed even if the controller has already gone.
    kit::View::animate(0.3, [v = view()] { v->alpha = 0; }, [v = view(), weak](bool) {
        v->removeFromSuperview();
        if (auto self = weak.lock()) release(static_cast<PopupController*>(self.get()));
    });
}

bool PopupController::hideView(const kit::View& view) {
    for (const auto& popup : shown().list) {
        if (popup->card_ && (&view == popup->card_.get() || view.isDescendantOf(popup->card_.get()))) {
            popup->dismiss();
            // Leaves the loop at once, because the dismissed pop-up's entry is erased from this
            // list.
            return true;
        }
    }
    return false;
}

}  // namespace client
