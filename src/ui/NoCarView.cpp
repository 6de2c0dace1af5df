/*
 * Places a fixed-size picture at the middle of the frame given at construction, with a grey hint
 * line under it.
 */
#include "src/ui/NoCarView.h"

namespace client {

NoCarView::NoCarView(const kit::Rect& frame) : kit::View(frame) {
    const double w = frame.width;
    const double h = frame.height;
    // For h 513 the hint starts at 345 and the picture ends at 322, a gap of 23.
    hintLab = std::make_shared<kit::Label>(kit::Rect(0, (h - 113) / 2 + 145, w, 20));
    hintLab->textAlignment = kit::TextAlignment::Center;
    hintLab->font = kit::Font::system(14);
    hintLab->textColor = kit::Color::rgb(153, 153, 153);
    addSubview(hintLab);
    carImg = std::make_shared<kit::ImageView>(kit::Rect(w / 2 - 83, h / 2 - 65.5, 166, 131));
    carImg->image = kit::Image::named("car_nomodel", {166, 131});
    addSubview(carImg);
}

void NoCarView::setHintText(const std::string& text) { hintLab->setText(text); }

}  // namespace client
