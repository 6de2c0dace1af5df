/*
 * Stacks an icon and a centred title at fixed heights inside the given frame. The icon spans 15.5
 * to 60.5 and the title 65.5 to 81.5, so a frame needs about 82 points of height to hold both.
 */
#include "src/forum/PlateButton.h"

#include <utility>

#include "kit/ui/Font.h"

namespace client {

PlateButton::PlateButton(const kit::Rect& frame, kit::ImagePtr image, const std::string& title) : kit::Button(frame) {
    const double w = frame.width;
    backgroundColor = kit::Color::white();
    iconView = std::make_shared<kit::ImageView>(kit::Rect{w / 2 - 22.5, 38 - 22.5, 45, 45});
    iconView->image = std::move(image);
    // Neither the icon nor the label takes touches, so a tap on them counts as a tap on the
    // button.
    iconView->userInteractionEnabled = false;
    addSubview(iconView);
    topicLabel = std::make_shared<kit::Label>(kit::Rect{0, iconView->frame().maxY() + 5, w, 16});
    topicLabel->setText(title);
    topicLabel->textAlignment = kit::TextAlignment::Center;
    topicLabel->font = kit::Font::system(13);
    topicLabel->textColor = kit::Color::rgb(51, 51, 51);
    topicLabel->userInteractionEnabled = false;
    addSubview(topicLabel);
}

}  // namespace client
