/*
 * Lays out a navigation bar from the navigation items of two controllers, the top one and the one
 * below it. setItems only remembers the pair and asks for layout; layoutSubviews then throws away
 * the views of the last pass and places the back button or left items, the right items and the
 * title, in that order, because the title's width depends on the space the others took. Taps go
 * back out through onBack or the item's own trigger.
 */
#include "kit/ui/NavigationBar.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/ui/ViewController.h"

namespace kit {

NavigationBarStyle& NavigationBar::appearance() {
    return Environment::current().get<NavigationBarStyle>();
}

// The style is a copy, so a later change to appearance() does not reach a bar already made.
NavigationBar::NavigationBar() : style(appearance()) {
    backgroundColor = style.barTintColor.value_or(Color::gray(0.97));
}

// Both controllers are held weakly, so the bar keeps neither alive; a null top leaves it empty at
// the next layout.
void NavigationBar::setItems(const std::shared_ptr<ViewController>& top, const std::shared_ptr<ViewController>& below) {
    top_ = top;
    below_ = below;
    if (top) top->navigationItem().setOwner(weak_from_this());
    setNeedsLayout();
}

// A custom view is returned as it is, with its own size and none of the item's settings; otherwise
// a new button is made on each call.
std::shared_ptr<View> NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item) const {
    if (item->customView) return item->customView;
    auto b = std::make_shared<Button>(Button::Type::System);
    if (!item->title.empty()) b->setTitle(item->title);
    if (item->image) b->setImage(item->image);
    b->setTitleColor(item->tintColor.value_or(style.tintColor));
    b->setEnabled(item->enabled);
    b->tag = item->tag;
    // Held weakly, so a button that outlives its item does nothing when tapped.
    std::weak_ptr<BarButtonItem> weak = item;
    b->addTarget(nullptr, ControlEvent::TouchUpInside, [weak] {
        if (auto i = weak.lock()) i->trigger();
    });
    b->sizeToFit();
    return b;
}

void NavigationBar::layoutSubviews() {
    // Rebuilt from the items each pass: items change without telling the bar's buttons.
    for (auto& v : left_) v->removeFromSuperview();
    for (auto& v : right_) v->removeFromSuperview();
    if (titleLabel_) titleLabel_->removeFromSuperview();
    if (titleView_) titleView_->removeFromSuperview();
    if (backButton_) backButton_->removeFromSuperview();
    left_.clear();
    right_.clear();
    titleLabel_.reset();
    titleView_.reset();
    backButton_.reset();
    // Without a bar tint the present colour stays, including one set from outside.
    backgroundColor = style.barTintColor.value_or(backgroundColor);

    auto top = top_.lock();
    if (!top) return;
    auto below = below_.lock();
    NavigationItem& item = top->navigationItem();
    double w = bounds().width, h = bounds().height;

    double x = 8;
    // Any left item takes the back button's place.
    if (below && !item.hidesBackButton() && item.leftBarButtonItems().empty()) {
        auto& backItem = below->navigationItem().backBarButtonItem();
        // The back item's title wins, even when empty; then the title of the item below, then
        // "Back".
        std::string title = backItem ? backItem->title
                                     : (!below->navigationItem().title().empty() ? below->navigationItem().title()
                                                                                 : std::string("Back"));
        backButton_ = std::make_shared<Button>(Button::Type::System);
        backButton_->setTitle(title);
        backButton_->setTitleColor(style.tintColor);
        backButton_->accessibilityIdentifier = "back";
        auto weak = std::weak_ptr<View>(weak_from_this());
        backButton_->addTarget(nullptr, ControlEvent::TouchUpInside, [weak] {
            auto self = std::static_pointer_cast<NavigationBar>(weak.lock());
            if (self && self->onBack) self->onBack();
        });
        backButton_->sizeToFit();
        Rect f = backButton_->frame();
        backButton_->setFrame({x, (h - f.height) / 2, f.width, f.height});
        addSubview(backButton_);
        // x is where the next view may start: a 50-point back button moves it from 8 to 66.
        x += f.width + 8;
    }
    for (auto& bi : item.leftBarButtonItems()) {
        auto v = viewFor(bi);
        Rect f = v->frame();
        v->setFrame({x, (h - f.height) / 2, f.width, f.height});
        addSubview(v);
        left_.push_back(v);
        x += f.width + 8;
    }
    // Filled from the right edge inwards, so the first right item is the outermost. In a 320-point
    // bar a 40-point item starts at 272 and rx ends at 264.
    double rx = w - 8;
    for (auto& bi : item.rightBarButtonItems()) {
        auto v = viewFor(bi);
        Rect f = v->frame();
        rx -= f.width;
        v->setFrame({rx, (h - f.height) / 2, f.width, f.height});
        addSubview(v);
        right_.push_back(v);
        rx -= 8;
    }
    if (item.titleView()) {
        titleView_ = item.titleView();
        Rect f = titleView_->frame();
        // Centred on the whole bar at its own size, whatever the items at the sides take up.
        titleView_->setFrame({(w - f.width) / 2, (h - f.height) / 2, f.width, f.height});
        addSubview(titleView_);
    } else {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(!item.title().empty() ? item.title() : top->title());
        titleLabel_->font = style.titleTextAttributes.font.value_or(Font::boldSystem(17));
        titleLabel_->textColor = style.titleTextAttributes.color.value_or(Color::black());
        titleLabel_->textAlignment = TextAlignment::Center;
        // The wider side is kept free on both sides so that the title stays centred on the bar:
        // with x 66 and w - rx 56 the label runs from 66 for 320 - 132 = 188 points. Where the
        // sides leave no room the width is 0, not negative.
        double side = std::max(x, w - rx);
        titleLabel_->setFrame({side, 0, std::max(0.0, w - 2 * side), h});
        addSubview(titleLabel_);
    }
}

}  // namespace kit
