/*
 * Lays out the assets as square buttons, row by row, in a scroll view below a 64-point bar, and
 * makes the bar's buttons.
 */
#include "kit/media/PickerGrid.h"

#include "kit/ui/Font.h"

namespace kit {

std::shared_ptr<ScrollView> makePickerGrid(const Rect& bounds, const std::vector<PhotoAsset>& assets,
                                           std::function<void(std::size_t index)> onTap) {
    constexpr double top = 64, gap = 2;
    auto grid = std::make_shared<ScrollView>(Rect{0, top, bounds.width, bounds.height - top});
    // Four cells share the width with three gaps: 326 wide gives (326 - 6) / 4 = 80, so the cell
    // at index 5 sits at x = 82, y = 82.
    const double side = (bounds.width - gap * 3) / 4;
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const double x = static_cast<double>(i % 4) * (side + gap);
        const double y = static_cast<double>(i / 4) * (side + gap);
        auto cell = std::make_shared<Button>(Rect{x, y, side, side});
        cell->accessibilityIdentifier = assets[i].identifier;
        cell->setTitle(assets[i].identifier);
        // The title carries the name but stays invisible over the picture.
        cell->setTitleColor(Color::clear());
        if (auto picture = PhotoLibrary::loadImage(assets[i])) cell->setBackgroundImage(picture);
        // The index refers to the vector passed in, so the caller must look it up in the same
        // order.
        cell->addTarget(cell.get(), ControlEvent::TouchUpInside, [onTap, i] { onTap(i); });
        grid->addSubview(cell);
    }
    // Rounds up: 5 assets take (5 + 3) / 4 = 2 rows.
    const std::size_t rows = (assets.size() + 3) / 4;
    grid->setContentSize({bounds.width, static_cast<double>(rows) * (side + gap)});
    return grid;
}

std::shared_ptr<Button> pickerButton(const std::string& title, const Rect& frame) {
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Color::rgb(255, 255, 255));
    return button;
}

}  // namespace kit
