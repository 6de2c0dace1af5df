#pragma once
// Makes QR codes (through libqrencode): the module matrix of a text, and a
// sharp grey picture of it scaled to about a given side by whole pixels,
// without smoothing, so every pixel is either black or white.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Image.h"

namespace kit {

enum class QrCorrection { L, M, Q, H };

struct QrMatrix {
    int width = 0;                       // modules a side, no quiet zone
    std::vector<std::uint8_t> dark;      // width * width, row by row: 1 dark, 0 light
    bool isDark(int x, int y) const { return dark[static_cast<std::size_t>(y) * width + x] != 0; }
};

class QrCodeGenerator {
public:
    // The text's UTF-8 bytes in byte mode; nothing for an empty text, one
    // beyond the largest code's capacity at that level, or when libqrencode
    // cannot be loaded.
    static std::optional<QrMatrix> encode(const std::string& text, QrCorrection level = QrCorrection::M);
    // The matrix at scale = side / width (one module a unit), drawn into
    // floor(width * scale) pixels a side by nearest module: grey, opaque.
    static ImagePtr render(const QrMatrix& matrix, double side);
};

}  // namespace kit
