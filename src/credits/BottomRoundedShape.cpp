/*
 * Traces a closed outline from the top left corner, renders it at the main screen's scale and
 * makes the picture the layer's contents.
 */
#include "src/credits/BottomRoundedShape.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "src/ui/ShapePath.h"

namespace client {

void roundBottomCorners(kit::View& view, double radius, kit::Color fill) {
    const kit::Size size = view.bounds().size();
    const double w = size.width;
    const double h = size.height;
    // Two arcs share the width, so half the shorter side is the limit: 100 by 30 with radius 20
    // gives 15.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    ShapePath path;
    path.moveTo({0, 0});
    path.lineTo({w, 0});
    path.lineTo({w, h - r});
    path.addArc({w - r, h - r}, r, 0, 90, true);
    path.lineTo({r, h});
    path.addArc({r, h - r}, r, 90, 180, true);
    path.close();
    ShapePath::Style style;
    style.fill = fill;
    view.backgroundColor = kit::Color::clear();
    view.layer().contents = path.render(size, kit::Screen::main().scale, style, "bottom rounded");
}

}  // namespace client
