/*
 * Lays out a row with a name above a description and a price, and shortens model names for
 * display.
 */
#include "src/cars/SelectCarCell.h"

#include "kit/foundation/Screen.h"

namespace client {

SelectCarCell::SelectCarCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    mainLayout();
}

// Widths assume a panel three quarters of the screen wide: at 375 points the name ends at 271.25,
// 10 short of the panel's 281.25.
void SelectCarCell::mainLayout() {
    const double w = kit::Screen::main().width;
    car_type = std::make_shared<kit::Label>();
    car_type->setFrame({10, 10, w - 20 - 0.25 * w, 20});
    car_type->font = kit::Font::system(15);
    car_type->textColor = kit::Color::rgb(51, 51, 51);
    contentView()->addSubview(car_type);
    car_type_des = std::make_shared<kit::Label>();
    car_type_des->setFrame({10, 40, 80, 13});
    car_type_des->font = kit::Font::system(13);
    car_type_des->textColor = kit::Color::rgb(153, 153, 153);
    contentView()->addSubview(car_type_des);
    car_price = std::make_shared<kit::Label>();
    car_price->setFrame({90, 40, w - 130 - 0.25 * w, 13});
    car_price->font = kit::Font::system(13);
    car_price->textColor = kit::Color::rgb(255, 55, 55);
    contentView()->addSubview(car_price);
}

// For series "Star", "Star 2020 Lux" becomes "2020 Lux", while "Star Star Lux" stays whole because
// the match is ambiguous. Text before a single match is dropped too, so "New Star Lux" becomes
// "Lux".
std::string SelectCarCell::shortName(const std::string& name, const std::string& series) {
    const std::string sep = series + " ";
    const auto first = name.find(sep);
    if (first == std::string::npos) return name;
    if (name.find(sep, first + sep.size()) != std::string::npos) return name;
    return name.substr(first + sep.size());
}

}  // namespace client
