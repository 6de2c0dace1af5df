#pragma once
// A tab's entry in the tab bar: title, image, selected image and badge.
// Changes mark the tab bar for a new layout.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace kit {

class View;

class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, ImagePtr image, ImagePtr selectedImage = nullptr);

    const std::string& title() const { return title_; }
    void setTitle(std::string t);
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr i);
    const ImagePtr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(ImagePtr i);
    // No badge, an empty badge (a dot) or a text.
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> b);
    int tag = 0;
    EdgeInsets imageInsets;
    Point titlePositionAdjustment;
    TextAttributes normalTitleAttributes;
    TextAttributes selectedTitleAttributes;

    void setOwner(std::weak_ptr<View> bar) { owner_ = std::move(bar); }

private:
    void changed();
    std::string title_;
    ImagePtr image_;
    ImagePtr selectedImage_;
    std::optional<std::string> badge_;
    std::weak_ptr<View> owner_;
};

}  // namespace kit
