/*
 * Places a round picture and a text label at fixed positions after the base layout, replacing its
 * frames on each pass.
 */
#include "src/ui/BaseViewCell.h"

namespace client {

void BaseViewCell::layoutSubviews() {
    kit::TableViewCell::layoutSubviews();
    imageView()->setFrame({10, 10, 40, 40});
    // Half of the 40 height gives radius 20, a full circle.
    imageView()->layer().cornerRadius = imageView()->frame().height / 2;
    imageView()->setClipsToBounds(true);
    backgroundColor = kit::Color::white();
    textLabel()->font = kit::Font::system(14);
    textLabel()->setFrame({65, 20, 150, 20});
}

}  // namespace client
