/*
 * Lays out the cheer pop-up once in the constructor and fills it each time a club is shown.
 * mainLayout places fixed artwork and leaves the changing labels empty; showWithModel then writes
 * the club's name, count and remaining cheers into them and swings the pointer. The coordinates
 * assume a box 280 points wide, so 140 is its middle. The labels and pointer are kept as members
 * because showWithModel needs them again.
 */
#include "src/forum/CarPlateCheerView.h"

#include <algorithm>
#include <numbers>

#include "kit/ui/Image.h"
#include "kit/ui/TextMetrics.h"
#include "src/forum/ClubCountText.h"

namespace client {

namespace {

const kit::Color kCheerText = kit::Color::rgb(51, 51, 51);
const kit::Color kCheerAccent = kit::Color::rgb(255, 130, 0);

}  // namespace

CarPlateCheerView::CarPlateCheerView(const kit::Rect& frame) : BaseAlertView(frame) { mainLayout(); }

std::shared_ptr<kit::Label> CarPlateCheerView::getLabelWithTitle(const std::string& title, const kit::Color& textColor,
                                                                 const kit::Font& font, const kit::Rect& frame) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(title);
    label->textColor = textColor;
    label->font = font;
    label->textAlignment = kit::TextAlignment::Center;
    mainView->addSubview(label);
    return label;
}

void CarPlateCheerView::mainLayout() {
    const kit::Color grey = kit::Color::lightGray();
    // Positions are written as centre minus half the size: the badge is centred on (140, -10), so
    // its top edge lies at -41.5.
    auto top = std::make_shared<kit::ImageView>(kit::Rect{140 - 145 / 2.0, -10 - 63 / 2.0, 145, 63});
    top->image = kit::Image::named("di_car_cheer_top", {145, 63});
    mainView->addSubview(top);
    // The badge reaches above the box's top edge and would be cut off there if the box clipped its
    // children.
    mainView->setClipsToBounds(false);

    getLabelWithTitle("助力成功!", kCheerText, kit::Font::system(14), {0, 40, 280, 20});
    nameLabel = getLabelWithTitle("", kCheerAccent, kit::Font::system(15), {0, 60, 280, 25});
    descriptionLabel = getLabelWithTitle("", kCheerText, kit::Font::system(14), {0, 210, 280, 20});
    // Two lines of this font need a little more than 40 points.
    auto hint = getLabelWithTitle("开通成功后自动关注该车友会并且会有系统消息通知您", grey, kit::Font::system(14),
                                  {20, 240, 240, 2 * kit::TextMetrics::lineHeight(14)});
    hint->numberOfLines = 2;
    numberLabel = getLabelWithTitle("", kCheerAccent, kit::Font::system(13), {0, 150, 280, 20});

    auto dial = std::make_shared<kit::ImageView>(kit::Rect{140 - 66, 145 - 77.5 / 2, 132, 77.5});
    dial->image = kit::Image::named("di_car_alert_dial", {132, 77.5});
    mainView->addSubview(dial);

    getLabelWithTitle("0", grey, kit::Font::system(10), {88 - 7.5, 172 - 6, 15, 12});
    maxTextLabel = getLabelWithTitle("", grey, kit::Font::system(10), {178 - 15, 172 - 6, 30, 12});
    maxTextLabel->textAlignment = kit::TextAlignment::Right;

    pointer = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 64, 9});
    pointer->image = kit::Image::named("di_car_pointer_ horizontal", {64, 9});
    // The anchor lies 0.9296875 * 64 = 59.5 points along the image, so the hand turns about a hub
    // near its right end, not about its middle. Unrotated, it points left.
    pointer->layer().anchorPoint = {0.9296875, 0.5};
    pointer->setCenter({140, 180});
    mainView->addSubview(pointer);
}

double CarPlateCheerView::pointerAngle(std::int64_t cheers, std::int64_t max) {
    // A max of 0 or less gives a full dial without dividing, and the clamp keeps counts beyond max
    // on the scale. For 30 of 50, p is 0.6 and the angle is (0.04 + 0.552)π = 0.592π.
    const float p = max > 0 ? std::clamp(float(cheers) / float(max), 0.0f, 1.0f) : 1.0f;
    return (0.04 + 0.92 * double(p)) * std::numbers::pi;
}

void CarPlateCheerView::showWithModel(const CarPlateModel& model) {
    show();
    const std::int64_t max = model.maxCheerNumber;
    maxTextLabel->setText(std::to_string(max));
    numberLabel->setText(std::to_string(model.cheerNumber) + "/" + std::to_string(max));
    descriptionLabel->setAttributedText(clubCountText("还差", model.cheersLeft(), "人车友会开通", 14));
    nameLabel->setText(model.name + "车友会");
    const double angle = pointerAngle(model.cheerNumber, max);
    // The animation holds the pointer itself, so its closure needs no reference to the pop-up.
    auto hand = pointer;
    kit::View::animateSpring(kSwingSeconds, kSwingDelay, 0.55, 1, kit::AnimationOption::CurveEaseIn,
                             [hand, angle] { hand->setTransform(kit::AffineTransform::rotation(angle)); });
}

}  // namespace client
