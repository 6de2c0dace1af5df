/*
 * Holds a tab's content and marks the owning bar for layout after each setter, so the bar's
 * buttons re-read it.
 */
#include "kit/ui/TabBarItem.h"

#include "kit/ui/View.h"

namespace kit {

TabBarItem::TabBarItem(std::string title, ImagePtr image, ImagePtr selectedImage)
    : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

void TabBarItem::changed() {
    // The owner is held weakly; an item with no living bar simply stores the new value.
    if (auto bar = owner_.lock()) bar->setNeedsLayout();
}

void TabBarItem::setTitle(std::string t) {
    title_ = std::move(t);
    changed();
}

void TabBarItem::setImage(ImagePtr i) {
    image_ = std::move(i);
    changed();
}

void TabBarItem::setSelectedImage(ImagePtr i) {
    selectedImage_ = std::move(i);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> b) {
    badge_ = std::move(b);
    changed();
}

}  // namespace kit
