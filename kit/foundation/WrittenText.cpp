/*
 * Brings typed or pasted text to one form and names the first character that form may not hold.
 * Both passes go through one walker, which splits the bytes into code points and hands malformed
 * bytes to a separate callback. The rewriting pass drops nothing it can't accept: malformed bytes
 * and stray controls are copied through, so that the checking pass can still find and name them.
 */
#include "kit/foundation/WrittenText.h"

#include <cstdio>

#include "kit/foundation/Utf8.h"

namespace kit {

namespace {

constexpr char32_t kNextLine = 0x85;

// Calls `each(code point, bytes)` for every well-formed sequence, and
// `bad(byte)` for a byte that starts none; stops when either returns false.
template <typename Each, typename Bad>
void walk(std::string_view text, Each each, Bad bad) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const std::size_t n = utf8::sequenceLength(p, end);
        if (n == 0) {
            if (!bad(*p)) return;
            // One byte only is skipped, so a good sequence right after a bad byte is still found.
            ++p;
            continue;
        }
        if (!each(utf8::decode(p, n), std::string_view(reinterpret_cast<const char*>(p), n))) return;
        p += n;
    }
}

}  // namespace

std::string WrittenText::normalized(std::string_view text, Lines lines) {
    std::string out;
    // No replacement is longer than what it replaces, so the input's size is enough.
    out.reserve(text.size());
    bool afterCarriageReturn = false;
    walk(
        text,
        [&](char32_t c, std::string_view bytes) {
            // "\r\n\n" gives two line ends: the "\r" writes the first, its "\n" is swallowed, and
            // the flag is cleared by then, so the second "\n" is written.
            const bool crlf = afterCarriageReturn && c == '\n';
            afterCarriageReturn = false;
            if (lines == Lines::Many && c == '\r') {
                out += '\n';
                afterCarriageReturn = true;
            } else if (crlf && lines == Lines::Many) {
                // The "\n" of a "\r\n" already written.
            } else if (lines == Lines::Many && c == kNextLine) {
                out += '\n';
            } else if (lines == Lines::One && c == '\t') {
                out += ' ';
            } else {
                out += bytes;
            }
            return true;
        },
        [&](unsigned char byte) {
            afterCarriageReturn = false;
            out += char(byte);
            return true;
        });
    return out;
}

std::optional<std::string> WrittenText::refused(std::string_view text, Lines lines) {
    std::optional<std::string> found;
    walk(
        text,
        [&](char32_t c, std::string_view) {
            const bool allowed = !isControl(c) || (lines == Lines::Many && (c == '\n' || c == '\t'));
            if (!allowed) found = codeName(c);
            // Returning false ends the walk, so the first offender is the one reported.
            return allowed;
        },
        [&](unsigned char byte) {
            char name[8];
            std::snprintf(name, sizeof name, "0x%02X", byte);
            found = name;
            return false;
        });
    return found;
}

std::string WrittenText::codeName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
    return name;
}

}  // namespace kit
