#pragma once
// The bar at the top of a navigation controller: the top controller's title
// (or title view), its bar button items and a back button to the controller
// below.  Bars copy their style from appearance() when made.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/AttributedString.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace kit {

class ViewController;

struct NavigationBarStyle {
    std::optional<Color> barTintColor;
    Color tintColor = Color::rgb(0, 122, 255);
    TextAttributes titleTextAttributes;
    bool translucent = true;
    ImagePtr backgroundImage;
    ImagePtr shadowImage;
};

class NavigationBar : public View {
public:
    static constexpr double height = 44;

    NavigationBar();
    std::string_view className() const override { return "NavigationBar"; }

    // The style new bars start from (set once at start-up).
    static NavigationBarStyle& appearance();
    NavigationBarStyle style;

    // Shows the top controller's item, with a back button when one is below.
    void setItems(const std::shared_ptr<ViewController>& top, const std::shared_ptr<ViewController>& below);
    std::function<void()> onBack;

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    const std::vector<std::shared_ptr<View>>& leftViews() const { return left_; }
    const std::vector<std::shared_ptr<View>>& rightViews() const { return right_; }

    Size sizeThatFits(Size size) const override { return {size.width, height}; }
    void layoutSubviews() override;

private:
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item) const;
    std::weak_ptr<ViewController> top_;
    std::weak_ptr<ViewController> below_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Button> backButton_;
    std::vector<std::shared_ptr<View>> left_;
    std::vector<std::shared_ptr<View>> right_;
};

}  // namespace kit
