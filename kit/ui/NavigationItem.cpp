/*
 * Every setter stores its value first and then calls changed(), which marks the bar showing the
 * item for a new layout, so that layout finds the new value; nothing is compared, so setting the
 * same value again marks the bar too.
 */
#include "kit/ui/NavigationItem.h"

#include "kit/ui/View.h"

namespace kit {

void NavigationItem::changed() {
    // The bar is held weakly: an item without a live bar just keeps its values.
    if (auto bar = owner_.lock()) bar->setNeedsLayout();
}

void NavigationItem::setTitle(std::string t) {
    title_ = std::move(t);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> v) {
    titleView_ = std::move(v);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    // Replaces the whole side, not only its first item: with three items there, a new one leaves
    // one and null leaves none.
    left_.clear();
    if (item) left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    right_ = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool h) {
    hidesBack_ = h;
    changed();
}

}  // namespace kit
