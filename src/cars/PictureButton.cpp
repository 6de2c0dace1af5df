/*
 * Button that reads as its current title, or as its stored caption when that title is empty.
 */
#include "src/cars/PictureButton.h"

namespace client {

PictureButton::PictureButton(const kit::Rect& frame, std::string caption)
    : kit::Button(frame), caption(std::move(caption)) {}

std::string PictureButton::visibleText() const {
    std::string title = currentTitle();
    return title.empty() ? caption : title;
}

}  // namespace client
