/*
 * Lays out one tile from its width and paints it from its model. The constructor places the views
 * and leaves the tile transparent. fill() then takes the picture, name and follow flag from the
 * model and hands the button to setFocusStatus, which derives its look from the selected flag.
 * Code that changes that flag has to call setFocusStatus afterwards, or the old title and colour
 * stay.
 */
#include "src/forum/FocusPlate.h"

#include "kit/media/ImageLoader.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"

namespace client {

namespace {

const kit::Color kFollowOrange = kit::Color::rgb(255, 130, 0);

}  // namespace

FocusPlate::FocusPlate(const kit::Rect& frame) : kit::View(frame) {
    const double t = frame.width;
    // Sizes follow the width t. With t = 80 the picture is 80 by 80, the name strip starts at 60
    // and the button runs from 90 to 115.
    imageView = std::make_shared<kit::ImageView>(kit::Rect{0, 0, t, t});
    imageView->layer().cornerRadius = 4;
    imageView->setClipsToBounds(true);
    addSubview(imageView);

    plateLabel = std::make_shared<kit::Label>(kit::Rect{0, t - 20, t, 20});
    plateLabel->setText("买车");
    plateLabel->backgroundColor = kit::Color::black().withAlpha(0.3);
    plateLabel->textColor = kit::Color::white();
    plateLabel->textAlignment = kit::TextAlignment::Center;
    plateLabel->font = kit::Font::system(14);
    imageView->addSubview(plateLabel);

    focusBtn = std::make_shared<kit::Button>(kit::Rect{0, t + 10, t, 25});
    focusBtn->setTitle("关注");
    focusBtn->setTitleColor(kFollowOrange);
    focusBtn->titleLabel()->font = kit::Font::system(13);
    focusBtn->layer().borderWidth = 0.5;
    focusBtn->layer().borderColor = kFollowOrange;
    focusBtn->layer().cornerRadius = 12.5;
    addSubview(focusBtn);
    // The tile stays invisible until its owner raises alpha.
    alpha = 0;
}

void FocusPlate::fill() {
    kit::ImageLoader::shared().setImage(imageView, model.tagBgImage, kit::Image::named("co_pic_default"));
    plateLabel->setText(model.tagName);
    focusBtn->setSelected(model.isFocused);
    setFocusStatus(*focusBtn);
}

void FocusPlate::setFocusStatus(kit::Button& button) {
    const bool followed = button.isSelected();
    const kit::Color colour = followed ? kit::Color::lightGray() : kFollowOrange;
    // Both states carry the title, so what shows never lags the flag.
    for (unsigned state : {kit::ControlState::Normal, kit::ControlState::Selected}) {
        button.setTitle(followed ? "已关注" : "关注", state);
        button.setTitleColor(colour, state);
    }
    button.layer().borderColor = colour;
}

}  // namespace client
