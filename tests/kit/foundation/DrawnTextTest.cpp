// A text of which nothing is drawn is blank, judged by the characters'
// Unicode classes; a text with one drawn character is not.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/DrawnText.h"

TEST(DrawnText, TextsOfCharactersThatDrawNothingAreBlank) {
    struct Case {
        const char* what;
        std::string text;
        bool blank;
    };
    // General category alone does not settle a row: the Hangul fillers are letters and the braille
    // blank is a symbol, yet both are blank, while the Arabic number sign is a format character
    // and is drawn. A selector is blank alone but does not hide the heart before it. Invalid UTF-8
    // counts as drawn, so such text is not blank.
    const Case cases[] = {
        {"empty", "", true},
        {"spaces, tabs, line ends", " \t\r\n\u00A0\u3000\u2028", true},
        {"zero-width space, ZWNJ, ZWJ, word joiner, BOM", "\u200B\u200C\u200D\u2060\uFEFF", true},
        {"Hangul fillers", "\u3164\u115F\u1160\uFFA0", true},
        {"braille blank", "\u2800", true},
        {"Mongolian vowel separator", "\u180E", true},
        {"soft hyphen, combining grapheme joiner", "\u00AD\u034F", true},
        {"direction marks and isolates", "\u200E\u200F\u202A\u202C\u2066\u2067\u2068\u2069", true},
        {"tags", "\U000E0001\U000E0020\U000E007F", true},
        {"variation selectors", "\uFE0F\U000E0100", true},
        {"a letter among them", "\u200B好\u200B", false},
        {"an emoji with its selector", "\u2764\uFE0F", false},
        {"a Hangul syllable", "\uD55C", false},
        {"an Arabic number sign draws its sign", "\u0600", false},
        {"bytes that are not UTF-8", "\xFF", false},
        {"a dot", ".", false},
    };
    // The row's description labels a failure, since printing the text itself would show nothing.
    for (const Case& c : cases) EXPECT_EQ(kit::DrawnText::blank(c.text), c.blank) << c.what;
}
