#pragma once
// Where an outline filled with an opaque colour (or not filled) and stroked
// can leave soft (partly transparent) pixels: only near its edges, since a
// pixel no edge passes through is covered wholly or not at all, and a
// border lies within its reach of them.  Kept as tiles of pixels, so that
// a drawing is made straight there and nowhere else.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/ui/Geometry.h"

namespace kit {

class SoftEdges {
public:
    // Pixels from (left, top) to before (right, bottom).
    SoftEdges(int left, int top, int right, int bottom);
    // Every pixel within `reach` pixels of an edge of the closed polygons,
    // given in points and drawn at `scale` pixels a point.
    void addOutline(const std::vector<std::vector<Point>>& contours, double scale, double reach);
    // The marked pixels of a picture of premultiplied RGBA, `stride` bytes a
    // row, made straight.
    void unpremultiply(std::uint8_t* picture, std::size_t stride) const;

private:
    // Tiles as wide as the blocks unpremultiplyRgba checks, and a few rows
    // high, so that a long steep edge is marked in few steps.
    static constexpr int kColumns = 16;
    static constexpr int kRows = 8;

    void addEdge(Point a, Point b, double reach);
    void mark(int band, int x0, int x1);

    int left_, top_, right_, bottom_;
    int words_;  // 64 tiles a word, words_ a band of kRows rows
    std::vector<std::uint64_t> marks_;
};

}  // namespace kit
