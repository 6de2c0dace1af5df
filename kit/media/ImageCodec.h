#pragma once
// PNG and JPEG bytes to and from images of RGBA pixels (straight alpha),
// through libpng and libjpeg.  Bytes that are not a well-formed image, or
// that claim an absurd size, decode to nothing rather than to a crash.

#include <optional>
#include <string>
#include <string_view>

#include "kit/ui/Image.h"

namespace kit {

class ImageCodec {
public:
    enum class Format { Unknown, Png, Jpeg };

    // Images wider or taller than this many pixels are refused: a few bytes
    // of header must not make us allocate gigabytes.
    static constexpr int maxDimension = 16384;
    static constexpr long long maxPixels = 64LL * 1024 * 1024;

    // From the leading bytes.
    static Format formatOf(std::string_view bytes);

    // A PNG or a JPEG (told apart by their bytes) as a pixel image with the
    // given scale; nullptr when the bytes do not decode.
    static ImagePtr decode(std::string_view bytes, double scale = 1);

    // Pixel images only; nullopt for images without pixels.
    static std::optional<std::string> encodePng(const Image& image);
    // quality from 0 (smallest) to 1 (best); alpha is dropped.
    static std::optional<std::string> encodeJpeg(const Image& image, double quality);
};

}  // namespace kit
