/*
 * Builds a fixed-height model row in code and turns taps on it into callbacks that carry the row's
 * index path. The constructor lays out the labels, the floor price and the two buttons, and
 * connects the three taps to the click methods. Each of those does nothing without its callback,
 * and otherwise asks the table for the cell's present row before calling it. Whoever creates the
 * cell therefore has to set tableView as well as the callbacks, or taps have no effect.
 */
#include "src/cars/CarInfoCell.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

std::shared_ptr<kit::Label> infoLabel(const kit::Rect& frame, double size, kit::Color color) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(size);
    label->textColor = color;
    return label;
}

std::shared_ptr<kit::View> infoLine(const kit::Rect& frame, kit::Color color) {
    auto line = std::make_shared<kit::View>(frame);
    line->backgroundColor = color;
    // Lines take no touches, so the divider that lies over the buttons does not block a tap there.
    line->userInteractionEnabled = false;
    return line;
}

std::shared_ptr<kit::Button> rowButton(const kit::Rect& frame, const char* title, const char* image) {
    auto button = std::make_shared<kit::Button>(frame);
    button->setTitle(title);
    button->setImage(kit::Image::named(image, {16, 16}));
    button->setTitleColor(kit::Color::rgb(51, 51, 51));
    button->titleLabel()->font = kit::Font::system(14);
    return button;
}

}  // namespace

CarInfoCell::CarInfoCell() : kit::TableViewCell(kit::TableViewCellStyle::Default, "carInfoCell") {
    const double w = kit::Screen::main().width;
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    contentView()->backgroundColor = kit::Color::white();
    const kit::Color grey = kit::Color::rgb(153, 153, 153);
    const kit::Color rule = kit::Color::rgb(230, 230, 230);

    // The text runs from 12 to w - 90, which stops 2 points short of the floor price at w - 88.
    carName = infoLabel({12, 13, w - 102, 20}, 15, kit::Color::rgb(51, 51, 51));
    contentView()->addSubview(carName);
    carInfo = infoLabel({12, 40, w - 102, 14}, 14, grey);
    contentView()->addSubview(carInfo);
    const kit::Color orange = kit::Color::rgb(255, 132, 0);
    carPrice = infoLabel({w - 88, 33.5, 75, 23}, 14, orange);
    carPrice->textAlignment = kit::TextAlignment::Center;
    carPrice->layer().cornerRadius = 12;
    carPrice->setClipsToBounds(true);
    carPrice->layer().borderWidth = 0.5;
    carPrice->layer().borderColor = orange;
    carPrice->userInteractionEnabled = true;
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, [this](kit::GestureRecognizer&) { carPriceGesture(); });
    carPrice->addGestureRecognizer(tap);
    contentView()->addSubview(carPrice);
    // The arrow lies inside the price's outline, which ends at w - 13, and shares its vertical
    // middle: 33.5 + 11.5 = 45 and 41 + 4 = 45. It has to be added after the price to show on top.
    flagImg = std::make_shared<kit::ImageView>(kit::Rect(w - 21, 41, 4, 8));
    flagImg->image = kit::Image::named("car_ic_arrow_orange", {4, 8});
    contentView()->addSubview(flagImg);
    car_org_pri = infoLabel({12, 62, 200, 13}, 13, grey);
    contentView()->addSubview(car_org_pri);
    contentView()->addSubview(infoLine({0, 90, w, 0.6}, rule));
    compareBtn = rowButton({0, 90, w / 2, 40}, " 加入对比", "car_ic_addtovs");
    compareBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { compareClicked(); });
    contentView()->addSubview(compareBtn);
    auto ask = rowButton({w / 2, 90, w / 2, 40}, " 问车友", "car_ic_ask");
    ask->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { askClicked(); });
    contentView()->addSubview(ask);
    contentView()->addSubview(infoLine({w / 2 + 0.25, 100, 0.5, 20}, rule));
    // The grey band closes the row: 130 + 9 = 139, which is kHeight. A change to one of these
    // needs the other.
    contentView()->addSubview(infoLine({0, 130, w, 9}, kit::Color::rgb(245, 245, 245)));
}

std::optional<kit::IndexPath> CarInfoCell::indexPath() const {
    auto table = tableView.lock();
    // The row is looked up at the time of the tap and not stored, because a cell can be reused for
    // another row. Without a live table there is no answer, and the tap is dropped.
    if (!table) return std::nullopt;
    return table->indexPathForCell(*this);
}

void CarInfoCell::carPriceGesture() {
    if (!onPriceButtonClick) return;
    if (auto ip = indexPath()) onPriceButtonClick(*ip);
}

void CarInfoCell::compareClicked() {
    if (!onCompareButtonClick) return;
    // The button goes along with the path, so the receiver can work on the very view that was
    // tapped.
    if (auto ip = indexPath()) onCompareButtonClick(*ip, *compareBtn);
}

void CarInfoCell::askClicked() {
    if (!onAskButtonClick) return;
    if (auto ip = indexPath()) onAskButtonClick(*ip);
}

}  // namespace client
