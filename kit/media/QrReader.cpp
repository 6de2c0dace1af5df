/*
 * Finds codes by handing zbar an 8-bit grey copy of the wanted part of a picture. read() checks
 * the picture, turns the region into whole pixels, switches on the wanted kinds, scans, and shifts
 * the reported points back to picture coordinates. typeName() links zbar's types to the public
 * names, both for choosing kinds and for naming results. The scanner and image are held by
 * unique_ptr, so early returns free them too.
 */
#include "kit/media/QrReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "kit/media/ZbarLibrary.h"

namespace kit {

namespace {

// zbar's C interface, which its header puts in a namespace for C++.
using namespace zbar;

const char* typeName(zbar_symbol_type_t type) {
    switch (type) {
        case ZBAR_QRCODE: return QrReader::kQR;
        case ZBAR_EAN13: return QrReader::kEAN13;
        case ZBAR_EAN8: return QrReader::kEAN8;
        case ZBAR_CODE128: return QrReader::kCode128;
        // A kind without a name here makes read() skip the symbol.
        default: return nullptr;
    }
}

struct ScannerDeleter {
    void operator()(zbar_image_scanner_t* s) const { zbar_image_scanner_destroy(s); }
};
struct ImageDeleter {
    void operator()(zbar_image_t* i) const { zbar_image_destroy(i); }
};

// Luma of the pixels inside [x0, x0 + w) x [y0, y0 + h), alpha over white.
std::vector<std::uint8_t> grey(const Image& picture, int x0, int y0, int w, int h) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const auto& px = picture.pixels();
    const int stride = picture.pixelWidth() * 4;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = px.data() + static_cast<std::size_t>(y0 + y) * stride + static_cast<std::size_t>(x0) * 4;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + x * 4;
            // The weights add up to 256, so the shift by 8 keeps white at 255.
            const int luma = (p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8;
            const int a = p[3];
            // A fully transparent pixel becomes 255; black at alpha 128 becomes 127.
            out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>((luma * a + 255 * (255 - a)) / 255);
        }
    }
    return out;
}

}  // namespace

const std::vector<std::string>& QrReader::supportedTypes() {
    static const std::vector<std::string> types{kQR, kEAN13, kEAN8, kCode128};
    return types;
}

std::vector<QrReader::Symbol> QrReader::read(const Image& picture, const std::vector<std::string>& types,
                                             std::optional<Rect> region) {
    const int width = picture.pixelWidth();
    const int height = picture.pixelHeight();
    // grey() indexes the buffer unchecked, so it must hold four bytes for each pixel.
    if (width <= 0 || height <= 0 || picture.pixels().size() < static_cast<std::size_t>(width) * height * 4) return {};
    // Widened before multiplying so that large sides cannot overflow int.
    if (static_cast<long long>(width) * height > maxPixels) return {};

    int x0 = 0, y0 = 0, w = width, h = height;
    if (region) {
        // Clamping the edges keeps the crop inside the picture: x = -0.2 with width 0.5 becomes 0
        // to 0.3.
        const double left = std::clamp(region->x, 0.0, 1.0), top = std::clamp(region->y, 0.0, 1.0);
        const double right = std::clamp(region->x + region->width, 0.0, 1.0);
        const double bottom = std::clamp(region->y + region->height, 0.0, 1.0);
        // Rounds outward so that partly covered pixels count: 0.25 to 0.5 of 101 pixels gives x0 =
        // 25 and w = 51 - 25 = 26.
        x0 = static_cast<int>(std::floor(left * width));
        y0 = static_cast<int>(std::floor(top * height));
        w = static_cast<int>(std::ceil(right * width)) - x0;
        h = static_cast<int>(std::ceil(bottom * height)) - y0;
        if (w <= 0 || h <= 0) return {};
    }
    // Without zbar (logged when it was looked for) nothing is found.
    if (!zbarlib::library()) return {};

    std::unique_ptr<zbar_image_scanner_t, ScannerDeleter> scanner(zbar_image_scanner_create());
    // ZBAR_NONE addresses all kinds at once; they are switched off here so that only the wanted
    // ones run.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (zbar_symbol_type_t t : {ZBAR_QRCODE, ZBAR_EAN13, ZBAR_EAN8, ZBAR_CODE128}) {
        // An unsupported name matches nothing, so a list of only such names leaves every kind off.
        const bool wanted = types.empty() || std::find(types.begin(), types.end(), typeName(t)) != types.end();
        if (wanted) zbar_image_scanner_set_config(scanner.get(), t, ZBAR_CFG_ENABLE, 1);
    }

    // Declared before the image so that it outlives it: zbar reads this buffer in place, and the
    // null handler below leaves freeing it to the vector.
    std::vector<std::uint8_t> luma = grey(picture, x0, y0, w, h);
    std::unique_ptr<zbar_image_t, ImageDeleter> image(zbar_image_create());
    // Y800 is one grey byte a pixel, the layout grey() returns.
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    zbar_image_set_data(image.get(), luma.data(), luma.size(), nullptr);
    // Zero means no symbols and a negative value a failure; both give an empty list.
    if (zbar_scan_image(scanner.get(), image.get()) <= 0) return {};

    std::vector<Symbol> found;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(image.get()); s; s = zbar_symbol_next(s)) {
        const char* name = typeName(zbar_symbol_get_type(s));
        if (!name) continue;
        // The explicit length keeps NUL bytes inside the data.
        Symbol symbol{name, std::string(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s)), {}};
        const unsigned points = zbar_symbol_get_loc_size(s);
        if (points > 0) {
            // The box starts inside out so that the points set its edges. With x0 = 100 and y0 =
            // 0, points (10, 20) and (60, 70) give bounds {110, 20, 50, 50}.
            int minX = width, minY = height, maxX = 0, maxY = 0;
            for (unsigned i = 0; i < points; ++i) {
                minX = std::min(minX, zbar_symbol_get_loc_x(s, i) + x0);
                maxX = std::max(maxX, zbar_symbol_get_loc_x(s, i) + x0);
                minY = std::min(minY, zbar_symbol_get_loc_y(s, i) + y0);
                maxY = std::max(maxY, zbar_symbol_get_loc_y(s, i) + y0);
            }
            symbol.bounds = {double(minX), double(minY), double(maxX - minX), double(maxY - minY)};
        }
        found.push_back(std::move(symbol));
    }
    return found;
}

}  // namespace kit
