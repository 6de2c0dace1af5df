/*
 * Rectangle and affine transform arithmetic on plain values: each operation returns a new value
 * and leaves its operands alone. Rectangles are worked out from their edges, x to maxX() and y to
 * maxY(), and turned back into origin and size at the end.
 */
#include "kit/ui/Geometry.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Text.h"

namespace kit {

bool Rect::contains(const Rect& r) const {
    return r.x >= x && r.y >= y && r.maxX() <= maxX() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const {
    // Strict comparisons: rectangles that only share an edge, such as x 0 to 10 and x 10 to 20, do
    // not intersect.
    return !isEmpty() && !r.isEmpty() && r.x < maxX() && x < r.maxX() && r.y < maxY() && y < r.maxY();
}

Rect Rect::intersection(const Rect& r) const {
    if (!intersects(r)) return {};
    double x0 = std::max(x, r.x), y0 = std::max(y, r.y);
    double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
    // An empty rectangle adds nothing, so its origin does not stretch the union.
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    double x0 = std::min(x, r.x), y0 = std::min(y, r.y);
    double x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::standardized() const {
    Rect r = *this;
    // The same area with a positive size: x 10 and width -4 become x 6 and width 4.
    if (r.width < 0) { r.x += r.width; r.width = -r.width; }
    if (r.height < 0) { r.y += r.height; r.height = -r.height; }
    return r;
}

Rect Rect::integral() const {
    Rect s = standardized();
    double x0 = std::floor(s.x), y0 = std::floor(s.y);
    // Edges are rounded outwards, not the size: x 0.5 and width 1 end at 1.5, giving x 0 and width
    // 2.
    return {x0, y0, std::ceil(s.maxX()) - x0, std::ceil(s.maxY()) - y0};
}

std::string Rect::description() const {
    return text::format("{{%g, %g}, {%g, %g}}", x, y, width, height);
}

AffineTransform AffineTransform::rotation(double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// This transform acts first, then t: a move by 10 followed by a doubling moves by 20.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c,   a * t.b + b * t.d,
            c * t.a + d * t.c,   c * t.b + d * t.d,
            tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

bool AffineTransform::isInvertible() const {
    const double det = a * d - b * c;
    return std::isfinite(det) && std::fabs(det) >= 1e-12 && std::isfinite(tx) && std::isfinite(ty);
}

AffineTransform AffineTransform::inverted() const {
    // A transform that cannot be undone yields a default-constructed one, so the divisions by det
    // below never meet a zero.
    if (!isInvertible()) return {};
    const double det = a * d - b * c;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed because a rotation can make any of them the outermost; the
    // result is the upright box around them. A quarter turn takes {0, 0, 4, 2} to about {-2, 0, 2,
    // 4}.
    Point p[4] = {apply(Point{r.x, r.y}), apply(Point{r.maxX(), r.y}), apply(Point{r.x, r.maxY()}),
                  apply(Point{r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace kit
