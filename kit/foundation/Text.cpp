/*
 * Converts and cuts UTF-8 text, counting positions in UTF-16 units where a caller needs them, and
 * adds byte-wise helpers for URLs, trimming, searching and formatting. The functions that need
 * characters go through decodeAt(), so they agree on where a character starts and on how malformed
 * bytes count. Those that write characters go through appendUtf8(). The case and search helpers
 * change or fold ASCII letters only and leave other bytes as they are.
 */
#include "kit/foundation/Text.h"

#include <cstdarg>
#include <cstdio>

namespace kit::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; invalid sequences (bad lead,
// bad continuation, overlong, surrogates, beyond U+10FFFF) yield U+FFFD and
// consume one byte.
char32_t decodeAt(std::string_view s, std::size_t& i) {
    // The caller must ensure i < s.size(). Since a failure advances by one byte only, the next
    // byte is tried as a lead again: a lone E2 82 at the end yields two U+FFFD, not one.
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this many bytes. C0 80 would decode to 0, which is below 0x80,
    // so it is refused as overlong.
    char32_t min = 0;
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; min = 0x10000; }
    else { ++i; return kReplacement; }
    if (i + extra >= s.size()) { ++i; return kReplacement; }  // cut short
    for (int k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) { ++i; return kReplacement; }
        // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return kReplacement; }
    i += extra + 1;
    return cp;
}

std::size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

}  // namespace

// Does not check cp. Callers pass a valid code point or replace it first, as fromCodePoints()
// does.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) n += unitsOf(decodeAt(s, i));
    return n;
}

std::string utf16Substring(std::string_view s, std::size_t from, std::size_t length) {
    // A pair that straddles either edge is left out whole.
    std::string out;
    std::size_t pos = 0;
    // Clamped so that a huge length, meaning "to the end", does not wrap around to a small end.
    std::size_t end = length > SIZE_MAX - from ? SIZE_MAX : from + length;
    // Bytes kept are copied a run at a time.
    std::size_t run = std::string_view::npos;
    // Copies the pending run up to upTo and closes it; does nothing when no run is open.
    auto flush = [&](std::size_t upTo) {
        if (run != std::string_view::npos) out.append(s.substr(run, upTo - run));
        run = std::string_view::npos;
    };
    std::size_t i = 0;
    while (i < s.size() && pos < end) {
        std::size_t start = i;
        char32_t cp = decodeAt(s, i);
        std::size_t units = unitsOf(cp);
        // With "a", U+1F600, "b", from 0 and length 2, the pair covers units 1 to 3 and passes the
        // end, so only "a" is kept. From 2 it starts too early, so the result begins at "b".
        if (pos >= from && pos + units <= end) {
            // The source bytes may be malformed here, so they are not copied: the run ends and a
            // proper U+FFFD is written.
            if (cp == kReplacement) {
                flush(start);
                appendUtf8(out, cp);
            } else if (run == std::string_view::npos) {
                run = start;
            }
        } else {
            flush(start);
        }
        pos += units;
    }
    flush(i);
    return out;
}

// Only a pair can step over units: for "a" and U+1F600, pos goes 1, 3, so units 2 gives true while
// 1 and 3 give false. A position beyond the text gives false.
bool splitsPair(std::string_view s, std::size_t units) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < s.size() && pos < units;) pos += unitsOf(decodeAt(s, i));
    return pos > units;
}

bool isWellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        // A genuine U+FFFD in the text takes three bytes, so one byte consumed tells a decoding
        // failure from it.
        if (decodeAt(s, i) == kReplacement && i - start == 1) return false;
    }
    return true;
}

// Lets a caller walk forward through a text without decoding from the start each time. On entry
// byte must be at a character's start and units must be the count before it. It stops short of a
// pair that would pass to, never moves back, and returns the bytes moved over.
std::size_t advanceUtf16(std::string_view s, std::size_t& byte, std::size_t& units, std::size_t to) {
    const std::size_t from = byte;
    while (byte < s.size() && units < to) {
        std::size_t next = byte;
        const std::size_t n = unitsOf(decodeAt(s, next));
        if (units + n > to) break;
        units += n;
        byte = next;
    }
    return byte - from;
}

std::string utf16Prefix(std::string_view s, std::size_t n) { return utf16Substring(s, 0, n); }

// s[end] is the first byte dropped; while it is a continuation byte, the cut lies inside a
// character. Cutting E2 82 AC at 2 steps back to 0 and gives an empty string. Three steps suffice
// for the longest character and keep a malformed run of continuation bytes from eating more.
std::string bytePrefix(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return std::string(s);
    std::size_t end = maxBytes;
    // Back over the continuation bytes of a character the cut would split.
    for (std::size_t back = 0; end > 0 && back < 3 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80; ++back) --end;
    return std::string(s.substr(0, end));
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // No character takes more UTF-16 units than it has bytes, so this is always enough.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = decodeAt(s, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
            // give DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);  // a lone surrogate
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out.push_back(decodeAt(s, i));
    return out;
}

std::string fromCodePoints(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) appendUtf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? kReplacement : cp);
    return out;
}

// Counts code points, so a letter followed by a combining accent counts as two.
std::size_t characterCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) decodeAt(s, i);
    return n;
}

std::string urlEncode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    // The unsigned type matters: with a signed char, c >> 4 could be negative and index before
    // hex. Each byte is escaped on its own, so U+00E9 becomes "%C3%A9", and a space becomes "%20".
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string urlDecode(std::string_view s) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must exist and be hexadecimal; otherwise the percent sign is kept as it
        // stands, as in "100%". A plus sign also stays. Decoded bytes are not scanned again, so
        // "%2541" gives "%41".
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string trimWhiteSpace(std::string_view s) {
    // Goes through code points because many of these blanks take several bytes. Malformed bytes
    // therefore come back as U+FFFD.
    const auto points = codePoints(s);
    std::size_t from = 0;
    std::size_t to = points.size();
    while (from < to && isWhiteSpace(points[from])) ++from;
    while (to > from && isWhiteSpace(points[to - 1])) --to;
    return fromCodePoints(std::u32string(points.begin() + static_cast<std::ptrdiff_t>(from),
                                         points.begin() + static_cast<std::ptrdiff_t>(to)));
}

std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    // An empty separator would be found at start each time and the loop would never end.
    if (sep.empty()) {
        out.emplace_back(s);
        return out;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            // The rest is added even when empty, so there is always one part more than separators:
            // "a..b" gives "a", "", "b", and an empty text gives one empty part.
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, at - start));
        start = at + sep.size();
    }
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view s, std::string_view suffix) {
    // The size test comes first because the subtraction would wrap for a suffix longer than s.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    if (from.empty()) return s;
    std::size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        // Skips the inserted text, so replacing "a" with "aa" ends.
        at += to.size();
    }
    return s;
}

// The text in lower must already be lower case, since only the characters of s are folded.
std::size_t findIgnoringCase(std::string_view s, std::string_view lower, std::size_t from) {
    constexpr auto npos = std::string_view::npos;
    if (lower.empty()) return from <= s.size() ? from : npos;
    const auto lowerAscii = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const char first = lower.front();
    const char upperFirst = first >= 'a' && first <= 'z' ? char(first - 'a' + 'A') : first;
    const char both[] = {first, upperFirst};
    // A first character that is no letter is found by the plain search.
    const auto next = [&](std::size_t at) {
        return first == upperFirst ? s.find(first, at) : s.find_first_of(std::string_view(both, 2), at);
    };
    for (std::size_t at = next(from); at != npos && s.size() - at >= lower.size(); at = next(at + 1)) {
        std::size_t i = 1;
        while (i < lower.size() && lowerAscii(s[at + i]) == lower[i]) ++i;
        if (i == lower.size()) return at;
    }
    return npos;
}

std::string toLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string toUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and args remains for the real
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One extra byte for the terminator that vsnprintf writes, dropped again below. An error
        // or an empty result leaves out empty.
        out.resize(std::size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(std::size_t(n));
    }
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

}  // namespace kit::text
