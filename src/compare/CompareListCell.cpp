/*
 * Lays out one selectable row and turns a tap on its check mark into a call to onSelectClick with
 * the row's current index path. The cell does not change the mark itself; the handler receives the
 * button and decides its state. Both tableView and onSelectClick must be set when the row is
 * filled, or taps are ignored.
 */
#include "src/compare/CompareListCell.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

std::shared_ptr<kit::Label> rowLabel(const kit::Rect& frame, double size, const char* hex) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(size);
    label->textColor = colorWithHexString(hex, 1);
    return label;
}

}  // namespace

CompareListCell::CompareListCell() : kit::TableViewCell(kit::TableViewCellStyle::Default, "cell") {
    const double w = kit::Screen::main().width;
    contentView()->backgroundColor = kit::Color::white();
    selectionStyle = kit::TableViewCellSelectionStyle::None;

    // The button is far larger than its 18-point mark and covers the full height of a 90-point
    // row, which makes it easy to hit.
    selectBtn = std::make_shared<kit::Button>(kit::Rect(0, 0, 48, 90));
    selectBtn->setImage(kit::Image::named("car_uncheckedmark", {18, 18}));
    selectBtn->setImage(kit::Image::named("car_checkedmark", {18, 18}), kit::ControlState::Selected);
    selectBtn->accessibilityIdentifier = "compare_check";
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, [this](kit::GestureRecognizer&) { selectCar(); });
    selectBtn->addGestureRecognizer(tap);
    contentView()->addSubview(selectBtn);

    carImg = std::make_shared<kit::ImageView>(kit::Rect(45, 18, 70, 54));
    carImg->layer().cornerRadius = 3;
    carImg->setClipsToBounds(true);
    carImg->contentMode = kit::ContentMode::ScaleAspectFill;
    contentView()->addSubview(carImg);
    // The width leaves a 13-point right margin: on a 375-point screen the label is 237 wide and
    // ends at 362.
    nameLab = rowLabel({125, 15, w - 138, 20}, 15, "#333333");
    contentView()->addSubview(nameLab);
    desLab = rowLabel({125, 37, w - 138, 20}, 13, "#999999");
    contentView()->addSubview(desLab);
    auto guide = rowLabel({125, 57, 40, 20}, 12, "#999999");
    guide->setText("指导价");
    contentView()->addSubview(guide);
    priceLab = rowLabel({165, 57, w - 165, 20}, 12, "#ff3737");
    contentView()->addSubview(priceLab);
    flagImg = std::make_shared<kit::ImageView>(kit::Rect(w - 41, 0, 41, 41));
    flagImg->image = kit::Image::named("car_collected", {41, 41});
    flagImg->hidden = true;
    contentView()->addSubview(flagImg);
}

// The index path is looked up at the moment of the tap, not stored, because reuse and deletion
// change which row a cell stands for. If the table no longer knows the cell, nothing is reported.
void CompareListCell::selectCar() {
    auto table = tableView.lock();
    if (!table || !onSelectClick) return;
    if (auto ip = table->indexPathForCell(*this)) onSelectClick(*ip, *selectBtn);
}

}  // namespace client
