/*
 * Lays out the certification panel once, in the constructor, and afterwards changes only its
 * status part: the check mark, the button and the hint. Each of the four state methods sets all
 * three, so they can follow one another in any order with nothing left over from the state before.
 * The panel keeps no record of its state and attaches no actions here; its owner picks the state
 * and wires up the public views.
 */
#include "src/cars/CarFriendView.h"

#include "kit/foundation/Screen.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

constexpr double kPhotoSide = 100;

kit::Color greyText() { return kit::Color::rgb(153, 153, 153); }

}  // namespace

std::shared_ptr<CarFriendView> CarFriendView::instanceCarFriendView() {
    // The width is read from the screen at this moment, and the constructor works out the
    // children's frames from it once.
    return std::make_shared<CarFriendView>(kit::Rect(0, 0, kit::Screen::main().width, kHeight));
}

CarFriendView::CarFriendView(const kit::Rect& frame) : kit::View(frame) {
    const double w = frame.width;
    backgroundColor = kit::Color::rgb(250, 250, 250);

    auto title = std::make_shared<kit::Label>(kit::Rect(15, 10, w - 30, 20));
    title->setText("上传车辆照片，认证车主身份");
    title->font = kit::Font::system(14);
    title->textColor = kit::Color::rgb(51, 51, 51);
    addSubview(title);

    photoImg = std::make_shared<kit::ImageView>(kit::Rect(15, 40, kPhotoSide, kPhotoSide));
    photoImg->image = kit::Image::named("us_cer_btn_add", {22, 22});
    photoImg->contentMode = kit::ContentMode::Center;
    photoImg->backgroundColor = kit::Color::rgb(238, 238, 238);
    photoImg->setClipsToBounds(true);
    photoImg->userInteractionEnabled = true;
    photoImg->accessibilityIdentifier = "certificationPhoto";
    addSubview(photoImg);

    // The mark sits 2 points inside the photo's top right corner: it runs from 15 + 100 - 22 = 93
    // to 113, and the photo ends at 115. It is added after the photo so that it lies over it.
    checkImg = std::make_shared<BaseImageView>(kit::Rect(15 + kPhotoSide - 22, 42, 20, 20));
    checkImg->image = kit::Image::named("us_cer_check", {20, 20});
    checkImg->hidden = true;
    addSubview(checkImg);

    // The label reaches 10 points past the photo on both sides, from 5 to 125, so centred text
    // keeps its middle at 65, the middle of the photo.
    hintLab = std::make_shared<kit::Label>(kit::Rect(5, 145, kPhotoSide + 20, 18));
    hintLab->font = kit::Font::system(11);
    addSubview(hintLab);

    exampleImg = std::make_shared<BaseImageView>(kit::Rect(w - 15 - kPhotoSide, 40, kPhotoSide, kPhotoSide));
    exampleImg->image = kit::Image::named("example_org", {kPhotoSide, kPhotoSide});
    exampleImg->contentMode = kit::ContentMode::ScaleAspectFill;
    exampleImg->userInteractionEnabled = true;
    addSubview(exampleImg);
    auto exampleCaption = std::make_shared<kit::Label>(kit::Rect(w - 15 - kPhotoSide, 145, kPhotoSide, 18));
    exampleCaption->setText("示例图片");
    exampleCaption->font = kit::Font::system(12);
    exampleCaption->textColor = greyText();
    exampleCaption->textAlignment = kit::TextAlignment::Center;
    addSubview(exampleCaption);

    auto rules = std::make_shared<kit::Label>(kit::Rect(15, 168, w - 30, 32));
    rules->setText("请上传行驶证照片或本人与车辆（含车牌）的合影，人工审核通过后即为认证车主");
    rules->font = kit::Font::system(11);
    rules->textColor = greyText();
    rules->numberOfLines = 2;
    addSubview(rules);

    certificationButton = std::make_shared<BaseButton>(kit::Rect(15, 206, w - 30, 40));
    certificationButton->setTitle("提交认证");
    certificationButton->setTitleColor(kit::Color::white());
    certificationButton->titleLabel()->font = kit::Font::system(16);
    addSubview(certificationButton);

    // This has to come last: it writes to the check mark, the button and the hint, which are null
    // until the lines above have made them.
    showNotSubmitted();
}

void CarFriendView::setButtonEnabled(bool enabled, const kit::Color& background) {
    certificationButton->setEnabled(enabled);
    certificationButton->backgroundColor = background;
}

void CarFriendView::setHint(const std::string& text, const kit::Color& color, kit::TextAlignment alignment) {
    hintLab->setText(text);
    hintLab->textColor = color;
    hintLab->textAlignment = alignment;
}

void CarFriendView::showWaiting() {
    checkImg->hidden = false;
    setButtonEnabled(false, kit::Color::rgb(217, 217, 217));
    setHint("上传成功，等待审核", kit::Color::rgb(115, 188, 90), kit::TextAlignment::Center);
}

void CarFriendView::showNotSubmitted() {
    checkImg->hidden = true;
    // The same yellow that showRejected writes in decimals: C8 is 200, so #FFC800 is 255, 200, 0.
    setButtonEnabled(true, colorWithHexString("#FFC800", 1));
    setHint("上传图片", kit::Color::rgb(168, 168, 168), kit::TextAlignment::Center);
}

void CarFriendView::showRejected() {
    checkImg->hidden = true;
    // The button works again in this state, so that another photo can be sent after a refusal.
    setButtonEnabled(true, kit::Color::rgb(255, 200, 0));
    setHint("审核未通过,重新上传", kit::Color::rgb(248, 100, 102), kit::TextAlignment::Center);
}

void CarFriendView::showUploaded() {
    checkImg->hidden = false;
    setButtonEnabled(false, kit::Color::rgb(217, 217, 217));
    // The platform's green.
    setHint("上传成功，等待审核", kit::Color::rgb(76, 217, 100), kit::TextAlignment::Left);
}

}  // namespace client
