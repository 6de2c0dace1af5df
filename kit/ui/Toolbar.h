#pragma once
// A bar of items, as an input accessory above a keyboard or picker: items
// sit left to right, 8 points from the edges and apart, and flexible spaces
// share whatever width is left.  A tap on an item's button runs its action.

#include <memory>
#include <vector>

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"

namespace kit {

class Toolbar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kMargin = 8;

    explicit Toolbar(const Rect& frame = {});
    std::string_view className() const override { return "Toolbar"; }

    Color barTintColor() const { return backgroundColor; }
    void setBarTintColor(Color color) { backgroundColor = color; }

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    // The view standing for each item (nullptr for a flexible space).
    const std::vector<std::shared_ptr<View>>& itemViews() const { return views_; }

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> views_;
};

}  // namespace kit
