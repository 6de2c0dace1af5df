#include "kit/window/ChangedRects.h"

#include <algorithm>
#include <cstring>

namespace kit::window {

namespace {
// Unchanged rows up to this many between two changes stay in one band:
// one taller upload costs less than many small ones.
constexpr int kBandGap = 16;
// Past this many bands the changes are uploaded as one rectangle.
constexpr std::size_t kMaxBands = 16;
// Pixels compared at once while looking for where a changed row's change begins and ends.
constexpr int kBlock = 16;

const std::uint32_t* row(const std::uint8_t* frame, int y, int stride) {
    return reinterpret_cast<const std::uint32_t*>(frame + std::size_t(y) * std::size_t(stride));
}
}  // namespace

std::vector<PixelRect> changedRects(const std::uint8_t* a, int strideA, const std::uint8_t* b, int strideB, int width,
                                    int height) {
    std::vector<PixelRect> bands;
    changedRects(a, strideA, b, strideB, width, height, bands);
    return bands;
}

void changedRects(const std::uint8_t* a, int strideA, const std::uint8_t* b, int strideB, int width, int height,
                  std::vector<PixelRect>& bands) {
    bands.clear();
    if (!a || !b || width <= 0 || height <= 0) return;
    const std::size_t rowBytes = std::size_t(width) * 4;
    int lastChanged = -1;
    int left = 0, right = 0;
    auto close = [&](int top) {
        bands.push_back({left, top, right - left, lastChanged + 1 - top});
    };
    int top = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* ra = row(a, y, strideA);
        const std::uint32_t* rb = row(b, y, strideB);
        if (std::memcmp(ra, rb, rowBytes) == 0) continue;
        // The edges of the change, found a block at a time: long runs of
        // equal pixels (a flat colour beside what slides) are passed over fast.
        int l = 0;
        while (l + kBlock <= width && std::memcmp(ra + l, rb + l, kBlock * 4) == 0) l += kBlock;
        while (ra[l] == rb[l]) ++l;
        int r = width;
        while (r - kBlock >= l && std::memcmp(ra + r - kBlock, rb + r - kBlock, kBlock * 4) == 0) r -= kBlock;
        while (ra[r - 1] == rb[r - 1]) --r;
        if (lastChanged >= 0 && y - lastChanged <= kBandGap) {
            left = std::min(left, l);
            right = std::max(right, r);
        } else {
            if (lastChanged >= 0) close(top);
            top = y;
            left = l;
            right = r;
        }
        lastChanged = y;
    }
    if (lastChanged >= 0) close(top);
    if (bands.size() > kMaxBands) {
        PixelRect all = bands.front();
        int maxX = all.x + all.width;
        for (const auto& band : bands) {
            all.x = std::min(all.x, band.x);
            maxX = std::max(maxX, band.x + band.width);
        }
        all.width = maxX - all.x;
        all.height = bands.back().y + bands.back().height - all.y;
        bands.assign(1, all);
    }
}

}  // namespace kit::window
