#include "src/ui/ShapePath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client {

namespace {

constexpr int kSubScanlines = 4;
constexpr int kCurveSteps = 16;
// Pictures larger than this (in pixels a side) are not drawn: a view that
// large is a layout fault, and its shape would cost more than it shows.
constexpr int kMaxSide = 4096;

struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<float> a;
    float& at(int x, int y) { return a[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Nonzero fill of polygons given in pixels, with exact horizontal coverage
// on a few sub-scanlines per row.
void fillPolygons(const std::vector<std::vector<kit::Point>>& polys, Coverage& out, bool maxCombine) {
    double minY = out.height, maxY = 0;
    for (const auto& poly : polys) {
        for (const auto& p : poly) {
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    int y0 = std::max(0, int(std::floor(minY)));
    int y1 = std::min(out.height, int(std::ceil(maxY)));
    std::vector<std::pair<double, int>> crossings;
    std::vector<float> row(std::size_t(out.width));
    for (int y = y0; y < y1; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < kSubScanlines; ++s) {
            double sy = y + (s + 0.5) / kSubScanlines;
            crossings.clear();
            for (const auto& poly : polys) {
                std::size_t n = poly.size();
                for (std::size_t i = 0; i < n; ++i) {
                    kit::Point a = poly[i], b = poly[(i + 1) % n];
                    if (a.y == b.y) continue;
                    bool up = a.y < b.y;
                    double lo = up ? a.y : b.y, hi = up ? b.y : a.y;
                    if (sy < lo || sy >= hi) continue;
                    double x = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
                    crossings.emplace_back(x, up ? 1 : -1);
                }
            }
            if (crossings.empty()) continue;
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                if (winding == 0) continue;
                double xa = std::max(0.0, crossings[i].first);
                double xb = std::min(double(out.width), crossings[i + 1].first);
                for (int px = int(std::floor(xa)); px < int(std::ceil(xb)); ++px) {
                    double overlap = std::min(xb, px + 1.0) - std::max(xa, double(px));
                    if (overlap > 0) {
                        row[std::size_t(px)] += float(overlap / kSubScanlines);
                        any = true;
                    }
                }
            }
        }
        if (!any) continue;
        for (int x = 0; x < out.width; ++x) {
            float v = std::min(1.0f, row[std::size_t(x)]);
            float& dst = out.at(x, y);
            dst = maxCombine ? std::max(dst, v) : std::min(1.0f, dst + v);
        }
    }
}

// Each segment as a rectangle `width` wide with square ends, so that
// neighbouring segments meet without gaps.
void strokePolygon(const std::vector<kit::Point>& poly, double width, Coverage& out) {
    double h = width / 2;
    std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        kit::Point a = poly[i], b = poly[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y;
        double len = std::hypot(dx, dy);
        if (len < 1e-9) continue;
        double ux = dx / len * h, uy = dy / len * h;
        kit::Point a2{a.x - ux, a.y - uy}, b2{b.x + ux, b.y + uy};
        std::vector<kit::Point> quad{{a2.x - uy, a2.y + ux}, {b2.x - uy, b2.y + ux}, {b2.x + uy, b2.y - ux},
                                     {a2.x + uy, a2.y - ux}};
        fillPolygons({quad}, out, true);
    }
}

}  // namespace

kit::Point ShapePath::current() const {
    if (contours_.empty() || contours_.back().empty()) return {};
    return contours_.back().back();
}

void ShapePath::moveTo(kit::Point p) { contours_.push_back({p}); }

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
    double sweep = endDegrees - startDegrees;
    if (clockwise) {
        while (sweep < 0) sweep += 360;
    } else {
        while (sweep > 0) sweep -= 360;
    }
    int steps = std::max(2, int(std::ceil(std::abs(sweep) / 6)));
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
    if (radius <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-9 * la * lb) {
        lineTo(corner);
        return;
    }
    const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    // Half the angle between the two legs sets how far from the corner the arc touches them.
    const double angle = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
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
        if (c.size() >= 2) shape->contours.push_back(c);
    }
    shape->fill = style.fill;
    shape->stroke = style.stroke;
    shape->strokeWidth = style.strokeWidth;
    shape->name = name;
    return shape;
}

kit::ImagePtr ShapePath::render(kit::Size size, double scale, const Style& style, const std::string& name) const {
    int w = int(std::ceil(size.width * scale)), h = int(std::ceil(size.height * scale));
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !std::isfinite(scale)) return nullptr;
    std::vector<std::vector<kit::Point>> polys;
    for (const auto& c : contours_) {
        if (c.size() < 2) continue;
        std::vector<kit::Point> scaled;
        scaled.reserve(c.size());
        for (const auto& p : c) scaled.push_back({p.x * scale, p.y * scale});
        polys.push_back(std::move(scaled));
    }
    Coverage fill{w, h, std::vector<float>(std::size_t(w) * std::size_t(h))};
    Coverage line{w, h, std::vector<float>(std::size_t(w) * std::size_t(h))};
    if (style.fill) {
        std::vector<std::vector<kit::Point>> areas;
        for (const auto& p : polys) {
            if (p.size() >= 3) areas.push_back(p);
        }
        fillPolygons(areas, fill, false);
    }
    if (style.stroke && style.strokeWidth > 0) {
        for (const auto& p : polys) strokePolygon(p, style.strokeWidth * scale, line);
    }
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    kit::Color f = style.fill.value_or(kit::Color::clear());
    kit::Color s = style.stroke.value_or(kit::Color::clear());
    for (std::size_t i = 0; i < fill.a.size(); ++i) {
        // Source-over of the stroke on the fill, premultiplied, then straight again.
        double fa = f.a * fill.a[i], sa = s.a * line.a[i];
        double a = sa + fa * (1 - sa);
        double r = s.r * sa + f.r * fa * (1 - sa);
        double g = s.g * sa + f.g * fa * (1 - sa);
        double b = s.b * sa + f.b * fa * (1 - sa);
        auto byte = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        px[i * 4] = byte(a > 0 ? r / a : 0);
        px[i * 4 + 1] = byte(a > 0 ? g / a : 0);
        px[i * 4 + 2] = byte(a > 0 ? b / a : 0);
        px[i * 4 + 3] = byte(a);
    }
    return kit::Image::fromPixels(w, h, std::move(px), scale)->renamed(name);
}

}  // namespace client
