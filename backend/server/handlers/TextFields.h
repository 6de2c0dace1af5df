#pragma once
// The one rule for every text the stand-in keeps from its users (names,
// signatures, titles, posts and replies, comments, feedback, applications):
// no NUL, no terminal escape or other control character (a line break only
// in a field that has lines), and nothing that is not UTF-8.  A text kept
// with such bytes would reach every reader of the lists that show it.

#include <string_view>

namespace backend {

class TextFields {
public:
    enum class Lines { One, Many };
    static bool acceptable(std::string_view text, Lines lines);
    // Control characters: C0, DEL and C1.
    static bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }
};

}  // namespace backend
