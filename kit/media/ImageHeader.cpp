/*
 * Reads the claimed width and height from the leading bytes of a PNG or JPEG. pixelSize() picks
 * the format by signature, then pngSize() reads fixed offsets while jpegSize() hops from segment
 * to segment until a frame header. Sizes are returned as claimed, zero included, so callers must
 * check their range.
 */
#include "kit/media/ImageHeader.h"

#include "kit/media/ImageCodec.h"

namespace kit {

namespace {

// Widened before shifting: a byte of 0x80 or more shifted by 24 would not fit in an int.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }

std::optional<PixelSize> pngSize(const std::uint8_t* d, std::size_t n) {
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
    if (n < 24) return std::nullopt;
    if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return std::nullopt;
    return PixelSize{be32(d + 16), be32(d + 20)};
}

bool isFrameMarker(std::uint8_t m) {
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

std::optional<PixelSize> jpegSize(const std::uint8_t* d, std::size_t n) {
    std::size_t i = 2;  // after SOI
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return std::nullopt;
        const std::uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame before the scan
        const std::size_t length = be16(d + i + 2);
        // The length counts its own two bytes, so less than 2 is damage.
        if (length < 2) return std::nullopt;
        if (isFrameMarker(marker)) {
            // length (2), precision (1), height (2), width (2)
            if (i + 9 > n || length < 7) return std::nullopt;
            // The frame stores height before width, hence the swapped offsets.
            return PixelSize{be16(d + i + 7), be16(d + i + 5)};
        }
        // A segment at 2 with length 16 puts the next marker at 20.
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PixelSize> ImageHeader::pixelSize(const std::uint8_t* data, std::size_t size) {
    // Also catches a default-made string_view, whose data() is null.
    if (!data) return std::nullopt;
    switch (ImageCodec::formatOf({reinterpret_cast<const char*>(data), size})) {
    case ImageCodec::Format::Png: return pngSize(data, size);
    case ImageCodec::Format::Jpeg: return jpegSize(data, size);
    case ImageCodec::Format::Unknown: break;
    }
    return std::nullopt;
}

std::optional<PixelSize> ImageHeader::pixelSize(std::string_view bytes) {
    return pixelSize(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace kit
