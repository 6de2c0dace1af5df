#include "kit/ui/LayerShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <cairo.h>

#include "kit/ui/Premultiplied.h"
#include "kit/ui/SoftEdges.h"

namespace kit {

namespace {

// How far a border's pointed corner may reach past the outline, in half its
// width: cairo's own limit, beyond which a corner is cut square.
constexpr double kMiterLimit = 10;

// A colour as cairo takes it; with red and blue swapped, cairo's pixels
// (blue, green, red, alpha in memory) come out in RGBA byte order.
void setSource(cairo_t* cr, const Color& c, bool rgbaOrder) {
    if (rgbaOrder) cairo_set_source_rgba(cr, c.b, c.g, c.r, c.a);
    else cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

bool fills(const LayerShape& shape) { return shape.fill && !shape.fill->isClear(); }

bool strokes(const LayerShape& shape) {
    return shape.stroke && !shape.stroke->isClear() && shape.strokeWidth > 0;
}

// Fills, then strokes the outline, its colours in cairo's order or swapped.
void paint(const LayerShape& shape, cairo_t* cr, bool rgbaOrder) {
    cairo_new_path(cr);
    for (const auto& contour : shape.contours) {
        if (contour.size() < 2) continue;
        cairo_move_to(cr, contour.front().x, contour.front().y);
        for (std::size_t i = 1; i < contour.size(); ++i) cairo_line_to(cr, contour[i].x, contour[i].y);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (fills(shape)) {
        setSource(cr, *shape.fill, rgbaOrder);
        cairo_fill_preserve(cr);
    }
    if (strokes(shape)) {
        setSource(cr, *shape.stroke, rgbaOrder);
        cairo_set_line_width(cr, shape.strokeWidth);
        cairo_set_miter_limit(cr, kMiterLimit);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

}  // namespace

void LayerShape::paintOutline(cairo_t* cr) const { paint(*this, cr, false); }

ImagePtr LayerShape::rasterize(int width, int height, double scale) const {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    std::vector<std::uint8_t> pixels(count * 4);
    // Only the outline's bounds are drawn, in RGBA byte order so that only
    // its soft edges are made straight: the rest of the picture stays clear
    // as it was made.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& contour : contours) {
        if (contour.size() < 2) continue;
        for (const Point& p : contour) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    // The stroke's reach (its pointed corners included) and a pixel of edge smoothing around it.
    const double grow = (strokes(*this) ? strokeWidth / 2 * kMiterLimit : 0) * scale + 1;
    const int left = int(std::clamp(std::floor(x0 * scale - grow), 0.0, double(width)));
    const int top = int(std::clamp(std::floor(y0 * scale - grow), 0.0, double(height)));
    const int right = int(std::clamp(std::ceil(x1 * scale + grow), 0.0, double(width)));
    const int bottom = int(std::clamp(std::ceil(y1 * scale + grow), 0.0, double(height)));
    if (right > left && bottom > top) {
        const int stride = width * 4;
        std::uint8_t* origin = pixels.data() + std::size_t(top) * std::size_t(stride) + std::size_t(left) * 4;
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_ARGB32, right - left, bottom - top, stride);
        cairo_t* cr = cairo_create(surface);
        cairo_translate(cr, -left, -top);
        cairo_scale(cr, scale, scale);
        paint(*this, cr, true);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        if (!fills(*this) || fill->a >= 1) {
            // Without a see-through fill, soft pixels lie only along the edges
            // (the fill's, and the border's within its reach of the outline),
            // and only there is the drawing read again.
            SoftEdges soft(left, top, right, bottom);
            soft.addOutline(contours, scale, grow);
            soft.unpremultiply(pixels.data(), std::size_t(stride));
        } else {
            unpremultiplyRgba(origin, std::size_t(right - left), std::size_t(bottom - top), std::size_t(stride));
        }
    }
    return Image::namedPixels(name, width, height, std::move(pixels), scale);
}

}  // namespace kit
