/*
 * Splits the text at its bars in one pass over views, and makes strings once the count is right.
 */
#include "src/credits/CreditShareDescription.h"

#include <array>
#include <cstddef>

namespace client {

std::optional<CreditShareDescription> CreditShareDescription::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::array<std::string_view, 4> pieces;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const auto bar = text.find('|', start);
        // A fifth piece ends the scan: "a|b|c|d|" is refused for its empty last piece, while
        // "a|b||d" has four pieces and gets an empty title.
        if (count == pieces.size()) return std::nullopt;
        pieces[count++] = text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (count != pieces.size()) return std::nullopt;
    return CreditShareDescription{std::string(pieces[0]), std::string(pieces[1]), std::string(pieces[2]),
                                  std::string(pieces[3])};
}

}  // namespace client
