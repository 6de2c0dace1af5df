/*
 * Joins three pieces of text into one attributed string in a single font size; the number in the
 * middle differs from its neighbours only in colour.
 */
#include "src/forum/ClubCountText.h"

namespace client {

kit::AttributedString clubCountText(const std::string& before, std::int64_t number, const std::string& after,
                                    double fontSize) {
    kit::TextAttributes plain;
    plain.font = kit::Font::system(fontSize);
    kit::TextAttributes accent = plain;
    accent.color = kit::Color::rgb(255, 130, 0);
    kit::AttributedString text(before, plain);
    text.append(std::to_string(number), accent);
    text.append(after, plain);
    return text;
}

}  // namespace client
