#pragma once
// One title of the channel menu.  Its colour follows `rate` from the normal
// colour (0) to the selected one (1); a change of `selected` is applied at
// the next screen refresh through a display link.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Color.h"
#include "kit/ui/DisplayLink.h"
#include "kit/ui/Font.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class WKMenuItem;

class WKMenuItemDelegate {
public:
    virtual ~WKMenuItemDelegate() = default;
    virtual void didPressedMenuItem(WKMenuItem& item) = 0;
};

class WKMenuItem : public kit::View {
public:
    explicit WKMenuItem(const kit::Rect& frame);
    std::string_view className() const override { return "WKMenuItem"; }

    std::array<double, 4> rgba{};
    std::array<double, 4> rgbaGAP{};
    bool hasRGBA = false;
    std::weak_ptr<WKMenuItemDelegate> delegate;

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    double rate() const { return rate_; }
    void setRate(double rate);
    void selectedItemWithoutAnimation();

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::optional<kit::Font>& font() const { return font_; }
    void setFont(kit::Font font);
    const std::optional<kit::Color>& titleColor() const { return titleColor_; }
    void setTitleColor(kit::Color color);

    double normalSize() const { return normalSize_ > 0 ? normalSize_ : 15; }
    void setNormalSize(double size) { normalSize_ = size; }
    double selectedSize() const { return selectedSize_ > 0 ? selectedSize_ : 18; }
    void setSelectedSize(double size) { selectedSize_ = size; }
    kit::Color normalColor() const { return normalColor_.value_or(kit::Color::rgb(244, 244, 244)); }
    void setNormalColor(kit::Color c) { normalColor_ = c; }
    kit::Color selectedColor() const { return selectedColor_.value_or(kit::Color::rgb(255, 205, 52)); }
    void setSelectedColor(kit::Color c) { selectedColor_ = c; }

    // Present only while a change of `selected` is being applied.
    bool hasLink() const { return link_ != nullptr; }
    // The label the title is drawn with.
    const std::shared_ptr<kit::Label>& titleView() const { return label_; }

    void layoutSubviews() override;

private:
    void pressed();
    void changeTitle();
    // Fills in the unset font and colour and shows the title.
    void redraw();

    bool selected_ = false;
    double rate_ = 0;
    std::string title_;
    std::optional<kit::Font> font_;
    std::optional<kit::Color> titleColor_;
    double normalSize_ = 0;
    double selectedSize_ = 0;
    std::optional<kit::Color> normalColor_;
    std::optional<kit::Color> selectedColor_;
    std::unique_ptr<kit::DisplayLink> link_;
    std::shared_ptr<kit::Label> label_;
};

}  // namespace client
