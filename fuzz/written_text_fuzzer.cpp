// Text as people paste it, as the client's text boxes and the stand-in's
// text check read it.  The normal form must be a fixed point, never longer
// than what came in, hold no line end of another system where a text has
// lines nor a tab where it has one, and a text passed as keepable must hold
// no control character but a line break and a tab where it has lines.
//
// Input: the bytes, read as a text with lines and as a one-line text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kit/foundation/Text.h"
#include "kit/foundation/WrittenText.h"

namespace {

using kit::WrittenText;

void check(std::string_view text, WrittenText::Lines lines) {
    const std::string kept = WrittenText::normalized(text, lines);
    if (kept.size() > text.size()) std::abort();
    if (WrittenText::normalized(kept, lines) != kept) std::abort();
    const auto refused = WrittenText::refused(kept, lines);
    if (lines == WrittenText::Lines::Many && (refused == "U+000D" || refused == "U+0085")) std::abort();
    if (lines == WrittenText::Lines::One && refused == "U+0009") std::abort();
    if (refused) return;
    for (char32_t c : kit::text::codePoints(kept)) {
        const bool lineChar = c == '\n' || c == '\t';
        if (WrittenText::isControl(c) && !(lineChar && lines == WrittenText::Lines::Many)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, WrittenText::Lines::Many);
    check(text, WrittenText::Lines::One);
    return 0;
}
