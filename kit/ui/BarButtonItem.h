#pragma once
// A button in a navigation bar: a title, an image or a custom view, and the
// action run when it is tapped.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Color.h"
#include "kit/ui/Image.h"

namespace kit {

class View;

class BarButtonItem {
public:
    enum class Style { Plain, Done };

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, std::function<void()> action = {});
    static std::shared_ptr<BarButtonItem> withImage(ImagePtr image, std::function<void()> action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    // A gap that takes its share of a toolbar's free width.
    static std::shared_ptr<BarButtonItem> flexibleSpace();

    std::string title;
    ImagePtr image;
    Style style = Style::Plain;
    bool enabled = true;
    int tag = 0;
    std::optional<Color> tintColor;
    std::shared_ptr<View> customView;
    bool flexible = false;
    // Capture the owner weakly: the item is owned by the owner's navigation item.
    std::function<void()> action;

    void trigger() const {
        if (enabled && action) action();
    }
};

}  // namespace kit
