#include "src/cars/MagnifierV.h"

namespace client {

MagnifierV::MagnifierV(const kit::Rect& frame) : kit::View(frame) {
    m_radius = float(frame.height);
    layer().borderColor = kit::Color::rgb(255, 241, 194);
    layer().borderWidth = 0.5;
    layer().cornerRadius = m_radius / 2;
    setClipsToBounds(true);
    backgroundColor = kit::Color::white();
}

void MagnifierV::setTouchPoint(kit::Point p) {
    setCenter({p.x, p.y - m_radius / 6});
}

}  // namespace client
