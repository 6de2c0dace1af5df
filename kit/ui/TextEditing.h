#pragma once
// What one character is when a person edits text (a key typed, the delete
// keys, the caret's steps), and the keyboard settings text fields and text
// views share.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/TextRange.h"

namespace kit {

enum class KeyboardType {
    Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad,
    Twitter, WebSearch
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// A move of the caret by a key: a character left or right, a line up or
// down, to the start or the end of its line.
enum class CaretMove { Left, Right, Up, Down, LineStart, LineEnd };

class TextEditing {
public:
    // Where each character of the text ends, in UTF-16 units: a whole
    // surrogate pair with the marks, selectors, skin tones and keycaps that
    // follow it, emoji joined by zero-width joiners, a pair of flag letters,
    // "\r\n".
    static std::vector<std::size_t> characterEnds(std::u16string_view text);
    // The text cut into those characters (bytes that are not UTF-8 become U+FFFD).
    static std::vector<std::string> characters(std::string_view text);
    // The last character, as the delete key removes it.
    static TextRange lastCharacterRange(std::string_view text);
    // The first character, as the forward delete key removes it.
    static TextRange firstCharacterRange(std::string_view text);
    // Flag letters pair up from the first of a run: a run cut in two may
    // pair differently than the whole.
    static bool isFlagLetter(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
};

}  // namespace kit
