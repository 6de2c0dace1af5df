#pragma once
// Text blocks drawn once into pixels at the device scale, kept while their
// view moves so each frame copies the pixels instead of setting the glyphs
// again.  A bounded number of bytes is kept, the raster used longest ago
// let go first.  One set per thread (cairo surfaces are not shared).

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "kit/foundation/RecentlyUsed.h"
#include "kit/ui/Color.h"

struct _cairo_surface;

namespace kit::render {

// Everything that changes a block's pixels.
struct RasterKey {
    std::string text;
    double fontSize = 0;
    bool bold = false;
    Color color;
    double width = 0;
    double height = 0;
    int alignment = 0;
    int lineBreakMode = 0;
    int numberOfLines = 0;
    bool centerVertically = true;
    double scale = 1;
    std::size_t hash = 0;  // of the fields above, worked out once by seal()

    void seal();
    bool operator==(const RasterKey& o) const;
};

// Pixels of a block whose origin lands on a whole device pixel: the surface
// stands at (left, top) device pixels from that origin.
struct TextRaster {
    struct Release {
        void operator()(_cairo_surface* s) const;
    };
    std::unique_ptr<_cairo_surface, Release> surface;  // null: nothing to draw
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::size_t bytes() const { return std::size_t(width) * std::size_t(height) * 4; }
};

class TextRasters {
public:
    static constexpr std::size_t kBudget = std::size_t(8) << 20;
    // A block bigger than this is drawn directly rather than push out the rest.
    static constexpr std::size_t kLargest = std::size_t(2) << 20;

    static TextRasters& current();
    const TextRaster* find(const RasterKey& key) { return rasters_.find(key); }
    const TextRaster* keep(RasterKey key, TextRaster raster) {
        const std::size_t bytes = raster.bytes();
        return &rasters_.keep(std::move(key), std::move(raster), bytes);
    }
    std::size_t bytes() const { return rasters_.weight(); }
    std::size_t count() const { return rasters_.size(); }
    void clear() { rasters_.clear(); }

private:
    struct Hash {
        std::size_t operator()(const RasterKey& k) const { return k.hash; }
    };
    RecentlyUsed<RasterKey, TextRaster, Hash> rasters_{kBudget};
};

}  // namespace kit::render
