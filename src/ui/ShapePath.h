#pragma once
// An outline made of lines, arcs and curves, flattened to polygons, that a
// view fills and strokes into a picture of its own size: the headless view
// layer draws nothing itself, so views with a drawn shape (bubbles with an
// arrow) keep the shape as their layer's contents.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"
#include "kit/ui/LayerShape.h"

namespace client {

class ShapePath {
public:
    void moveTo(kit::Point p);
    void lineTo(kit::Point p);
    // Angles in degrees from the x axis; with y growing downwards, clockwise
    // means growing angles, as on the phone's screen.
    void addArc(kit::Point center, double radius, double startDegrees, double endDegrees, bool clockwise);
    // From the current point towards `corner`, round the corner with an arc
    // of `radius` touching both lines, ending on the line towards `toward`
    // (a straight line to the corner where the three points are in line).
    void addArcToPoint(kit::Point corner, kit::Point toward, double radius);
    void addCurveTo(kit::Point end, kit::Point control1, kit::Point control2);
    void close();

    // The flattened contours, each an open list of points (closing is implied).
    const std::vector<std::vector<kit::Point>>& contours() const { return contours_; }
    bool isEmpty() const;
    // Nonzero winding, as the fill uses.
    bool contains(kit::Point p) const;

    struct Style {
        std::optional<kit::Color> fill;
        std::optional<kit::Color> stroke;
        double strokeWidth = 1;
    };
    // A picture `size` points large at `scale` pixels a point: the fill, then
    // the stroke over it, on a clear background.
    kit::ImagePtr render(kit::Size size, double scale, const Style& style, const std::string& name) const;
    // The outline for a layer to draw when it is shown (the renderer fills it).
    std::shared_ptr<kit::LayerShape> layerShape(const Style& style, const std::string& name) const;

private:
    kit::Point current() const;
    std::vector<std::vector<kit::Point>> contours_;
};

}  // namespace client
