#include "kit/foundation/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kit/foundation/Utf8.h"

namespace kit::json {

std::optional<std::string> JsonWriter::write(const Value& v) {
    out_.clear();
    error_.clear();
    stack_.clear();
    if (!begin(v)) return std::nullopt;
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        const std::size_t level = stack_.size();
        const Value* next = nullptr;
        const bool first = top.container->isArray() ? top.index == 0 : top.member == top.container->dict_().begin();
        if (top.container->isArray()) {
            const Array& items = top.container->arr();
            if (top.index < items.size()) next = &items[top.index++];
        } else if (top.member != top.container->dict_().end()) {
            next = &top.member->second;
            const std::string& key = top.member->first;
            ++top.member;
            if (!first) out_ += ',';
            newline(level);
            if (!string(key)) return std::nullopt;
            out_ += pretty_ ? ": " : ":";
            if (!begin(*next)) return std::nullopt;  // may grow the stack: top is stale after this
            continue;
        }
        if (next) {
            if (!first) out_ += ',';
            newline(level);
            if (!begin(*next)) return std::nullopt;
            continue;
        }
        const bool isArray = top.container->isArray();
        stack_.pop_back();
        newline(level - 1);
        out_ += isArray ? ']' : '}';
    }
    return std::move(out_);
}

void JsonWriter::newline(std::size_t level) {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(level * 2, ' ');
}

bool JsonWriter::begin(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: out_ += "null"; return true;
        case Value::Type::Bool: out_ += v.boolValue() ? "true" : "false"; return true;
        case Value::Type::Int: {
            char buf[24];
            auto r = std::to_chars(buf, buf + sizeof buf, v.integerValue());
            out_.append(buf, r.ptr);
            return true;
        }
        case Value::Type::Real:
            if (!std::isfinite(v.doubleValue())) break;
            real(v.doubleValue());
            return true;
        case Value::Type::String: return string(v.str());
        case Value::Type::Array:
            if (v.arr().empty()) {
                out_ += "[]";
                return true;
            }
            out_ += '[';
            stack_.push_back(Frame{&v, 0, {}});
            return true;
        case Value::Type::Dict:
            if (v.dict_().empty()) {
                out_ += "{}";
                return true;
            }
            out_ += '{';
            stack_.push_back(Frame{&v, 0, v.dict_().begin()});
            return true;
        default: break;
    }
    error_ = "Invalid type in JSON write";
    return false;
}

namespace {

// True when one of the eight bytes in w is not plain printable ASCII (a
// control character, a byte of 0x80 and up) or is a quote or a backslash.
inline bool needsALook(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    const std::uint64_t below20 = (w - kOnes * 0x20) & ~w & kHighs;
    return ((w & kHighs) | below20 | hasZero(w ^ (kOnes * '"')) | hasZero(w ^ (kOnes * '\\'))) != 0;
}

}  // namespace

bool JsonWriter::string(const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    const auto* run = p;
    while (p < end) {
        // Most text is plain: it is passed over eight bytes at a time.
        std::uint64_t word;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), !needsALook(word))) p += 8;
        if (p == end) break;
        const unsigned char c = *p;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++p;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t n = utf8::sequenceLength(p, end);
            if (n == 0) {
                error_ = "invalid UTF-8 in a string";
                return false;
            }
            p += n;
            continue;
        }
        out_.append(reinterpret_cast<const char*>(run), std::size_t(p - run));
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default: {
                const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out_.append(esc, 6);
            }
        }
        run = ++p;
    }
    out_.append(reinterpret_cast<const char*>(run), std::size_t(p - run));
    out_ += '"';
    return true;
}

void JsonWriter::real(double d) {
    if (std::signbit(d)) {
        out_ += '-';
        d = -d;
    }
    if (d == 0) {
        out_ += "0.0";
        return;
    }
    // The shortest digits that read back, as d.ddde±x.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', std::size_t(r.ptr - buf)));
    std::string digits(1, buf[0]);
    if (e - buf > 2) digits.append(buf + 2, std::size_t(e - (buf + 2)));
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
    // n: where the decimal point falls after the digits' first position.
    const int k = int(digits.size());
    const int n = exponent + 1;
    if (k <= n && n <= 15) {
        out_ += digits;
        out_.append(std::size_t(n - k), '0');
        out_ += ".0";
    } else if (0 < n && n <= 15) {
        out_.append(digits, 0, std::size_t(n));
        out_ += '.';
        out_.append(digits, std::size_t(n));
    } else if (-4 < n && n <= 0) {
        out_ += "0.";
        out_.append(std::size_t(-n), '0');
        out_ += digits;
    } else {
        out_ += digits[0];
        if (k > 1) {
            out_ += '.';
            out_.append(digits, 1);
        }
        out_ += 'e';
        const int x = n - 1;
        out_ += x < 0 ? '-' : '+';
        const int ax = x < 0 ? -x : x;
        if (ax < 10) out_ += '0';
        out_ += std::to_string(ax);
    }
}

}  // namespace kit::json
