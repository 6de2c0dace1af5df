#pragma once
// The pixel size a PNG or JPEG claims in its header, read without decoding,
// so that a picture too big to hold is refused before any pixel is made.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

struct PixelSize {
    long long width = 0;
    long long height = 0;
};

class ImageHeader {
public:
    // The width and height of a PNG (its IHDR) or a baseline or progressive
    // JPEG (its first frame header); nothing for other or damaged bytes.
    static std::optional<PixelSize> pixelSize(std::string_view bytes);
    static std::optional<PixelSize> pixelSize(const std::uint8_t* data, std::size_t size);
};

}  // namespace kit
