/*
 * Walks the text from lead byte to lead byte and copies out one piece per step, without checking
 * the continuation bytes.
 */
#include "src/net/StringToWords.h"

#include <algorithm>

namespace client {

namespace {

std::size_t sequenceLength(unsigned char lead) {
    // ASCII and stray continuation bytes both count as one.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    return 6;
}

}  // namespace

std::vector<std::string> StringToWords::words(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Clamped to what is left: a lead byte E4 asks for three, but with two bytes remaining n
        // is 2. It is at least 1, so the loop ends.
        std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace client
