#pragma once
// What of a text is drawn.  A text made only of characters that draw nothing
// (white space, zero-width spaces and joiners, direction marks, variation
// selectors, tags, the soft hyphen, the fillers fonts leave blank) shows
// nothing wherever it is put, however many characters it holds.

#include <string_view>

namespace kit {

class DrawnText {
public:
    // Whether a character draws nothing where it stands: white space
    // (text::isWhiteSpace), the default-ignorable code points, the format
    // characters (Cf) but those that draw a sign before a number, and the
    // Hangul fillers and the braille blank.
    static bool drawsNothing(char32_t c);
    // Whether nothing of a text is drawn (an empty text included).
    static bool blank(std::string_view text);
};

}  // namespace kit
