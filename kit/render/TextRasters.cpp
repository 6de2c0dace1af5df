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

const TextRaster* TextRasters::find(const RasterKey& key) {
    auto it = rasters_.find(key);
    if (it == rasters_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.used);
    return &it->second.raster;
}

const TextRaster* TextRasters::keep(RasterKey key, TextRaster raster) {
    const std::size_t size = raster.bytes();
    if (auto it = rasters_.find(key); it != rasters_.end()) {
        bytes_ -= it->second.raster.bytes();
        order_.erase(it->second.used);
        rasters_.erase(it);
    }
    while (!order_.empty() && bytes_ + size > kBudget) {
        auto last = rasters_.find(*order_.back());
        bytes_ -= last->second.raster.bytes();
        rasters_.erase(last);
        order_.pop_back();
    }
    auto it = rasters_.emplace(std::move(key), Entry{std::move(raster), {}}).first;
    order_.push_front(&it->first);
    it->second.used = order_.begin();
    bytes_ += size;
    return &it->second.raster;
}

void TextRasters::clear() {
    rasters_.clear();
    order_.clear();
    bytes_ = 0;
}

}  // namespace kit::render
