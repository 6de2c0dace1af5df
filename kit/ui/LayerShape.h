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

struct _cairo;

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

    // Fills, then strokes the outline into a cairo context set up in the
    // layer's points (the picture under it is the caller's to draw).
    void paintOutline(_cairo* cr) const;
    // The outline alone in a picture of width x height pixels at `scale`
    // pixels a point, on a clear background, as straight RGBA, named `name`.
    ImagePtr rasterize(int width, int height, double scale) const;
};

}  // namespace kit
