/*
 * Turns text into a matrix of modules and paints such a matrix as an opaque black and white
 * picture. encode() copies libqrencode's result into a QrMatrix and frees the library's object, so
 * render() needs only the matrix. An empty text, a failed encoding or an unusable size gives an
 * empty result.
 */
#include "kit/media/QrCodeGenerator.h"

#include <algorithm>
#include <cmath>

#include "kit/media/QrencodeLibrary.h"

namespace kit {

namespace {

QRecLevel levelOf(QrCorrection level) {
    switch (level) {
        case QrCorrection::L: return QR_ECLEVEL_L;
        case QrCorrection::M: return QR_ECLEVEL_M;
        case QrCorrection::Q: return QR_ECLEVEL_Q;
        case QrCorrection::H: return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

}  // namespace

std::optional<QrMatrix> QrCodeGenerator::encode(const std::string& text, QrCorrection level) {
    // library() has to be checked first, because the QRcode_ names below are macros that call
    // through the module's table.
    if (text.empty() || !qrencodelib::library()) return std::nullopt;
    // Byte mode over the exact bytes: a NUL or any non-ASCII byte stays as given.
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.data()), 0, levelOf(level));
    if (!code) return std::nullopt;
    QrMatrix matrix;
    matrix.width = code->width;
    matrix.dark.resize(static_cast<std::size_t>(code->width) * code->width);
    // Each byte holds several flags; bit 0 alone tells dark from light.
    for (std::size_t i = 0; i < matrix.dark.size(); ++i) matrix.dark[i] = code->data[i] & 1;
    QRcode_free(code);
    return matrix;
}

ImagePtr QrCodeGenerator::render(const QrMatrix& matrix, double side) {
    if (matrix.width <= 0 || side <= 0) return nullptr;
    const double scale = side / matrix.width;
    // A tiny epsilon keeps 90 / 25 * 25 at 90 instead of 89.999...
    const int pixels = static_cast<int>(std::floor(matrix.width * scale + 1e-9));
    if (pixels <= 0) return nullptr;
    // Filling with 255 makes every pixel white and opaque, so dark ones only need their colour
    // bytes cleared.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels) * pixels * 4, 255);
    for (int y = 0; y < pixels; ++y) {
        // With 25 modules and side 90 the scale is 3.6, so y = 10 falls in module 2. The min()
        // stops rounding from stepping past the last module.
        const int my = std::min(matrix.width - 1, static_cast<int>(y / scale));
        for (int x = 0; x < pixels; ++x) {
            const int mx = std::min(matrix.width - 1, static_cast<int>(x / scale));
            if (!matrix.isDark(mx, my)) continue;
            auto* p = &rgba[(static_cast<std::size_t>(y) * pixels + x) * 4];
            p[0] = p[1] = p[2] = 0;
        }
    }
    return Image::fromPixels(pixels, pixels, std::move(rgba));
}

}  // namespace kit
