/*
 * Lays out a model row with the name on top, the description at the lower left and two
 * right-aligned price labels below each other. Frames come from the screen width at construction,
 * and the texts are left to the table's owner.
 */
#include "src/cars/CarChooseInfoCell.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Screen.h"

namespace client {

namespace {

// The row's frames are tight around their fonts; a box as tall as the font's
// line around the same centre shows the same text without cutting it.
kit::Rect lineBox(double x, double y, double width, double height, double fontSize) {
    // Never shrinks the box, and moves y up by half of the added height. A 14-point font in a
    // 14-high frame at y 55 needs ceil(19.6) = 20, so the box starts at y 52.
    const double line = std::max(height, std::ceil(fontSize * 1.4));
    return {x, y - (line - height) / 2, width, line};
}

}  // namespace

CarChooseInfoCell::CarChooseInfoCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    const double w = kit::Screen::main().width;
    const kit::Color grey = kit::Color::rgb(153, 153, 153);

    carName = std::make_shared<kit::Label>(lineBox(12, 25, w - 24, 20, 15));
    carName->font = kit::Font::system(15);
    carName->textColor = kit::Color::rgb(51, 51, 51);
    contentView()->addSubview(carName);

    const double below = 25 + 20 + 10;
    // Ends at w - 113, one point before the price label starts, so a long description cannot run
    // under the price.
    carInfo = std::make_shared<kit::Label>(lineBox(12, below, w - 125, 14, 14));
    carInfo->font = kit::Font::system(14);
    carInfo->textColor = grey;
    contentView()->addSubview(carInfo);

    carPrice = std::make_shared<kit::Label>(lineBox(w - 112, below, 100, 18, 18));
    carPrice->font = kit::Font::boldSystem(18);
    carPrice->textColor = kit::Color::rgb(255, 132, 0);
    carPrice->textAlignment = kit::TextAlignment::Right;
    contentView()->addSubview(carPrice);

    car_org_pri = std::make_shared<kit::Label>(lineBox(w - 102, below + 18 + 10, 90, 13, 13));
    car_org_pri->font = kit::Font::system(13);
    car_org_pri->textColor = grey;
    car_org_pri->textAlignment = kit::TextAlignment::Right;
    contentView()->addSubview(car_org_pri);
}

}  // namespace client
