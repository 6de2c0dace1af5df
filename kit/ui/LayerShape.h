#pragma once
// An outline a layer draws over its contents, in the layer's points: filled
// (nonzero winding), then stroked, by the renderer when the view is drawn
// and at the drawing's own scale, so nothing is rasterised ahead or where
// it is not shown.  A picture may lie under it, drawn into a frame.

#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace kit {

struct LayerShape {
    // Polygons, each closed implicitly.
    std::vector<std::vector<Point>> contours;
    std::optional<Color> fill;
    std::optional<Color> stroke;
    double strokeWidth = 1;
    // What the shape is, for the screen tree and tests.
    std::string name;
    // Drawn scaled into `pictureFrame` under the outline.
    ImagePtr picture;
    Rect pictureFrame;
};

}  // namespace kit
