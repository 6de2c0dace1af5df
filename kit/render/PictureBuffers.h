#pragma once
// Pixel memory for pictures, kept from one picture to the next.  A screen's
// picture is megabytes: fresh memory for each one costs a page fault per
// page, far more than drawing it.  A picture made from a taken buffer gives
// it back when its last owner lets it go, and the next picture of that
// size draws into the same, already mapped, memory.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/ui/Image.h"

namespace kit::render {

class PictureBuffers {
public:
    // `bytes` bytes, all zero: a kept buffer when one is large enough.
    static std::vector<std::uint8_t> take(std::size_t bytes);
    // Width * height RGBA pixels as an image whose memory comes back here.
    static ImagePtr picture(int width, int height, std::vector<std::uint8_t> rgba, double scale);
    // How many buffers are kept now.
    static std::size_t kept();

    // Buffers smaller than this are left to the allocator; at most kMaxKept are kept.
    static constexpr std::size_t kMinBytes = 256 * 1024;
    static constexpr std::size_t kMaxKept = 4;
};

}  // namespace kit::render
