/*
 * Records which tiles of a picture lie near an outline's edges, then converts just those tiles
 * from premultiplied to straight alpha. Edges are scaled to pixels, cut into bands of rows, and
 * marked as bits, one bit a tile. Bits can be set many times without harm, so crossing edges still
 * convert a pixel once. All outlines must be added before the conversion.
 */
#include "kit/ui/SoftEdges.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "kit/ui/Premultiplied.h"

namespace kit {

// Right and bottom are raised to at least left and top, so an inverted box holds no tiles. Sizes
// round up: a word covers 1024 pixels, so a width of 1500 takes 2 words. The members must stay
// declared in this order, as the later ones are computed from the earlier.
SoftEdges::SoftEdges(int left, int top, int right, int bottom)
    : left_(left),
      top_(top),
      right_(std::max(left, right)),
      bottom_(std::max(top, bottom)),
      words_((right_ - left_ + kColumns * 64 - 1) / (kColumns * 64)),
      marks_(std::size_t((bottom_ - top_ + kRows - 1) / kRows) * std::size_t(words_)) {}

void SoftEdges::addOutline(const std::vector<std::vector<Point>>& contours, double scale, double reach) {
    for (const auto& contour : contours) {
        if (contour.size() < 2) continue;
        // Starting from the last point brings in the edge that closes the polygon.
        Point a{contour.back().x * scale, contour.back().y * scale};
        for (const Point& p : contour) {
            const Point b{p.x * scale, p.y * scale};
            addEdge(a, b, reach);
            a = b;
        }
    }
}

void SoftEdges::addEdge(Point a, Point b, double reach) {
    // Converting a non-finite number to int is undefined, so such an edge is left out.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    if (a.y > b.y) std::swap(a, b);
    // Rows and columns are clamped to the box first, so that a conversion
    // to int, which rounds towards zero, rounds them down.
    const double firstRow = std::max(double(top_), a.y - reach), lastRow = std::min(double(bottom_ - 1), b.y + reach);
    if (firstRow > lastRow) return;
    // A level edge has no slope to divide out; its whole width counts in every band it reaches.
    const bool level = !(b.y > a.y);
    const double slope = level ? 0 : (b.x - a.x) / (b.y - a.y);
    for (int band = (int(firstRow) - top_) / kRows, last = (int(lastRow) - top_) / kRows; band <= last; ++band) {
        // The part of the edge within reach of this band's rows, and its reach across.
        const double y = top_ + band * kRows;
        // For an edge from (0, 0) to (100, 100), reach 1 and a box at the origin, band 1 starts at
        // y 8: x runs from 7 to 17, widened below to 6 to 18, which marks tiles 0 and 1.
        double x0 = a.x, x1 = b.x;
        if (!level) {
            x0 = a.x + slope * (std::max(a.y, y - reach) - a.y);
            x1 = a.x + slope * (std::min(b.y, y + kRows + reach) - a.y);
        }
        if (x0 > x1) std::swap(x0, x1);
        const double lo = std::max(double(left_), x0 - reach), hi = std::min(double(right_ - 1), x1 + reach);
        if (lo <= hi) mark(band, int(lo), int(hi));
    }
}

void SoftEdges::mark(int band, int x0, int x1) {
    std::uint64_t* words = marks_.data() + std::size_t(band) * std::size_t(words_);
    // Both ends are inclusive, and the caller has clamped them to the box, which keeps the writes
    // inside the band's words. Tile 70 is bit 6 of word 1.
    for (int tile = (x0 - left_) / kColumns, end = (x1 - left_) / kColumns; tile <= end; ++tile) {
        words[tile / 64] |= std::uint64_t(1) << (tile % 64);
    }
}

// The marks are not cleared, so a second call on the same picture would convert its pixels twice.
// Positions count from the picture's own origin, not the box's corner.
void SoftEdges::unpremultiply(std::uint8_t* picture, std::size_t stride) const {
    for (int band = 0; top_ + band * kRows < bottom_; ++band) {
        const std::uint64_t* words = marks_.data() + std::size_t(band) * std::size_t(words_);
        const int y0 = top_ + band * kRows, y1 = std::min(bottom_, y0 + kRows);
        for (int w = 0; w < words_; ++w) {
            for (std::uint64_t bits = words[w]; bits != 0;) {
                // Takes a run of neighbouring tiles in one go: bits 1110 give start 1 and length
                // 3, or 48 pixels from left + 16.
                const int start = std::countr_zero(bits), length = std::countr_one(bits >> start);
                // Shifting by 64 is undefined, so a run reaching the top bit ends the word by
                // itself.
                bits &= start + length >= 64 ? 0 : ~std::uint64_t(0) << (start + length);
                // The last tile may stick out past the right edge and is cut there.
                const int x0 = left_ + (w * 64 + start) * kColumns, x1 = std::min(right_, x0 + length * kColumns);
                unpremultiplyRgba(picture + std::size_t(y0) * stride + std::size_t(x0) * 4, std::size_t(x1 - x0),
                                  std::size_t(y1 - y0), stride);
            }
        }
    }
}

}  // namespace kit
