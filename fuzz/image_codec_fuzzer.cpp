// Image bytes as downloads and the photo library hand them over: decoded as
// PNG or JPEG (told apart by their bytes).  A small decoded image also goes
// through both encoders; PNG must give back the same pixels.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzEnvironment.h"
#include "kit/media/ImageCodec.h"

namespace {

// Encoding is slow next to a failed decode; small images show the same faults.
constexpr long long kMaxEncodedPixels = 64 * 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    const auto bytes = fuzzsupport::bytesOf(data, size);
    const auto format = kit::ImageCodec::formatOf(bytes);
    auto image = kit::ImageCodec::decode(bytes, 2);
    if (!image) return 0;
    fuzzsupport::check(format != kit::ImageCodec::Format::Unknown, "only a known format decodes");

    const int w = image->pixelWidth();
    const int h = image->pixelHeight();
    fuzzsupport::check(w > 0 && h > 0 && w <= kit::ImageCodec::maxDimension && h <= kit::ImageCodec::maxDimension,
                       "decoded sizes stay within the limits");
    fuzzsupport::check(image->pixels().size() == std::size_t(w) * std::size_t(h) * 4, "four bytes a pixel");
    if (static_cast<long long>(w) * h > kMaxEncodedPixels) return 0;

    auto png = kit::ImageCodec::encodePng(*image);
    fuzzsupport::check(png.has_value(), "a decoded image encodes as PNG");
    auto again = kit::ImageCodec::decode(*png);
    fuzzsupport::check(again && again->pixels() == image->pixels(), "PNG keeps the pixels");

    auto jpeg = kit::ImageCodec::encodeJpeg(*image, 0.5);
    fuzzsupport::check(jpeg.has_value(), "a decoded image encodes as JPEG");
    auto fromJpeg = kit::ImageCodec::decode(*jpeg);
    fuzzsupport::check(fromJpeg && fromJpeg->pixelWidth() == w && fromJpeg->pixelHeight() == h,
                       "JPEG keeps the size");
    return 0;
}
