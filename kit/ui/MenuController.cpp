/*
 * Builds a bar of command buttons over a rectangle of a view and reports the one tapped. Showing
 * first clears the old menu, then lays out the buttons, adds the bar as a window overlay and
 * stores the callback; a tap clears that state before it calls back.
 */
#include "kit/ui/MenuController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/foundation/Environment.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/Window.h"

namespace kit {

MenuController& MenuController::shared() { return Environment::current().get<MenuController>(); }

bool MenuController::show(const std::shared_ptr<View>& view, Rect target, std::vector<Item> items,
                          Perform perform) {
    // Runs before the checks, so a call that returns false still takes down the menu that was up.
    hide();
    if (!view || items.empty()) return false;
    std::shared_ptr<Window> window = view->window();
    if (!window) return false;

    const Font font = Font::system(14);
    auto bar = std::make_shared<View>();
    bar->backgroundColor = Color::gray(0.1, 0.9);
    bar->layer().cornerRadius = 6;
    bar->setClipsToBounds(true);
    double x = 0;
    for (const Item& item : items) {
        // A title 30.2 points wide gives a button of 31 + 24 = 55.
        double w = std::ceil(TextMetrics::boundingSize(item.title, font, {1e6, kItemHeight}).width) + 24;
        auto button = std::make_shared<Button>(Rect{x, 0, w, kItemHeight});
        button->setTitle(item.title);
        button->setTitleColor(Color::white());
        button->titleLabel()->font = font;
        const std::string action = item.action;
        button->addTarget(this, ControlEvent::TouchUpInside, [this, action] { choose(action); });
        bar->addSubview(button);
        x += w;
    }

    // Above the target when there is room, else below it; inside the window.
    const Rect t = view->convertRect(target, nullptr);
    const Rect w = window->bounds();
    // Centred on the target, then pushed inside: a 100-point bar over a target centred at 10 would
    // start at -40 and starts at 0. The inner max keeps the upper limit from falling below the
    // lower one, which std::clamp does not allow.
    double bx = std::clamp(t.x + t.width / 2 - x / 2, 0.0, std::max(0.0, w.width - x));
    double by = t.y - kGap - kItemHeight;
    // A target at y 50 would put the bar at 50 - 8 - 36 = 6, so it goes below instead.
    if (by < 20) by = t.y + t.height + kGap;
    bar->setFrame({bx, by, x, kItemHeight});

    window->addOverlay(bar);
    bar_ = bar;
    target_ = t;
    perform_ = std::move(perform);
    return true;
}

void MenuController::hide() {
    if (bar_) bar_->removeFromSuperview();
    bar_.reset();
    perform_ = {};
    target_ = {};
}

void MenuController::choose(const std::string& action) {
    // Taken out first because hide() clears perform_; the callback may then show another menu
    // without overwriting itself.
    Perform perform = std::move(perform_);
    hide();
    if (perform) perform(action);
}

}  // namespace kit
