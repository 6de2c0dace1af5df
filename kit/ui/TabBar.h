#pragma once
// The bar of tabs at the bottom of a tab bar controller: one button per
// item, the selected one highlighted.  Bars copy their style from
// appearance() when made.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/TabBarButton.h"
#include "kit/ui/View.h"

namespace kit {

struct TabBarStyle {
    Color tintColor = Color::rgb(0, 122, 255);
    Color unselectedItemTintColor = Color::gray(0.57);
    std::optional<Color> barTintColor;
    ImagePtr backgroundImage;
    ImagePtr shadowImage;
    ImagePtr selectionIndicatorImage;
    bool translucent = true;
};

class TabBar : public View {
public:
    static constexpr double height = 49;

    TabBar();
    std::string_view className() const override { return "TabBar"; }
    static TabBarStyle& appearance();
    TabBarStyle style;

    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }
    const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }
    // Runs when a person taps a tab.
    std::function<void(int index)> onTap;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override { return {size.width, height}; }

private:
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    int selected_ = -1;
};

}  // namespace kit
