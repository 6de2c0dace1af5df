/*
 * Lays out a card of fixed frames and splits it into two touch areas: the upper 90 points lead to
 * the series, the 30 below the line to its matching models. Two buttons without title or picture
 * cover the labels and pass themselves to a weakly held delegate, which can find the row by
 * climbing their superviews. Texts and picture are filled in from outside.
 */
#include "src/cars/FilterTableViewCell.h"

#include "kit/ui/Control.h"
#include "kit/foundation/Screen.h"

namespace client {

FilterTableViewCell::FilterTableViewCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    mainLayout();
}

void FilterTableViewCell::mainLayout() {
    const double w = kit::Screen::main().width;
    carImgView = std::make_shared<kit::ImageView>();
    carImgView->setFrame({13, 18.5, 70, 54});
    carImgView->layer().cornerRadius = 3;
    // An aspect-filled picture can spill past its 70 by 54 box; clipping cuts that off and makes
    // the rounded corners show.
    carImgView->setClipsToBounds(true);
    carImgView->contentMode = kit::ContentMode::ScaleAspectFill;
    contentView()->addSubview(carImgView);
    carLab = std::make_shared<kit::Label>();
    carLab->setFrame({93, 28, 200, 15});
    carLab->font = kit::Font::system(15);
    carLab->textColor = kit::Color::rgb(51, 51, 51);
    contentView()->addSubview(carLab);
    priceLab = std::make_shared<kit::Label>();
    priceLab->setFrame({93, 53, 200, 13});
    priceLab->font = kit::Font::system(13);
    priceLab->textColor = kit::Color::rgb(255, 55, 55);
    contentView()->addSubview(priceLab);
    auto line = std::make_shared<kit::View>(kit::Rect(12, 90, w - 24, 0.5));
    line->backgroundColor = kit::Color::rgb(230, 230, 230);
    contentView()->addSubview(line);
    numCarLab = std::make_shared<kit::Label>();
    numCarLab->setFrame({0, 100, w, 13});
    numCarLab->font = kit::Font::system(13);
    numCarLab->textColor = kit::Color::rgb(153, 153, 153);
    numCarLab->textAlignment = kit::TextAlignment::Center;
    contentView()->addSubview(numCarLab);
    // Added after the labels so that it lies above them and receives the touch. Its strip ends at
    // 90 + 30 = 120, the row height the list must give.
    selectCar = std::make_shared<kit::Button>();
    selectCar->setFrame({0, 90, w, 30});
    selectCar->accessibilityIdentifier = "selectCar";
    selectCar->addTarget(this, kit::ControlEvent::TouchUpInside, [this](kit::Control&) {
        if (auto d = delegate.lock()) d->toSelectCar(*selectCar);
    });
    contentView()->addSubview(selectCar);
    carInfo = std::make_shared<kit::Button>();
    carInfo->setFrame({0, 0, w, 90});
    carInfo->accessibilityIdentifier = "carInfo";
    carInfo->addTarget(this, kit::ControlEvent::TouchUpInside, [this](kit::Control&) {
        if (auto d = delegate.lock()) d->toCarinfo(*carInfo);
    });
    contentView()->addSubview(carInfo);
}

}  // namespace client
