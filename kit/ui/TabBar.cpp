/*
 * Keeps one button per item, tracks the selected index and divides the bar's width evenly between
 * the buttons. An item's setters mark the bar for layout, and layoutSubviews then refreshes the
 * buttons, so a changed title or badge shows up at the next layout pass.
 */
#include "kit/ui/TabBar.h"

#include "kit/foundation/Environment.h"

namespace kit {

TabBarStyle& TabBar::appearance() {
    return Environment::current().get<TabBarStyle>();
}

TabBar::TabBar() : style(appearance()) { backgroundColor = style.barTintColor.value_or(Color::gray(0.97)); }

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    items_ = std::move(items);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setOwner(weak_from_this());
        auto b = std::make_shared<TabBarButton>(items_[i]);
        b->selectedTintColor = style.tintColor;
        b->unselectedTintColor = style.unselectedItemTintColor;
        b->setSelected(int(i) == selected_);
        // The button's handler holds the bar weakly, because the bar owns the button and a strong
        // capture would keep both alive.
        std::weak_ptr<View> weak = weak_from_this();
        int index = int(i);
        b->addTarget(nullptr, ControlEvent::TouchUpInside, [weak, index] {
            auto self = std::static_pointer_cast<TabBar>(weak.lock());
            if (self && self->onTap) self->onTap(index);
        });
        addSubview(b);
        buttons_.push_back(b);
    }
    setNeedsLayout();
}

void TabBar::setSelectedIndex(int index) {
    selected_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(int(i) == index);
}

void TabBar::layoutSubviews() {
    if (buttons_.empty()) return;
    double w = bounds().width / double(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // A bar 320 wide with four items gives buttons 80 wide at x 0, 80, 160 and 240.
        buttons_[i]->setFrame({w * double(i), 0, w, bounds().height});
        buttons_[i]->refresh();
    }
}

}  // namespace kit
