#include "src/cars/CarChooseInfoCell.h"

#include "kit/foundation/Screen.h"

namespace client {

CarChooseInfoCell::CarChooseInfoCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    const double w = kit::Screen::main().width;
    const kit::Color grey = kit::Color::rgb(153, 153, 153);

    carName = std::make_shared<kit::Label>(kit::Rect(12, 25, w - 24, 20));
    carName->font = kit::Font::system(15);
    carName->textColor = kit::Color::rgb(51, 51, 51);
    contentView()->addSubview(carName);

    const double below = carName->frame().maxY() + 10;
    carInfo = std::make_shared<kit::Label>(kit::Rect(12, below, w - 125, 14));
    carInfo->font = kit::Font::system(14);
    carInfo->textColor = grey;
    contentView()->addSubview(carInfo);

    carPrice = std::make_shared<kit::Label>(kit::Rect(w - 112, below, 100, 18));
    carPrice->font = kit::Font::boldSystem(18);
    carPrice->textColor = kit::Color::rgb(255, 132, 0);
    carPrice->textAlignment = kit::TextAlignment::Right;
    contentView()->addSubview(carPrice);

    car_org_pri = std::make_shared<kit::Label>(kit::Rect(w - 102, carPrice->frame().maxY() + 10, 90, 13));
    car_org_pri->font = kit::Font::system(13);
    car_org_pri->textColor = grey;
    car_org_pri->textAlignment = kit::TextAlignment::Right;
    contentView()->addSubview(car_org_pri);
}

}  // namespace client
