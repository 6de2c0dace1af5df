#pragma once
// Texts typed into in the typing benchmarks: sentences of Chinese, Latin,
// digits and emoji, in paragraphs of about 400 bytes or as one paragraph;
// and one paragraph of ideographs with no space or punctuation, none
// repeating a run of its own, in which every character is a place a line
// may break.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/foundation/Text.h"

namespace benchsupport {

inline std::string sampleText(std::size_t bytes, bool paragraphs) {
    static const char* const sentences[] = {
        "这台车开了三年，油耗和空间都满意，高速上也很稳。",
        "The ride is quiet at 120 km/h and the seats stay comfortable on long trips. ",
        "保养一次 680 元，比上一台车便宜不少😀。",
        "Fuel use in town is about 7.8 L/100 km, a little more in winter. ",
        "后排空间够用，带孩子出门也方便👍。",
    };
    // Each paragraph opens with its number, so no two are alike.
    std::string text = paragraphs ? "1. " : "";
    for (std::size_t k = 0; text.size() < bytes; ++k) {
        text += sentences[k % 5];
        if (paragraphs && k % 6 == 5) {
            text += '\n';
            text += std::to_string(k / 6 + 2);
            text += ". ";
        }
    }
    return text;
}

inline std::string ideographText(std::size_t bytes) {
    std::u16string units;
    std::uint32_t state = 2026;
    while (units.size() * 3 < bytes) {
        state = state * 1664525u + 1013904223u;
        units += char16_t(0x4E00 + (state >> 8) % (0x9FA5 - 0x4E00));
    }
    return kit::text::fromUtf16(units);
}

}  // namespace benchsupport
