/*
 * Builds and fills a table row with a picture on the left and up to three stacked text lines. A
 * row shows one kind of model at a time: each of the two setters clears the other kind's stored
 * model, puts the labels back in their standard places, fills them and keeps the new model for
 * shownModel. layOutAsSearchResult only moves labels, so it must run after setCarModel, whose call
 * to placeLabels would undo it.
 */
#include "src/cars/CarCollectCell.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"

namespace client {

namespace {

double screenWidth() { return kit::Screen::main().width; }

std::shared_ptr<kit::Label> rowLabel(double size, kit::Color color) {
    auto label = std::make_shared<kit::Label>();
    label->font = kit::Font::system(size);
    label->textColor = color;
    label->textAlignment = kit::TextAlignment::Left;
    return label;
}

}  // namespace

CarCollectCell::CarCollectCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
    : kit::TableViewCell(style, std::move(reuseIdentifier)) {
    backgroundColor = kit::Color::white();
    separatorInset = {0, 0, 0, 0};
    auto selected = std::make_shared<kit::View>();
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);

    carImageView = std::make_shared<kit::ImageView>(kit::Rect(13, 15, 70, 54));
    carImageView->layer().cornerRadius = 3;
    // The aspect-fill picture can exceed its 70 by 54 frame; clipping cuts the overflow and makes
    // the rounded corners visible.
    carImageView->setClipsToBounds(true);
    carImageView->contentMode = kit::ContentMode::ScaleAspectFill;
    contentView()->addSubview(carImageView);

    nameLabel = rowLabel(16, kit::Color::black());
    carSeriesLabel = rowLabel(12, kit::Color::lightGray());
    priceLabel = rowLabel(12, kit::Color::red());
    contentView()->addSubview(nameLabel);
    contentView()->addSubview(carSeriesLabel);
    contentView()->addSubview(priceLabel);
    placeLabels();
}

// Labels start 10 points right of the picture (13 + 70 = 83) and end 13 points before the screen
// edge: on a 320-point screen they are 214 wide. The line count and price alignment are set again
// here because layOutAsSearchResult changes both.
void CarCollectCell::placeLabels() {
    const double w = screenWidth();
    nameLabel->setFrame({93, 12, w - 106, 20});
    nameLabel->numberOfLines = 1;
    carSeriesLabel->setFrame({93, 32, w - 106, 20});
    priceLabel->setFrame({93, 52, w - 106, 20});
    priceLabel->textAlignment = kit::TextAlignment::Left;
}

void CarCollectCell::showPicture(const std::string& address) {
    kit::ImageLoader::shared().setImage(carImageView, address, kit::Image::named("co_pic_default", {70, 54}));
}

void CarCollectCell::setSeriesModel(CarCollectModel model) {
    carModel_.reset();
    placeLabels();
    showPicture(model.carImage);
    const double w = screenWidth();
    nameLabel->setText(model.carseries);
    carSeriesLabel->setText("指导价：" + model.price);
    priceLabel->setText("");
    // With no price line, two lines of 25 points (y 17 to 67) replace the three of 20 points (y 12
    // to 72).
    nameLabel->setFrame({93, 17, w - 106, 25});
    carSeriesLabel->setFrame({93, 42, w - 106, 25});
    // The move comes last because the lines above still read the model.
    seriesModel_ = std::move(model);
}

void CarCollectCell::setCarModel(CarCollectModel model) {
    seriesModel_.reset();
    placeLabels();
    showPicture(model.carImage);
    nameLabel->setText(model.carName);
    carSeriesLabel->setText(model.detailname);
    priceLabel->setText(model.price + "起");
    carModel_ = std::move(model);
}

// The pointer refers to the cell's own storage, so it must not be kept past the next setter call
// or prepareForReuse. An unfilled cell gives null.
const CarCollectModel* CarCollectCell::shownModel() const {
    if (seriesModel_) return &*seriesModel_;
    if (carModel_) return &*carModel_;
    return nullptr;
}

void CarCollectCell::layOutAsSearchResult() {
    const double w = screenWidth();
    carSeriesLabel->setFrame({100, 55, w - 100, 20});
    nameLabel->setFrame({100, 10, w - 100, 45});
    nameLabel->numberOfLines = 2;
    priceLabel->setFrame({w - 120, 55, 110, 20});
    priceLabel->textAlignment = kit::TextAlignment::Right;
}

void CarCollectCell::prepareForReuse() {
    seriesModel_.reset();
    carModel_.reset();
    placeLabels();
}

}  // namespace client
