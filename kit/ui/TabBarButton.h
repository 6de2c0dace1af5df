#pragma once
// One tab in the tab bar: the item's image (selected image when selected),
// its title and its badge.

#include <memory>

#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TabBarItem.h"

namespace kit {

class TabBarButton : public Control {
public:
    explicit TabBarButton(std::shared_ptr<TabBarItem> item);
    std::string_view className() const override { return "TabBarButton"; }

    const std::shared_ptr<TabBarItem>& item() const { return item_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // Shown when the item has a badge; an empty badge shows as a dot.
    const std::shared_ptr<Label>& badgeLabel() const { return badgeLabel_; }

    Color selectedTintColor = Color::rgb(0, 122, 255);
    Color unselectedTintColor = Color::gray(0.57);

    // Re-reads the item.
    void refresh();
    void layoutSubviews() override;
    std::string visibleText() const override { return item_ ? item_->title() : ""; }

protected:
    void stateChanged() override { refresh(); }

private:
    std::shared_ptr<TabBarItem> item_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> badgeLabel_;
};

}  // namespace kit
