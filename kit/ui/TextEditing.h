#pragma once
// Text changes by UTF-16 ranges, as text fields and text views report them,
// and the keyboard settings both share.

#include <optional>
#include <string>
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
    // The range clamped to the text; a bound inside a surrogate pair moves
    // outwards so a pair is never cut.
    static TextRange clamp(std::string_view text, TextRange range);
    static std::string replace(std::string_view text, TextRange range, std::string_view replacement);
    // The last character (a whole surrogate pair, with any variation
    // selectors and joined parts that follow it), as a delete key removes it.
    static TextRange lastCharacterRange(std::string_view text);
    // What the delete key removes: the selection, or the character before
    // the caret (empty at the start of the text).
    static TextRange deletionRange(std::string_view text, TextRange selection);
    // An input method's unfinished text in place of the marked text (else
    // the selection), marked (nothing marked when it is empty), the caret after it.
    static void setMarked(std::string& text, std::optional<TextRange>& marked, TextRange& selection,
                          std::string_view input);
    // The unfinished text taken out again, the caret where it began.
    static void dropMarked(std::string& text, TextRange marked, TextRange& selection);
};

}  // namespace kit
