/*
 * Reads and replaces single edges, sizes and centre coordinates of a view. The edge and size
 * setters go through changeFrame(), which copies the frame, edits the copy and sets it once. The
 * centre setters use the view's own centre instead.
 */
#include "src/ui/ViewDimension.h"

namespace client {

namespace {

template <class Change>
void changeFrame(kit::View& v, Change change) {
    kit::Rect f = v.frame();
    change(f);
    // A width of -20 set at x 50 ends as x 30 and width 20.
    v.setFrame(f.standardized());
}

}  // namespace

double width(const kit::View& v) { return v.frame().width; }
double height(const kit::View& v) { return v.frame().height; }
double left(const kit::View& v) { return v.frame().x; }
double top(const kit::View& v) { return v.frame().y; }
double right(const kit::View& v) { return v.frame().maxX(); }
double bottom(const kit::View& v) { return v.frame().maxY(); }
double centerX(const kit::View& v) { return v.center().x; }
double centerY(const kit::View& v) { return v.center().y; }

void setWidth(kit::View& v, double w) { changeFrame(v, [w](kit::Rect& f) { f.width = w; }); }
void setHeight(kit::View& v, double h) { changeFrame(v, [h](kit::Rect& f) { f.height = h; }); }
void setLeft(kit::View& v, double x) { changeFrame(v, [x](kit::Rect& f) { f.x = x; }); }
void setTop(kit::View& v, double y) { changeFrame(v, [y](kit::Rect& f) { f.y = y; }); }
// Moves the view and keeps its width: a right edge of 100 with width 30 gives x 70.
void setRight(kit::View& v, double r) { changeFrame(v, [r](kit::Rect& f) { f.x = r - f.width; }); }
void setBottom(kit::View& v, double b) { changeFrame(v, [b](kit::Rect& f) { f.y = b - f.height; }); }
// The other coordinate is read back so that only one axis moves.
void setCenterX(kit::View& v, double x) { v.setCenter({x, v.center().y}); }
void setCenterY(kit::View& v, double y) { v.setCenter({v.center().x, y}); }
void changeTopByAdding(kit::View& v, float amount) { setTop(v, top(v) + double(amount)); }

}  // namespace client
