#pragma once
// Well-formed UTF-8 as Unicode defines it: no overlong forms, no encoded
// surrogates, nothing beyond U+10FFFF.

#include <cstddef>

namespace kit::utf8 {

// The length of the well-formed sequence that starts at p (1 to 4), or 0
// when the bytes there are not one.  p < end.
inline std::size_t sequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    const std::size_t room = std::size_t(end - p);
    auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return room >= 2 && cont(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (room < 3 || !cont(p[2])) return 0;
        const unsigned char b = p[1];
        if (c == 0xE0) return b >= 0xA0 && b <= 0xBF ? 3 : 0;
        if (c == 0xED) return b >= 0x80 && b <= 0x9F ? 3 : 0;
        return cont(b) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (room < 4 || !cont(p[2]) || !cont(p[3])) return 0;
        const unsigned char b = p[1];
        if (c == 0xF0) return b >= 0x90 && b <= 0xBF ? 4 : 0;
        if (c == 0xF4) return b >= 0x80 && b <= 0x8F ? 4 : 0;
        return cont(b) ? 4 : 0;
    }
    return 0;
}

// The code point of the n-byte well-formed sequence at p (n from sequenceLength).
inline char32_t decode(const unsigned char* p, std::size_t n) {
    char32_t c = n == 1 ? p[0] : n == 2 ? (p[0] & 0x1F) : n == 3 ? (p[0] & 0x0F) : (p[0] & 0x07);
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (p[k] & 0x3F);
    return c;
}

}  // namespace kit::utf8
