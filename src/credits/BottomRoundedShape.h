#pragma once
// The cards' views whose two bottom corners are rounded and top corners
// square: drawn as a filled shape in the layer's contents, since a layer
// here takes one radius for all four corners.

#include "kit/ui/Color.h"
#include "kit/ui/View.h"

namespace client {

// Clears the view's background and gives its layer a picture of its size
// filled with `fill`, bottom corners rounded by `radius`.
void roundBottomCorners(kit::View& view, double radius, kit::Color fill);

}  // namespace client
