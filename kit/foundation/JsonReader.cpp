/*
 * A recursive-descent parser: read() steps past a byte-order mark, value() picks a branch by the
 * next byte, and array() and object() call value() again for what they hold. They share the cursor
 * p_, which moves forward only. A failure sets error_ and returns false, which each caller passes
 * straight up. Results are built in place in the Value handed down, so a failed one may be half
 * filled; read() then returns nothing.
 */
#include "kit/foundation/JsonReader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Utf8.h"

namespace kit::json {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// How many of the eight bytes at p come before the first that needs a closer
// look inside a string (a control character, a quote, a backslash or a byte
// beyond ASCII): 8 when none does.  A flag can be wrong only above a byte
// rightly flagged, so the lowest one is exact.
unsigned plainBytes(const char* p) {
    // memcpy reads at any alignment; the caller must have eight bytes left at p.
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    // The first byte lowest, so that a borrow runs toward later bytes only.
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    // A byte under 0x20 borrows and so sets its top bit: 0x1F - 0x20 gives 0xFF, while 'a' (0x61)
    // gives 0x41. The ~x keeps out bytes whose top bit was set already; x & highs below catches
    // those. The xor turns a quote or backslash into the zero that hasZero finds.
    const std::uint64_t below20 = (x - ones * 0x20) & ~x & highs;
    const std::uint64_t flags = below20 | hasZero(x ^ (ones * '"')) | hasZero(x ^ (ones * '\\')) | (x & highs);
    // A flag is the top bit of its byte: one in the third byte is bit 23, and 23 / 8 is 2. With no
    // flag countr_zero gives 64, hence 8.
    return unsigned(std::countr_zero(flags)) / 8;
}

// strtod in the "C" locale, for the rare numbers from_chars will not take.
double strtodC(const char* first, const char* last) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // strtod_l reads up to a NUL, which the text need not have after the number, so the digits are
    // copied out first.
    std::string copy(first, last);
    return strtod_l(copy.c_str(), nullptr, c);
}

}  // namespace

JsonReader::JsonReader(std::string_view text)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

bool JsonReader::fail(const char* why) {
    // The first reason is the one kept. The offset is where the cursor stands, counted from the
    // start of the text, byte-order mark included.
    if (error_.empty()) {
        error_ = std::string("The data couldn't be read because it isn't in the correct format: ") + why +
                 " at byte " + std::to_string(p_ - begin_) + ".";
    }
    return false;
}

void JsonReader::skipBlanks() {
    while (p_ < end_ && isBlank(*p_)) ++p_;
}

std::optional<Value> JsonReader::read() {
    error_.clear();
    // No JSON value starts with 0xEF, so such a byte is either a whole mark or an error.
    if (p_ < end_ && static_cast<unsigned char>(*p_) == 0xEF) {
        if (end_ - p_ < 3 || std::memcmp(p_, "\xEF\xBB\xBF", 3) != 0) {
            fail("a broken byte-order mark");
            return std::nullopt;
        }
        p_ += 3;
    }
    Value out;
    if (!value(out, 0)) return std::nullopt;
    skipBlanks();
    if (p_ < end_ && *p_ != '\0') {
        fail("text after the value");
        return std::nullopt;
    }
    return out;
}

// depth counts the containers around this value. read() passes 0, so the outermost container gets
// 1, and the 513th nested one is refused before its contents are read.
bool JsonReader::value(Value& out, int depth) {
    skipBlanks();
    if (p_ == end_) return fail("unexpected end");
    switch (*p_) {
        case '{': return object(out, depth + 1);
        case '[': return array(out, depth + 1);
        case '"': {
            ++p_;
            std::string s;
            if (!string(s)) return false;
            out = Value(std::move(s));
            return true;
        }
        case 't':
            if (!literal("true")) return false;
            out = Value(true);
            return true;
        case 'f':
            if (!literal("false")) return false;
            out = Value(false);
            return true;
        case 'n':
            if (!literal("null")) return false;
            out = Value();
            return true;
        default:
            if (*p_ == '-' || isDigit(*p_)) return number(out);
            return fail("an unexpected character");
    }
}

bool JsonReader::literal(std::string_view word) {
    // Just the word's own bytes are compared: "trues" passes here, and the caller then refuses the
    // 's' it finds after the value.
    if (std::size_t(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
        return fail("an unknown word");
    }
    p_ += word.size();
    return true;
}

bool JsonReader::array(Value& out, int depth) {
    if (depth > kMaxDepth) {
        error_ = "nesting deeper than " + std::to_string(kMaxDepth) + " at byte " + std::to_string(p_ - begin_);
        return false;
    }
    ++p_;  // '['
    out = Value(Array{});
    Array& items = out.arr();
    skipBlanks();
    if (p_ < end_ && *p_ == ']') {
        ++p_;
        return true;
    }
    for (;;) {
        // The element is made first and filled in place, without a later move. After a comma the
        // loop must read another value, so "[1,]" fails on the ']'.
        items.emplace_back();
        if (!value(items.back(), depth)) return false;
        skipBlanks();
        if (p_ == end_) return fail("an unclosed array");
        if (*p_ == ',') {
            ++p_;
            continue;
        }
        if (*p_ == ']') {
            ++p_;
            return true;
        }
        return fail("a missing ',' or ']'");
    }
}

bool JsonReader::object(Value& out, int depth) {
    if (depth > kMaxDepth) {
        error_ = "nesting deeper than " + std::to_string(kMaxDepth) + " at byte " + std::to_string(p_ - begin_);
        return false;
    }
    ++p_;  // '{'
    out = Value(Dict{});
    Dict& members = out.dict_();
    skipBlanks();
    if (p_ < end_ && *p_ == '}') {
        ++p_;
        return true;
    }
    std::string key;
    for (;;) {
        skipBlanks();
        if (p_ == end_ || *p_ != '"') return fail("a missing key");
        ++p_;
        // string() appends, so the buffer reused for each key has to be emptied first.
        key.clear();
        if (!string(key)) return false;
        skipBlanks();
        if (p_ == end_ || *p_ != ':') return fail("a missing ':'");
        ++p_;
        // Keys often arrive sorted: then the new member goes at the end
        // after one comparison; else the map finds its place itself.
        const std::size_t before = members.size();
        const Dict::iterator slot = members.emplace_hint(members.end(), key, Value());
        // An unchanged size means the key was there already and slot is the older member. For
        // {"a":1,"a":2} the 1 is dropped here and the 2 is read into the same place.
        if (members.size() == before) slot->second = Value();  // the last of equal keys wins
        if (!value(slot->second, depth)) return false;
        skipBlanks();
        if (p_ == end_) return fail("an unclosed object");
        if (*p_ == ',') {
            ++p_;
            continue;
        }
        if (*p_ == '}') {
            ++p_;
            return true;
        }
        return fail("a missing ',' or '}'");
    }
}

// Entered just past the opening quote, left just past the closing one. run marks the first byte
// not copied yet; bytes from there go to out in one piece at an escape or at the end. For ab\ncd
// that is "ab", the newline, then "cd".
bool JsonReader::string(std::string& out) {
    const char* run = p_;
    for (;;) {
        // Eight plain bytes at a time, then straight to the one to look at.
        while (end_ - p_ >= 8) {
            const unsigned plain = plainBytes(p_);
            p_ += plain;
            // p_ is now on a byte that needs a look. When fewer than eight bytes are left, the
            // code below takes plain ones singly.
            if (plain < 8) break;
        }
        if (p_ == end_) return fail("an unclosed string");
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            out.append(run, p_);
            ++p_;
            return true;
        }
        if (c == '\\') {
            out.append(run, p_);
            ++p_;
            if (!escape(out)) return false;
            run = p_;
            continue;
        }
        if (c < 0x20) return fail("a control character in a string");
        if (c < 0x80) {
            ++p_;
            continue;
        }
        // A run of characters beyond ASCII (a Chinese text) is checked one
        // after another, without the eight-byte look between them.
        do {
            // Passing end_ makes a sequence cut off by the end of the text an error, not a read
            // past it.
            const std::size_t n = utf8::sequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                                       reinterpret_cast<const unsigned char*>(end_));
            if (n == 0) return fail("invalid UTF-8 in a string");
            p_ += n;
        } while (p_ < end_ && static_cast<unsigned char>(*p_) >= 0x80);
    }
}

bool JsonReader::hex4(unsigned& out) {
    if (end_ - p_ < 4) return fail("a cut-short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *p_++;
        unsigned digit;
        if (c >= '0' && c <= '9') digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
        else return fail("a bad \\u escape");
        // Each digit shifts the earlier ones up by four bits: 20AC goes 0x2, 0x20, 0x20A, 0x20AC.
        out = out * 16 + digit;
    }
    return true;
}

// Entered just past the backslash; appends the one character the escape stands for.
bool JsonReader::escape(std::string& out) {
    if (p_ == end_) return fail("an unclosed string");
    const char c = *p_++;
    switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return fail("a bad escape");
    }
    unsigned unit;
    if (!hex4(unit)) return false;
    char32_t cp = unit;
    // A low half that follows a high one is consumed below, so one met here has no partner.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("a lone low surrogate");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        unsigned low;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("a high surrogate without its pair");
        p_ += 2;
        if (!hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail("a high surrogate without its pair");
        cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    text::appendUtf8(out, cp);
    return true;
}

// Walks JSON's number grammar first and converts afterwards, because from_chars also takes forms
// JSON forbids, such as "1.".
bool JsonReader::number(Value& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !isDigit(*p_)) return fail("a bad number");
    // The integer part, accumulated while it fits.
    std::uint64_t magnitude = 0;
    bool overflow = false;
    // A leading zero stands alone: in "012" the number ends after the 0, and the caller refuses
    // the 1.
    if (*p_ == '0') {
        ++p_;
    } else {
        while (p_ < end_ && isDigit(*p_)) {
            const unsigned digit = unsigned(*p_ - '0');
            // Tests magnitude * 10 + digit against the maximum without computing it, as the
            // product could wrap. Once overflow is set magnitude is not used again, but the
            // remaining digits must still be passed over.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
            else magnitude = magnitude * 10 + digit;
            ++p_;
        }
    }
    bool integral = true;
    if (p_ < end_ && *p_ == '.') {
        integral = false;
        ++p_;
        if (p_ == end_ || !isDigit(*p_)) return fail("a bad number");
        while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        integral = false;
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_ || !isDigit(*p_)) return fail("a bad number");
        while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    if (integral && !overflow) {
        constexpr std::uint64_t int64Max = std::uint64_t(std::numeric_limits<std::int64_t>::max());
        if (!negative && magnitude <= int64Max) {
            out = Value(std::int64_t(magnitude));
            return true;
        }
        // The negative side reaches one further: -9223372036854775808 has magnitude int64Max + 1,
        // and the unsigned subtraction wraps to its bit pattern. "-0" comes out as the integer 0.
        if (negative && magnitude <= int64Max + 1) {
            out = Value(std::int64_t(0 - magnitude));
            return true;
        }
        if (!negative) {
            // Beyond int64 but within uint64: the nearest double.
            out = Value(double(magnitude));
            return true;
        }
    }
    // Reached by numbers with a fraction or exponent, integers beyond uint64, and negative ones
    // below int64.
    double d = 0;
    auto [ptr, ec] = std::from_chars(start, p_, d);
    // This code covers both too large and too small, and leaves d unset. strtod tells them apart:
    // 1e400 becomes infinity and is refused below, 1e-400 becomes 0 and is accepted.
    if (ec == std::errc::result_out_of_range) {
        d = strtodC(start, p_);
    } else if (ec != std::errc() || ptr != p_) {
        return fail("a bad number");
    }
    if (!std::isfinite(d)) return fail("a number too large");
    out = Value(d);
    return true;
}

}  // namespace kit::json
