/*
 * Draws the round button and its count, and turns a tap anywhere on it into a call to the host.
 * The host is held weakly and sets the count as text.
 */
#include "src/ui/CompareView.h"

#include "kit/ui/GestureRecognizer.h"
#include "src/ui/ColorExtensions.h"

namespace client {

CompareView::CompareView(const kit::Rect& frame) : kit::View(frame) {
    const double w = frame.width;
    // Half of the 60-point side, which with clipping makes the square a circle.
    layer().cornerRadius = 30;
    setClipsToBounds(true);
    imgView = std::make_shared<kit::ImageView>(bounds());
    imgView->image = kit::Image::named("car_btn_pk", {60, 60});
    imgView->userInteractionEnabled = true;
    addSubview(imgView);
    // On the whole circle, so a touch on the count opens the list as well.
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(this, [this](kit::GestureRecognizer&) { carCompare(); });
    addGestureRecognizer(tap);
    // Centres the 20-wide count: in a 60-wide frame it spans 20 to 40.
    pkNumberLab = std::make_shared<kit::Label>(kit::Rect(w * 0.5 - 10, 10, 20, 14));
    pkNumberLab->font = kit::Font::system(14);
    pkNumberLab->textAlignment = kit::TextAlignment::Center;
    pkNumberLab->textColor = colorWithHexString("#ff8400", 1);
    pkNumberLab->userInteractionEnabled = false;
    addSubview(pkNumberLab);
}

void CompareView::setPkNumber(const std::string& text) { pkNumberLab->setText(text); }

void CompareView::carCompare() {
    // With no host, or one already gone, the tap does nothing.
    if (auto host = delegate.lock()) host->toPkSelctPage();
}

}  // namespace client
