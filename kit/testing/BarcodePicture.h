#pragma once
// Draws a one-dimensional bar code (EAN-13, EAN-8, Code 128) into a picture,
// as a label on a box would show it, so that tests can hold it in front of
// the camera stand-in beside the QR codes of QrPicture.h.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/ui/Image.h"

namespace kit::testing {

enum class Barcode { EAN13, EAN8, Code128 };

namespace barcode_detail {

// Modules as '1' (bar) and '0' (space), quiet zones left out.
inline std::string eanModules(const std::string& digits) {
    static const char* const kL[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                     "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const kG[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                     "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char* const kR[] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                     "1001110", "1010000", "1000100", "1001000", "1110100"};
    // EAN-13's first digit is carried by the odd (L) and even (G) sets of the left half.
    static const char* const kParity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    const bool thirteen = digits.size() == 13;
    const std::string left = thirteen ? digits.substr(1, 6) : digits.substr(0, 4);
    const std::string right = thirteen ? digits.substr(7) : digits.substr(4);
    const std::string parity = thirteen ? kParity[digits[0] - '0'] : "LLLL";
    std::string m = "101";
    for (std::size_t i = 0; i < left.size(); ++i) m += (parity[i] == 'L' ? kL : kG)[left[i] - '0'];
    m += "01010";
    for (char d : right) m += kR[d - '0'];
    return m + "101";
}

// Code set B: printable ASCII.
inline std::string code128Modules(const std::string& text) {
    static const char* const kWidths[] = {
        "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
        "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
        "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
        "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
        "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
        "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
        "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
        "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
        "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
        "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
        "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
    constexpr int kStartB = 104, kStop = 106;
    std::vector<int> symbols{kStartB};
    int sum = kStartB;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int value = static_cast<unsigned char>(text[i]) - 32;
        symbols.push_back(value);
        sum += value * static_cast<int>(i + 1);
    }
    symbols.push_back(sum % 103);
    symbols.push_back(kStop);
    std::string m;
    for (int s : symbols) {
        bool bar = true;
        for (const char* w = kWidths[s]; *w; ++w, bar = !bar) {
            m.append(static_cast<std::size_t>(*w - '0'), bar ? '1' : '0');
        }
    }
    return m;
}

}  // namespace barcode_detail

// The code for `text` (EAN: all its digits, check digit included; Code 128:
// printable ASCII), `modulePixels` pixels a module and `barHeight` pixels
// high, with a ten-module white margin, placed at (x, y) on a white picture
// of width x height pixels (the code's own size when they are 0).  nullptr
// for text the kind cannot hold.
inline ImagePtr barcodePicture(Barcode kind, const std::string& text, int modulePixels = 4, int barHeight = 160,
                               int width = 0, int height = 0, int x = 0, int y = 0) {
    const bool digitsOnly = text.find_first_not_of("0123456789") == std::string::npos;
    std::string modules;
    switch (kind) {
        case Barcode::EAN13:
            if (text.size() != 13 || !digitsOnly) return nullptr;
            modules = barcode_detail::eanModules(text);
            break;
        case Barcode::EAN8:
            if (text.size() != 8 || !digitsOnly) return nullptr;
            modules = barcode_detail::eanModules(text);
            break;
        case Barcode::Code128:
            for (char c : text) {
                if (c < 32 || c > 126) return nullptr;
            }
            modules = barcode_detail::code128Modules(text);
            break;
    }
    const int quiet = 10;
    const int codeWidth = (static_cast<int>(modules.size()) + 2 * quiet) * modulePixels;
    const int codeHeight = barHeight + 2 * quiet * modulePixels;
    if (width == 0) width = codeWidth;
    if (height == 0) height = codeHeight;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4, 255);
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (modules[i] != '1') continue;
        for (int dx = 0; dx < modulePixels; ++dx) {
            const int px_ = x + (quiet + static_cast<int>(i)) * modulePixels + dx;
            if (px_ < 0 || px_ >= width) continue;
            for (int dy = 0; dy < barHeight; ++dy) {
                const int py_ = y + quiet * modulePixels + dy;
                if (py_ < 0 || py_ >= height) continue;
                auto* p = &px[(static_cast<std::size_t>(py_) * width + px_) * 4];
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return Image::fromPixels(width, height, std::move(px));
}

}  // namespace kit::testing
