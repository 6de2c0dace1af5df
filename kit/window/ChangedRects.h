#pragma once
// Where two frames of 32-bit pixels differ, as a few rectangles to upload:
// changed rows close together make one band, as wide as their changes.

#include <cstdint>
#include <vector>

namespace kit::window {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Both frames are at least `width` x `height` pixels, with their own bytes
// from row to row.  Nothing when they are the same.
std::vector<PixelRect> changedRects(const std::uint8_t* a, int strideA, const std::uint8_t* b, int strideB, int width,
                                    int height);
// The same into `bands`, its room reused.
void changedRects(const std::uint8_t* a, int strideA, const std::uint8_t* b, int strideB, int width, int height,
                  std::vector<PixelRect>& bands);

}  // namespace kit::window
