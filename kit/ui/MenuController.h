#pragma once
// The edit menu: a small dark bar of commands ("拷贝" …) shown over a
// rectangle of a view, in that view's window.  Tapping a command hides the
// bar and hands its action to whoever showed it.  One menu at a time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/View.h"

namespace kit {

class MenuController {
public:
    struct Item {
        std::string title;   // what the bar shows
        std::string action;  // what the owner is told ("copy")
    };
    using Perform = std::function<void(const std::string& action)>;

    static constexpr double kItemHeight = 36;
    static constexpr double kGap = 8;

    // The menu of the environment.
    static MenuController& shared();

    // Shows the items pointing at `target` (in `view`'s coordinates); false
    // (nothing shown) when the view is in no window or there are no items.
    bool show(const std::shared_ptr<View>& view, Rect target, std::vector<Item> items, Perform perform);
    void hide();

    bool isMenuVisible() const { return bar_ != nullptr; }
    // The target of the menu showing, in window coordinates.
    Rect targetRect() const { return target_; }
    // The bar showing, or nullptr.
    const std::shared_ptr<View>& menuView() const { return bar_; }

private:
    void choose(const std::string& action);
    std::shared_ptr<View> bar_;
    Rect target_;
    Perform perform_;
};

}  // namespace kit
