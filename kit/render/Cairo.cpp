/*
 * Builds plain or rounded rectangle paths in a cairo context, fills or strokes them, and tests
 * rectangles against the clip.
 */
#include "kit/render/Cairo.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

namespace kit::render {

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    double rad = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (rad <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    // Starts afresh so that no line runs from an earlier current point to the first arc. cairo
    // joins each arc to the next with a straight edge.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - rad, r.y + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - rad, r.maxY() - rad, rad, 0, M_PI / 2);
    cairo_arc(cr, r.x + rad, r.maxY() - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr, r.x + rad, r.y + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0, 1.0));
}

void fillRect(cairo_t* cr, const Rect& rect, const Color& color, double radius) {
    if (color.isClear() || rect.isEmpty()) return;
    roundedRectPath(cr, rect, radius);
    setColor(cr, color);
    cairo_fill(cr);
}

void strokeRect(cairo_t* cr, const Rect& rect, const Color& color, double width, double radius) {
    if (color.isClear() || width <= 0 || rect.isEmpty()) return;
    // cairo centres a stroke on its path, so the path moves in by half the width: width 2 on 100
    // by 50 follows a 98 by 48 path. Capping by the shorter side keeps the inset from turning the
    // rectangle inside out.
    double half = std::min(width, std::min(rect.width, rect.height)) / 2;
    roundedRectPath(cr, rect.insetBy(half, half), std::max(0.0, radius - half));
    setColor(cr, color);
    cairo_set_line_width(cr, 2 * half);
    cairo_stroke(cr);
}

bool outsideClip(cairo_t* cr, const Rect& r) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // A rectangle that only touches the clip's edge does not count as outside.
    return r.maxX() < x1 || r.x > x2 || r.maxY() < y1 || r.y > y2;
}

}  // namespace kit::render
