#pragma once
// Small drawing helpers shared by the painters.  cairo's own header stays in
// the .cpp files; here its context is only named.

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

struct _cairo;

namespace kit::render {

using CairoContext = ::_cairo;

// A rectangle with corners rounded by radius (clamped to half the shorter side).
void roundedRectPath(CairoContext* cr, const Rect& rect, double radius);
void setColor(CairoContext* cr, const Color& color, double alpha = 1);
void fillRect(CairoContext* cr, const Rect& rect, const Color& color, double radius = 0);
// A line of the given width just inside the rectangle's edge.
void strokeRect(CairoContext* cr, const Rect& rect, const Color& color, double width, double radius = 0);
// Whether nothing drawn inside the rectangle can show: it lies wholly
// outside what the context is clipped to (the picture's edges at least).
bool outsideClip(CairoContext* cr, const Rect& rect);

}  // namespace kit::render
