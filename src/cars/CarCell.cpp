/*
 * Shows one car as a fixed white card: picture, name, type, common-use badge, review status, a
 * select button and a fold arrow. The constructor builds every view once, with positions taken
 * from the screen width, and reloadData then only changes texts, images, colours and visibility.
 * Since cells are reused, reloadData sets both states of whatever depends on the car, and
 * prepareForReuse clears what lies outside it.
 */
#include "src/cars/CarCell.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"

namespace client {

namespace {

// Left edge shared by the name and the lower line: the picture ends at 12 + 56 = 68, plus a gap of
// 8.
constexpr double kTextX = 76;
constexpr double kLowerLineY = 44;

kit::Color waitingGreen() { return kit::Color::rgb(115, 188, 90); }
kit::Color rejectedRed() { return kit::Color::rgb(248, 100, 102); }

}  // namespace

CarCell::CarCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    const double w = kit::Screen::main().width;
    selectionStyle = kit::TableViewCellSelectionStyle::None;
    cellView = std::make_shared<kit::View>(kit::Rect(0, 0, w, kRowHeight));
    cellView->backgroundColor = kit::Color::white();
    contentView()->addSubview(cellView);

    carImg = std::make_shared<kit::ImageView>(kit::Rect(12, 12, 56, 46));
    carImg->layer().cornerRadius = 3;
    // Needed for the rounded corners, and because an aspect fill can draw beyond the frame.
    carImg->setClipsToBounds(true);
    carImg->contentMode = kit::ContentMode::ScaleAspectFill;
    cellView->addSubview(carImg);

    // The name ends at 76 + w - 200 = w - 124, six points before the select button at w - 118.
    carName = std::make_shared<kit::Label>(kit::Rect(kTextX, 18, w - 200, 21));
    carName->font = kit::Font::system(15);
    carName->textColor = kit::Color::rgb(51, 51, 51);
    cellView->addSubview(carName);

    carType = std::make_shared<kit::Label>(kit::Rect(kTextX, kLowerLineY, 120, 16));
    carType->font = kit::Font::system(12);
    carType->textColor = kit::Color::rgb(153, 153, 153);
    cellView->addSubview(carType);

    carDefault = std::make_shared<kit::Label>(kit::Rect(kTextX, kLowerLineY, 30, 16));
    carDefault->setText("常用");
    carDefault->font = kit::Font::system(11);
    carDefault->textColor = kit::Color::white();
    carDefault->backgroundColor = kit::Color::rgb(255, 132, 0);
    carDefault->textAlignment = kit::TextAlignment::Center;
    carDefault->layer().cornerRadius = 3;
    carDefault->setClipsToBounds(true);
    carDefault->hidden = true;
    cellView->addSubview(carDefault);

    carStatus = std::make_shared<kit::Label>(kit::Rect(kTextX, kLowerLineY, 100, 16));
    carStatus->font = kit::Font::system(12);
    carStatus->hidden = true;
    cellView->addSubview(carStatus);

    selectButton = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    // Spans w - 118 to w - 34, which leaves 8 points before the fold arrow at w - 26.
    selectButton->setFrame({w - 118, 15, 84, 40});
    cellView->addSubview(selectButton);
    carSelectImg = std::make_shared<kit::ImageView>(kit::Rect(0, 10, 20, 20));
    // The picture and the caption lie on top of the button; with interaction off, touches on them
    // reach the button itself.
    carSelectImg->userInteractionEnabled = false;
    selectButton->addSubview(carSelectImg);
    selectCaption = std::make_shared<kit::Label>(kit::Rect(24, 10, 60, 20));
    selectCaption->font = kit::Font::system(12);
    selectCaption->userInteractionEnabled = false;
    selectButton->addSubview(selectCaption);

    carFoldImg = std::make_shared<kit::ImageView>(kit::Rect(w - 26, 28, 14, 14));
    cellView->addSubview(carFoldImg);
    changeArrowWithUp(false);
}

void CarCell::reloadData(const CarItem& item) {
    // The named image serves as placeholder, at the picture view's own 56 by 46 size.
    kit::ImageLoader::shared().setImage(carImg, item.carImg, kit::Image::named("us_headimage_default", {56, 46}));
    carName->setText(item.carName);
    carType->setText(item.carType);

    // The plain look is set first and the default car's look laid over it, so a cell that last
    // showed the default car loses the badge and the orange caption.
    carSelectImg->image = kit::Image::named("us_cer_option_normal", {20, 20});
    carDefault->hidden = true;
    selectCaption->setText("设为常用");
    selectCaption->textColor = kit::Color::rgb(153, 153, 153);
    if (item.isDefault()) {
        carDefault->hidden = false;
        carSelectImg->image = kit::Image::named("us_cer_option_selected", {20, 20});
        selectCaption->setText("常用车辆");
        selectCaption->textColor = kit::Color::rgb(255, 132, 0);
    }

    carStatus->hidden = true;
    auto frame = carStatus->frame();
    // Makes room for the badge when it is showing: 30 points of badge and a gap of 6 move the
    // status from 76 to 112. It depends on carDefault->hidden, so it must stay after the block
    // that sets it.
    frame.x = carDefault->hidden ? kTextX : kTextX + 36;
    carStatus->setFrame(frame);
    // Only the waiting and rejected states have a text; for any other status the label stays
    // hidden, as set above.
    if (item.certStatus() == CarItem::kWaiting) {
        carStatus->hidden = false;
        carStatus->setText("等待审核");
        carStatus->textColor = waitingGreen();
    } else if (item.certStatus() == CarItem::kRejected) {
        carStatus->hidden = false;
        carStatus->setText("审核未通过");
        carStatus->textColor = rejectedRed();
    }
}

void CarCell::changeArrowWithUp(bool up) {
    carFoldImg->image = kit::Image::named(up ? "us_cer_arrow_upward" : "us_cer_arrow_downward", {14, 14});
}

// Resets what reloadData does not touch: a view tagged kBadgeTag, if there is one, and the arrow.
// Otherwise the next car in this cell would inherit the last one's badge or an upward arrow.
void CarCell::prepareForReuse() {
    kit::TableViewCell::prepareForReuse();
    if (auto badge = contentView()->viewWithTag(kBadgeTag)) badge->removeFromSuperview();
    changeArrowWithUp(false);
}

}  // namespace client
