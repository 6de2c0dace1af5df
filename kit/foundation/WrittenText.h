#pragma once
// Text as people type and paste it, made one form wherever it is kept or
// sent.  Line ends from other systems ("\r\n", a lone "\r", NEL) become "\n"
// in a text that has lines; a tab stays in a text that has lines and is a
// space in one that has one line.  What can still do harm where the text is
// shown (NUL, terminal escapes and the other C0 and C1 controls, DEL, a line
// break in a one-line text, bytes that are not UTF-8) is named, so that a
// refusal can say which it was.  Any other character is kept, U+FFFD too.

#include <optional>
#include <string>
#include <string_view>

namespace kit {

class WrittenText {
public:
    enum class Lines { One, Many };

    static std::string normalized(std::string_view text, Lines lines);
    // The first character a text in its normalised form may not hold, named
    // as "U+001B" (or "0xFF" for a byte that is not UTF-8); nothing when the
    // text may be kept as it is.
    static std::optional<std::string> refused(std::string_view text, Lines lines);
    // C0, DEL and C1.
    static bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }
    // "U+0000" style, at least four hex digits.
    static std::string codeName(char32_t c);
};

}  // namespace kit
