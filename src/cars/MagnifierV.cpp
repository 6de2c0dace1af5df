/*
 * Draws a round white bubble that follows a touch and shows the watched view enlarged through its
 * layer's mirror.
 */
#include "src/cars/MagnifierV.h"

namespace client {

MagnifierV::MagnifierV(const kit::Rect& frame) : kit::View(frame) {
    // Holds the full height, not half: a 60-point frame gives 60 here, a corner radius of 30 and a
    // centre 10 points above the touch.
    m_radius = float(frame.height);
    layer().borderColor = kit::Color::rgb(255, 241, 194);
    layer().borderWidth = 0.5;
    layer().cornerRadius = m_radius / 2;
    setClipsToBounds(true);
    backgroundColor = kit::Color::white();
}

namespace {
constexpr double kZoom = 1.2;
}  // namespace

void MagnifierV::setTouchPoint(kit::Point p) {
    touchPoint_ = p;
    setCenter({p.x, p.y - m_radius / 6});
    const kit::Size size = bounds().size();
    layer().mirror = kit::LayerMirror{viewToMagnify, p, {0.56 * size.width, 0.62 * size.height}, kZoom};
}

}  // namespace client
