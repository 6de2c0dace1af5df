#include "kit/foundation/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kit/foundation/Utf8.h"

namespace kit::json {

std::optional<std::string> JsonWriter::write(const Value& v) {
    out_.clear();
    used_ = 0;
    error_.clear();
    open_.clear();
    afterKey_ = false;
    if (!whole(v)) return std::nullopt;
    return take();
}

std::string JsonWriter::take() {
    out_.resize(used_);
    std::string text = std::move(out_);
    out_.clear();
    used_ = 0;
    open_.clear();
    afterKey_ = false;
    return text;
}

void JsonWriter::openArray() {
    separate();
    put('[');
    open_.push_back(Open{true});
}

void JsonWriter::openObject() {
    separate();
    put('{');
    open_.push_back(Open{false});
}

void JsonWriter::close() {
    if (open_.empty()) return;
    const Open closed = open_.back();
    open_.pop_back();
    // An empty container is written as "[]" or "{}", as write() writes it.
    if (closed.count > 0) newline(open_.size());
    put(closed.array ? ']' : '}');
}

bool JsonWriter::key(std::string_view k) {
    separate();
    if (!string(k)) return false;
    colon();
    afterKey_ = true;
    return true;
}

bool JsonWriter::value(const Value& v) {
    separate();
    return whole(v);
}

bool JsonWriter::text(std::string_view s) {
    separate();
    return string(s);
}

std::optional<std::string> JsonWriter::quoted(std::string_view s) {
    JsonWriter w(false);
    if (!w.string(s)) return std::nullopt;
    return w.take();
}

bool JsonWriter::whole(const Value& v) {
    stack_.clear();
    if (!begin(v)) return false;
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        const std::size_t level = open_.size() + stack_.size();
        const Value* next = nullptr;
        const bool first = top.container->isArray() ? top.index == 0 : top.member == top.container->dict_().begin();
        if (top.container->isArray()) {
            const Array& items = top.container->arr();
            if (top.index < items.size()) next = &items[top.index++];
        } else if (top.member != top.container->dict_().end()) {
            next = &top.member->second;
            const std::string& key = top.member->first;
            ++top.member;
            if (!first) put(',');
            newline(level);
            if (!string(key)) return false;
            colon();
            if (!begin(*next)) return false;  // may grow the stack: top is stale after this
            continue;
        }
        if (next) {
            if (!first) put(',');
            newline(level);
            if (!begin(*next)) return false;
            continue;
        }
        const bool isArray = top.container->isArray();
        stack_.pop_back();
        newline(level - 1);
        put(isArray ? ']' : '}');
    }
    return true;
}

void JsonWriter::grow(std::size_t n) {
    // The string's own growth (it doubles), all of it open to writing.
    out_.reserve(used_ + n);
    out_.resize(out_.capacity());
}

void JsonWriter::newline(std::size_t level) {
    if (!pretty_) return;
    char* at = room(1 + level * 2);
    *at = '\n';
    std::memset(at + 1, ' ', level * 2);
    used_ += 1 + level * 2;
}

bool JsonWriter::begin(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: put("null"); return true;
        case Value::Type::Bool: put(v.boolValue() ? "true" : "false"); return true;
        case Value::Type::Int: {
            char buf[24];
            auto r = std::to_chars(buf, buf + sizeof buf, v.integerValue());
            put(std::string_view(buf, std::size_t(r.ptr - buf)));
            return true;
        }
        case Value::Type::Real:
            if (!std::isfinite(v.doubleValue())) break;
            real(v.doubleValue());
            return true;
        case Value::Type::String: return string(v.str());
        case Value::Type::Array:
            if (v.arr().empty()) {
                put("[]");
                return true;
            }
            put('[');
            stack_.push_back(Frame{&v, 0, {}});
            return true;
        case Value::Type::Dict:
            if (v.dict_().empty()) {
                put("{}");
                return true;
            }
            put('{');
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

// Bytes written as themselves without a further look: printable ASCII
// other than the quote and the backslash.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[std::size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

}  // namespace

bool JsonWriter::string(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    put('"');
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    const auto* run = p;
    while (p < end) {
        // Most text is plain: it is passed over eight bytes at a time.
        std::uint64_t word;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), !needsALook(word))) p += 8;
        // Then byte by byte up to the one that needs a look (short texts,
        // such as keys, go this way whole).
        while (p < end && kPlain[*p]) ++p;
        if (p == end) break;
        const unsigned char c = *p;
        if (c >= 0x80) {
            // Such characters come in runs (a line of Chinese): the run is
            // checked sequence by sequence before plain text is looked for.
            do {
                const std::size_t n = utf8::sequenceLength(p, end);
                if (n == 0) {
                    error_ = "invalid UTF-8 in a string";
                    return false;
                }
                p += n;
            } while (p < end && *p >= 0x80);
            continue;
        }
        put(std::string_view(reinterpret_cast<const char*>(run), std::size_t(p - run)));
        switch (c) {
            case '"': put("\\\""); break;
            case '\\': put("\\\\"); break;
            case '\b': put("\\b"); break;
            case '\f': put("\\f"); break;
            case '\n': put("\\n"); break;
            case '\r': put("\\r"); break;
            case '\t': put("\\t"); break;
            default: {
                const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                put(std::string_view(esc, 6));
            }
        }
        run = ++p;
    }
    put(std::string_view(reinterpret_cast<const char*>(run), std::size_t(p - run)));
    put('"');
    return true;
}

void JsonWriter::real(double d) {
    if (std::signbit(d)) {
        put('-');
        d = -d;
    }
    if (d == 0) {
        put("0.0");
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
        put(digits);
        for (int i = k; i < n; ++i) put('0');
        put(".0");
    } else if (0 < n && n <= 15) {
        put(std::string_view(digits).substr(0, std::size_t(n)));
        put('.');
        put(std::string_view(digits).substr(std::size_t(n)));
    } else if (-4 < n && n <= 0) {
        put("0.");
        for (int i = n; i < 0; ++i) put('0');
        put(digits);
    } else {
        put(digits[0]);
        if (k > 1) {
            put('.');
            put(std::string_view(digits).substr(1));
        }
        put('e');
        const int x = n - 1;
        put(x < 0 ? '-' : '+');
        const int ax = x < 0 ? -x : x;
        if (ax < 10) put('0');
        put(std::to_string(ax));
    }
}

}  // namespace kit::json
