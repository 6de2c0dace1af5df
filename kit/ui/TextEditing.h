#pragma once
// The character a delete key removes, and the keyboard settings text
// fields and text views share.

#include <string_view>

#include "kit/ui/TextRange.h"

namespace kit {

enum class KeyboardType {
    Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad,
    Twitter, WebSearch
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

class TextEditing {
public:
    // The last character (a whole surrogate pair, with any variation
    // selectors and joined parts that follow it), as a delete key removes it.
    static TextRange lastCharacterRange(std::string_view text);
};

}  // namespace kit
