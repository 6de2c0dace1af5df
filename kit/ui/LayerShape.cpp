#include "kit/ui/LayerShape.h"

#include <cairo.h>

namespace kit {

void LayerShape::paintOutline(cairo_t* cr) const {
    cairo_new_path(cr);
    for (const auto& contour : contours) {
        if (contour.size() < 2) continue;
        cairo_move_to(cr, contour.front().x, contour.front().y);
        for (std::size_t i = 1; i < contour.size(); ++i) cairo_line_to(cr, contour[i].x, contour[i].y);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (fill && !fill->isClear()) {
        cairo_set_source_rgba(cr, fill->r, fill->g, fill->b, fill->a);
        cairo_fill_preserve(cr);
    }
    if (stroke && !stroke->isClear() && strokeWidth > 0) {
        cairo_set_source_rgba(cr, stroke->r, stroke->g, stroke->b, stroke->a);
        cairo_set_line_width(cr, strokeWidth);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

ImagePtr LayerShape::rasterize(int width, int height, double scale) const {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    std::vector<std::uint8_t> pixels(count * 4);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    paintOutline(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    Image::straightenArgb(pixels.data(), count);
    return Image::namedPixels(name, width, height, std::move(pixels), scale);
}

}  // namespace kit
