#pragma once
// The one rule for every text the stand-in keeps from its users (names,
// signatures, titles, posts and replies, comments, feedback, applications),
// the same the client applies as people type and paste (kit::WrittenText):
// line ends and tabs as pasted are made plain, and a text holding NUL, a
// terminal escape or another control character (a line break only in a
// field that has lines), or anything that is not UTF-8, is refused with the
// character named.  A text kept with such bytes would reach every reader of
// the lists that show it.

#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/WrittenText.h"

namespace backend {

class TextFields {
public:
    using Lines = kit::WrittenText::Lines;
    // `text` becomes the form that is kept; the refusal ("<field>含有不支持的
    // 字符（U+001B）") when that form still holds what may not be kept.
    static std::optional<std::string> keep(std::string& text, Lines lines, std::string_view field);
    // The refusal of `field` naming `character` ("U+202E").
    static std::string refusal(std::string_view field, std::string_view character);
    // Whether nothing of a text is drawn: it holds only white space and
    // characters that draw nothing (zero-width spaces, direction marks,
    // fillers ...; kit::DrawnText), so whatever shows it shows it empty.
    static bool blank(std::string_view text);
};

}  // namespace backend
