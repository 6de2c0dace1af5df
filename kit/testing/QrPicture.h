#pragma once
// Draws a QR code into a picture, as a web page would show it, so that tests
// and the demo can hold it in front of the camera stand-in or put it in the album.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/media/QrencodeLibrary.h"
#include "kit/ui/Image.h"

namespace kit::testing {

// The code for `text`, `modulePixels` pixels a module, with a four-module
// white margin, placed at (x, y) on a white picture of width x height
// pixels (the code's own size when they are 0).  nullptr when the text
// cannot be encoded or libqrencode cannot be loaded.
inline ImagePtr qrPicture(const std::string& text, int modulePixels = 6, int width = 0, int height = 0,
                               int x = 0, int y = 0) {
    if (!qrencodelib::library()) return nullptr;
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) return nullptr;
    const int quiet = 4;
    const int side = (code->width + 2 * quiet) * modulePixels;
    if (width == 0) width = side;
    if (height == 0) height = side;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4, 255);
    for (int my = 0; my < code->width; ++my) {
        for (int mx = 0; mx < code->width; ++mx) {
            if (!(code->data[my * code->width + mx] & 1)) continue;
            for (int dy = 0; dy < modulePixels; ++dy) {
                for (int dx = 0; dx < modulePixels; ++dx) {
                    const int px_ = x + (mx + quiet) * modulePixels + dx;
                    const int py_ = y + (my + quiet) * modulePixels + dy;
                    if (px_ < 0 || py_ < 0 || px_ >= width || py_ >= height) continue;
                    auto* p = &px[(static_cast<std::size_t>(py_) * width + px_) * 4];
                    p[0] = p[1] = p[2] = 0;
                }
            }
        }
    }
    QRcode_free(code);
    return Image::fromPixels(width, height, std::move(px));
}

}  // namespace kit::testing
