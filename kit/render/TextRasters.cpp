/*
 * Gives a raster key its hash and its equality, and each thread its own set of rasters; a key must
 * be sealed after its last field is set and before it is looked up or kept, as the set's hasher
 * only reads the stored number.
 */
#include "kit/render/TextRasters.h"

#include <functional>

#include <cairo.h>

#include "kit/foundation/HashMix.h"

namespace kit::render {

void RasterKey::seal() {
    std::size_t h = std::hash<std::string>()(text);
    const std::hash<double> d;
    for (double v : {fontSize, color.r, color.g, color.b, color.a, width, height, scale}) hashMix(h, d(v));
    for (int v : {int(bold), alignment, lineBreakMode, numberOfLines, int(centerVertically)}) hashMix(h, std::size_t(v));
    hash = h;
}

bool RasterKey::operator==(const RasterKey& o) const {
    // The hash goes first so that different keys mostly part early; the fields still decide, since
    // different keys can share a hash.
    return hash == o.hash && fontSize == o.fontSize && bold == o.bold && color == o.color && width == o.width &&
           height == o.height && alignment == o.alignment && lineBreakMode == o.lineBreakMode &&
           numberOfLines == o.numberOfLines && centerVertically == o.centerVertically && scale == o.scale &&
           text == o.text;
}

void TextRaster::Release::operator()(_cairo_surface* s) const { cairo_surface_destroy(s); }

TextRasters& TextRasters::current() {
    thread_local TextRasters rasters;
    return rasters;
}

}  // namespace kit::render
