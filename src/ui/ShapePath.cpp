/*
 * Collects an outline as lists of points, turning arcs and curves into short straight pieces as
 * they are added. Each drawing call continues from the last point of the last contour, so the
 * order of calls shapes the result. The finished contours serve both the hit test and a
 * LayerShape, which render turns into a picture.
 */
#include "src/ui/ShapePath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client {

namespace {

constexpr int kCurveSteps = 16;
// Pictures larger than this (in pixels a side) are not drawn: a view that
// large is a layout fault, and its shape would cost more than it shows.
constexpr int kMaxSide = 4096;

}  // namespace

// A path without points reports a default Point, from which a curve or rounded corner would then
// be computed.
kit::Point ShapePath::current() const {
    if (contours_.empty() || contours_.back().empty()) return {};
    return contours_.back().back();
}

void ShapePath::moveTo(kit::Point p) { contours_.push_back({p}); }

// On an empty path this acts as a moveTo. A point equal to the last one is dropped, so no
// zero-length segments build up.
void ShapePath::lineTo(kit::Point p) {
    if (contours_.empty()) contours_.emplace_back();
    auto& c = contours_.back();
    if (c.empty() || !(c.back() == p)) c.push_back(p);
}

void ShapePath::addArc(kit::Point center, double radius, double startDegrees, double endDegrees, bool clockwise) {
    if (radius <= 0) {
        lineTo(center);
        return;
    }
    // The sweep is brought to the sign of the wanted direction. Clockwise from 270 to 0 gives
    // -270, then +90, drawn in 15 steps of 6 degrees; anticlockwise from 0 to 90 becomes -270.
    double sweep = endDegrees - startDegrees;
    if (clockwise) {
        while (sweep < 0) sweep += 360;
    } else {
        while (sweep > 0) sweep -= 360;
    }
    int steps = std::max(2, int(std::ceil(std::abs(sweep) / 6)));
    // Step 0 is the arc's own start, so a line joins the current point to it.
    for (int i = 0; i <= steps; ++i) {
        double deg = startDegrees + sweep * i / steps;
        double rad = deg * std::numbers::pi / 180;
        lineTo({center.x + radius * std::cos(rad), center.y + radius * std::sin(rad)});
    }
}

void ShapePath::addArcToPoint(kit::Point corner, kit::Point toward, double radius) {
    const kit::Point from = current();
    const double ax = from.x - corner.x, ay = from.y - corner.y;
    const double bx = toward.x - corner.x, by = toward.y - corner.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cross = ax * by - ay * bx;
    // A leg of no length or legs in line leave no corner to round, and the divisions below would
    // break down. The limit scales with the leg lengths, so the size of the drawing does not
    // matter.
    if (radius <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-9 * la * lb) {
        lineTo(corner);
        return;
    }
    const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    // Half the angle between the two legs sets how far from the corner the arc touches them.
    const double angle = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
    // From (0, 0) round (100, 0) towards (100, 50) with radius 8, the angle is 90 degrees and the
    // reach 8. The arc runs from (92, 0) to (100, 8) about (92, 8); cross is -5000, so it goes
    // clockwise from -90 to 0 degrees.
    const double reach = radius / std::tan(angle / 2);
    const kit::Point start{corner.x + ux * reach, corner.y + uy * reach};
    const kit::Point end{corner.x + vx * reach, corner.y + vy * reach};
    const double bisx = ux + vx, bisy = uy + vy, bisl = std::hypot(bisx, bisy);
    const double toCentre = radius / std::sin(angle / 2);
    const kit::Point centre{corner.x + bisx / bisl * toCentre, corner.y + bisy / bisl * toCentre};
    lineTo(start);
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x) * 180 / std::numbers::pi;
    const double a1 = std::atan2(end.y - centre.y, end.x - centre.x) * 180 / std::numbers::pi;
    // Turning from the first leg to the second the way the corner turns.
    addArc(centre, radius, a0, a1, cross < 0);
}

void ShapePath::addCurveTo(kit::Point end, kit::Point c1, kit::Point c2) {
    // Copied first, because each lineTo below moves the current point. The weights are those of a
    // cubic Bezier and add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    kit::Point p0 = current();
    for (int i = 1; i <= kCurveSteps; ++i) {
        double t = double(i) / kCurveSteps, u = 1 - t;
        double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        lineTo({w0 * p0.x + w1 * c1.x + w2 * c2.x + w3 * end.x, w0 * p0.y + w1 * c1.y + w2 * c2.y + w3 * end.y});
    }
}

void ShapePath::close() {
    // The next segment starts a new contour at the same point, as after a close on the phone.
    if (!contours_.empty() && !contours_.back().empty()) contours_.push_back({contours_.back().front()});
}

// Empty means that no contour can enclose an area. A two-point line counts as empty here, yet
// layerShape still passes it on for the stroke.
bool ShapePath::isEmpty() const {
    return std::none_of(contours_.begin(), contours_.end(), [](const auto& c) { return c.size() >= 3; });
}

bool ShapePath::contains(kit::Point p) const {
    int winding = 0;
    for (const auto& c : contours_) {
        std::size_t n = c.size();
        if (n < 3) continue;
        for (std::size_t i = 0; i < n; ++i) {
            kit::Point a = c[i], b = c[(i + 1) % n];
            // One end of the edge is included and the other is not, so a vertex level with p is
            // not counted twice and horizontal edges do not count. The product tells whether the
            // edge lies on the larger-x side of p.
            if (a.y <= p.y) {
                if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
            } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

std::shared_ptr<kit::LayerShape> ShapePath::layerShape(const Style& style, const std::string& name) const {
    auto shape = std::make_shared<kit::LayerShape>();
    for (const auto& c : contours_) {
        // Drops the lone point that close() leaves behind when nothing follows it.
        if (c.size() >= 2) shape->contours.push_back(c);
    }
    shape->fill = style.fill;
    shape->stroke = style.stroke;
    shape->strokeWidth = style.strokeWidth;
    shape->name = name;
    return shape;
}

kit::ImagePtr ShapePath::render(kit::Size size, double scale, const Style& style, const std::string& name) const {
    // Rounded up so that a partial pixel is kept: 10.2 points at scale 2 give 21 pixels. An empty
    // or oversized picture gives null, which the caller has to expect.
    int w = int(std::ceil(size.width * scale)), h = int(std::ceil(size.height * scale));
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !std::isfinite(scale)) return nullptr;
    return layerShape(style, name)->rasterize(w, h, scale);
}

}  // namespace client
