/*
 * Lays out one row from the screen width and switches its text colours between normal and grey.
 * The views are created once in the constructor; whoever fills the row sets the texts, the picture
 * and the collected flag, and calls setCompared each time.
 */
#include "src/compare/CompareAddCell.h"

#include "kit/foundation/Screen.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

// Leaves the colour unset, because setCompared gives each of these labels its colour.
std::shared_ptr<kit::Label> addRowLabel(const kit::Rect& frame, double size) {
    auto label = std::make_shared<kit::Label>(frame);
    label->font = kit::Font::system(size);
    return label;
}

}  // namespace

CompareAddCell::CompareAddCell() : kit::TableViewCell(kit::TableViewCellStyle::Default, "cell") {
    const double w = kit::Screen::main().width;
    contentView()->backgroundColor = kit::Color::white();
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    // The picture is centred in a 90-point row: 18 above, 54 high, 18 below. Texts start at 92, 10
    // points after its right edge at 82.
    carImg = std::make_shared<kit::ImageView>(kit::Rect(12, 18, 70, 54));
    carImg->contentMode = kit::ContentMode::ScaleAspectFill;
    contentView()->addSubview(carImg);
    nameLab = addRowLabel({92, 15, w - 92, 20}, 15);
    contentView()->addSubview(nameLab);
    desLab = addRowLabel({92, 37, w - 92, 20}, 13);
    contentView()->addSubview(desLab);
    hintLab = addRowLabel({92, 57, 40, 20}, 12);
    hintLab->setText("指导价");
    contentView()->addSubview(hintLab);
    priceLab = addRowLabel({132, 57, w - 132, 20}, 12);
    contentView()->addSubview(priceLab);
    flagImg = std::make_shared<kit::ImageView>(kit::Rect(w - 41, 0, 41, 41));
    flagImg->image = kit::Image::named("car_collected", {41, 41});
    flagImg->hidden = true;
    contentView()->addSubview(flagImg);
    // Has to come after the labels are made, since setCompared dereferences all four.
    setCompared(false);
}

// Both branches set all four colours, so a reused cell keeps no grey from the row it showed
// before.
void CompareAddCell::setCompared(bool compared) {
    if (compared) {
        const kit::Color grey = colorWithHexString("#b2b2b2", 1);
        nameLab->textColor = grey;
        desLab->textColor = grey;
        hintLab->textColor = grey;
        priceLab->textColor = grey;
        return;
    }
    nameLab->textColor = colorWithHexString("#333333", 1);
    desLab->textColor = colorWithHexString("#999999", 1);
    hintLab->textColor = colorWithHexString("#999999", 1);
    priceLab->textColor = colorWithHexString("#ff3737", 1);
}

}  // namespace client
