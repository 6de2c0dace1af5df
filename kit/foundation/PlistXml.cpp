/*
 * Turns property-list XML into a Value tree and back. Reading is one forward pass: a cursor moves
 * over the text tag by tag, open containers wait on an explicit stack, and the text of a leaf is
 * decoded into a buffer, converted by the parser for its element and handed to the container on
 * top. The first thing malformed ends the pass with no value. Writing recurses over the tree and
 * appends to one string, which is thrown away if a node cannot be written. Both directions stop at
 * kMaxDepth.
 */
#include "kit/foundation/PlistXml.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/PlistDate.h"
#include "kit/foundation/Text.h"

namespace kit::plist {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Narrows the view without copying, so the result lives only as long as the characters passed in.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Decimal or "0x" hexadecimal, as libplist accepts; beyond 64 bits it
// saturates instead of wrapping.
std::optional<std::int64_t> parseInteger(std::string_view s) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" stays decimal and is refused at the
    // 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    std::uint64_t u = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), u, base);
    // Tested before the error code: from_chars moves end past all the digits even when they
    // overflow, so an overlong number followed by other characters is refused rather than
    // saturated. A second sign, as in "--5", fails here too, because an unsigned parse takes none.
    if (end != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) u = std::numeric_limits<std::uint64_t>::max();
    else if (ec != std::errc()) return std::nullopt;
    constexpr auto kMax = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    // The sign was taken off first, so the magnitude decides. 9223372036854775808 with a minus is
    // one above kMax and gives the minimum, which is exact; anything larger gives the minimum as
    // well. Negating after the cast cannot overflow, since u is at most kMax there.
    if (negative) return u > kMax ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(u);
    return u > kMax ? std::numeric_limits<std::int64_t>::max() : std::int64_t(u);
}

std::optional<double> parseReal(std::string_view s) {
    s = trim(s);
    // These spellings are matched by hand because from_chars takes no leading plus. It does read
    // "nan" itself, so the text writeNode produces for a NaN comes back as one.
    if (s == "+infinity" || s == "infinity" || s == "+inf") return std::numeric_limits<double>::infinity();
    if (s == "-infinity") return -std::numeric_limits<double>::infinity();
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (end != s.data() + s.size()) return std::nullopt;
    // Out of range reads as the nearest value from_chars reports.
    if (ec != std::errc() && ec != std::errc::result_out_of_range) return std::nullopt;
    return d;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Whitespace anywhere is skipped; padding may only end the text.
std::optional<Bytes> parseBase64(std::string_view s) {
    Bytes out;
    out.reserve(s.size() / 4 * 3);
    // Six bits come in per character and a byte goes out once eight are held. "TWE=" gives 'M'
    // after the second character with 4 bits left, then 'a' after the third with 2 left; those
    // last bits are dropped. Older bits shifted out at the top of acc have been written already.
    std::uint32_t acc = 0;
    int bits = 0;
    bool padded = false;
    for (char c : s) {
        if (isSpace(c)) continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        const int v = base64Value(c);
        // Once a '=' was seen, only more padding or whitespace may follow.
        if (v < 0 || padded) return std::nullopt;
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(std::uint8_t((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// A container being filled.  A dictionary keeps the key waiting for its value.
struct Frame {
    Value value;
    std::string key;
    bool hasKey = false;
};

// Reads one document and is used once, since read() moves the root out. It holds a view, so the
// text must outlive it. The cursor p_ never passes the end of the text, which the substr calls
// rely on.
class XmlReader {
public:
    explicit XmlReader(std::string_view text) : s_(text) {}

    std::optional<Value> read() {
        if (!prolog()) return std::nullopt;
        // <plist ...> or <plist .../>
        std::string_view name;
        bool selfClosing = false;
        if (!openTag(name, selfClosing) || name != "plist") return std::nullopt;
        if (selfClosing) return std::nullopt;
        // On success body() stops in front of "</plist>" without consuming it, which is why the
        // closing tag is checked here.
        if (!body()) return std::nullopt;
        // The result can be ignored: an unclosed comment leaves the cursor on its "<!--", where
        // closeTag fails. After the closing tag the end-of-text test catches the same case.
        skipMisc();
        if (!closeTag("plist")) return std::nullopt;
        skipMisc();
        if (p_ != s_.size()) return std::nullopt;
        if (!done_) return std::nullopt;
        if (dropped_root_) return std::nullopt;
        return std::move(root_);
    }

private:
    bool prolog() {
        skipSpace();
        // The declaration is optional and skipped unread, so an encoding named in it has no
        // effect.
        if (starts("<?xml")) {
            auto end = s_.find("?>", p_);
            if (end == std::string_view::npos) return false;
            p_ = end + 2;
        }
        skipMisc();
        if (starts("<!DOCTYPE")) {
            // The first '>' is enough to notice a subset. In "<!DOCTYPE plist [<!ENTITY a 'b'>]>"
            // it closes the entity, and the '[' lies before it.
            auto end = s_.find('>', p_);
            if (end == std::string_view::npos) return false;
            // An internal subset could define entities: not for us.
            if (s_.substr(p_, end - p_).find('[') != std::string_view::npos) return false;
            p_ = end + 1;
        }
        skipMisc();
        return true;
    }

    bool starts(std::string_view t) const { return s_.substr(p_, t.size()) == t; }
    bool at(std::size_t offset, char c) const { return p_ + offset < s_.size() && s_[p_ + offset] == c; }

    void skipSpace() {
        while (p_ < s_.size() && isSpace(s_[p_])) ++p_;
    }

    // Whitespace and comments between elements.
    bool skipMisc() {
        while (true) {
            skipSpace();
            if (!at(1, '!') || !starts("<!--")) return true;
            // Searching from past the four opening characters keeps the dashes of "<!-->" from
            // closing the comment they open.
            auto end = s_.find("-->", p_ + 4);
            if (end == std::string_view::npos) return false;
            p_ = end + 3;
        }
    }

    // Reads an opening tag and moves the cursor past it only on success. The name is a view into
    // the document, so it stays valid while the cursor moves on. Closing tags, comments and CDATA
    // fail here because no letter follows their '<'.
    bool openTag(std::string_view& name, bool& selfClosing) {
        if (p_ >= s_.size() || s_[p_] != '<') return false;
        std::size_t q = p_ + 1;
        const std::size_t start = q;
        while (q < s_.size() && ((s_[q] >= 'a' && s_[q] <= 'z') || (s_[q] >= 'A' && s_[q] <= 'Z'))) ++q;
        if (q == start) return false;
        name = s_.substr(start, q - start);
        // Attributes are skipped, quotes respected.
        char quote = 0;
        // A '>' inside a quoted attribute value does not end the tag; a quote left open runs to
        // the end of the text and is refused.
        while (q < s_.size()) {
            const char c = s_[q];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '<') {
                return false;
            } else if (c == '>') {
                break;
            }
            ++q;
        }
        if (q >= s_.size()) return false;
        selfClosing = s_[q - 1] == '/';
        p_ = q + 1;
        return true;
    }

    // Space is allowed after the name but not before it. "</arrays>" does not close "array",
    // because the character after the name must then be '>'.
    bool closeTag(std::string_view name) {
        if (!starts("</")) return false;
        std::size_t q = p_ + 2;
        if (s_.substr(q, name.size()) != name) return false;
        q += name.size();
        while (q < s_.size() && isSpace(s_[q])) ++q;
        if (q >= s_.size() || s_[q] != '>') return false;
        p_ = q + 1;
        return true;
    }

    // The text up to "</name>", entities and CDATA decoded.  Elements inside
    // are refused.
    bool text(std::string_view name, std::string& out) {
        out.clear();
        // Each round takes the characters up to the next '<', which must start CDATA, a comment or
        // the closing tag. "a&amp;<![CDATA[<b>]]>c" gives "a&<b>c": CDATA is copied as it stands,
        // and a comment joins the text on both sides of it.
        while (true) {
            const std::size_t lt = s_.find('<', p_);
            if (lt == std::string_view::npos) return false;
            if (!decodeEntities(s_.substr(p_, lt - p_), out)) return false;
            p_ = lt;
            if (at(1, '!') && starts("<![CDATA[")) {
                const std::size_t end = s_.find("]]>", p_ + 9);
                if (end == std::string_view::npos) return false;
                out.append(s_.substr(p_ + 9, end - p_ - 9));
                p_ = end + 3;
                continue;
            }
            if (at(1, '!') && starts("<!--")) {
                const std::size_t end = s_.find("-->", p_ + 4);
                if (end == std::string_view::npos) return false;
                p_ = end + 3;
                continue;
            }
            return closeTag(name);
        }
    }

    static bool decodeEntities(std::string_view seg, std::string& out) {
        std::size_t amp = seg.find('&');
        if (amp == std::string_view::npos) {
            out.append(seg);
            return true;
        }
        std::size_t from = 0;
        while (amp != std::string_view::npos) {
            out.append(seg.substr(from, amp - from));
            const std::size_t semi = seg.find(';', amp);
            // The limit bounds a reference to 11 characters between '&' and ';'. The longest
            // needed for a code point, "#x10FFFF", has 8. A bare '&' is refused.
            if (semi == std::string_view::npos || semi - amp > 12) return false;
            const std::string_view ent = seg.substr(amp + 1, semi - amp - 1);
            if (ent == "amp") out += '&';
            else if (ent == "lt") out += '<';
            else if (ent == "gt") out += '>';
            else if (ent == "quot") out += '"';
            else if (ent == "apos") out += '\'';
            else if (ent.size() > 1 && ent[0] == '#') {
                std::uint32_t cp = 0;
                const bool hex = ent[1] == 'x';
                const std::string_view num = ent.substr(hex ? 2 : 1);
                if (num.empty()) return false;
                auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), cp, hex ? 16 : 10);
                if (ec != std::errc() || end != num.data() + num.size()) return false;
                // Zero, values past the last Unicode code point and lone surrogates are refused,
                // so what is appended is a real code point.
                if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
                text::appendUtf8(out, char32_t(cp));
            } else {
                return false;
            }
            from = semi + 1;
            amp = seg.find('&', from);
        }
        out.append(seg.substr(from));
        return true;
    }

    // Hands a finished value to the container on top, or makes it the root.
    // A missing value (a date that cannot be held) leaves its key out.
    bool emit(std::optional<Value> v) {
        if (stack_.empty()) {
            // Only one value may stand at the top level.
            if (done_) return false;
            done_ = true;
            if (v) root_ = std::move(*v);
            else dropped_root_ = true;
            return true;
        }
        Frame& top = stack_.back();
        if (top.value.isArray()) {
            if (v) top.value.arr().push_back(std::move(*v));
            return true;
        }
        if (!top.hasKey) return false;
        // Cleared so that the next element in this dictionary has to be a key again.
        top.hasKey = false;
        if (v) {
            Dict& d = top.value.dict_();
            // A key that appears twice ends up with its later value.
            d.insert_or_assign(d.end(), std::move(top.key), std::move(*v));
        }
        return true;
    }

    // Everything between <plist> and </plist>: exactly one value.
    bool body() {
        std::string buf;
        while (true) {
            if (!skipMisc()) return false;
            if (at(1, '/')) {
                // With no container open, this tag must be the end of the plist; an empty one
                // fails because nothing was finished.
                if (stack_.empty()) return done_;
                Frame& top = stack_.back();
                const bool isArray = top.value.isArray();
                if (!closeTag(isArray ? "array" : "dict")) return false;
                // A key still waiting for its value makes the dictionary incomplete.
                if (!isArray && top.hasKey) return false;
                // Moved out before the pop, which destroys the frame that top refers to. Only then
                // can emit() see the enclosing container on top.
                Value v = std::move(top.value);
                stack_.pop_back();
                if (!emit(std::move(v))) return false;
                continue;
            }
            std::string_view name;
            bool selfClosing = false;
            if (!openTag(name, selfClosing)) return false;
            // A second root is turned away here, before its content is read.
            if (stack_.empty() && done_) return false;
            // A dictionary alternates between key and value, and hasKey tells which is due. Arrays
            // and the top level never want a key, so a "key" element there falls through to the
            // unknown names and is refused.
            const bool wantKey = !stack_.empty() && stack_.back().value.isDict() && !stack_.back().hasKey;
            if (wantKey) {
                if (name != "key") return false;
                Frame& top = stack_.back();
                if (selfClosing) top.key.clear();
                else if (!text("key", top.key)) return false;
                top.hasKey = true;
                continue;
            }
            if (name == "dict" || name == "array") {
                Value empty = name == "dict" ? Value::dict() : Value::array();
                if (selfClosing) {
                    if (!emit(std::move(empty))) return false;
                    continue;
                }
                // Nesting uses this stack rather than the call stack, so deep input costs heap up
                // to the limit and no recursion.
                if (stack_.size() >= kMaxDepth) return false;
                stack_.push_back(Frame{std::move(empty), {}, false});
                continue;
            }
            if (name == "true" || name == "false") {
                // "<true></true>" is accepted too, but with nothing in between, not even
                // whitespace.
                if (!selfClosing && !closeTag(name)) return false;
                if (!emit(Value(name == "true"))) return false;
                continue;
            }
            // A self-closed leaf counts as empty text: "<string/>" is an empty string and
            // "<data/>" holds no bytes, while "<integer/>" and "<real/>" fail in their parsers.
            if (selfClosing) {
                buf.clear();
            } else if (!text(name, buf)) {
                return false;
            }
            std::optional<Value> v;
            if (name == "string") {
                v = Value(std::move(buf));
                buf = std::string();
            } else if (name == "integer") {
                auto i = parseInteger(buf);
                if (!i) return false;
                v = Value(*i);
            } else if (name == "real") {
                auto d = parseReal(buf);
                if (!d) return false;
                v = Value(*d);
            } else if (name == "data") {
                auto b = parseBase64(buf);
                if (!b) return false;
                v = Value(std::move(*b));
            } else if (name == "date") {
                auto d = parseDate(trim(buf));
                if (!d) return false;
                v = Value(*d);
            } else {
                return false;
            }
            if (!emit(std::move(v))) return false;
        }
    }

    std::string_view s_;
    // Offset of the next character not yet consumed.
    std::size_t p_ = 0;
    // Set once the top-level value is complete; root_ means nothing before that.
    bool done_ = false;
    bool dropped_root_ = false;
    Value root_;
    // Containers still open, outermost first; the last one receives the next value.
    std::vector<Frame> stack_;
};

void indent(std::string& out, std::size_t depth) { out.append(depth, '\t'); }

// Copies unescaped runs whole and replaces only the three markup characters: "a<b" is appended as
// "a", "&lt;" and "b". Quotes can stay, since strings are written only as element text and never
// in attributes.
void appendEscaped(std::string& out, std::string_view s) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char* rep = nullptr;
        switch (s[i]) {
            case '&': rep = "&amp;"; break;
            case '<': rep = "&lt;"; break;
            case '>': rep = "&gt;"; break;
            // Goes on with the for loop, so the appends below run only for a replaced character.
            default: continue;
        }
        out.append(s.substr(from, i - from));
        out.append(rep);
        from = i + 1;
    }
    out.append(s.substr(from));
}

template <typename T>
void appendNumber(std::string& out, T n) {
    // Large enough for both uses: a 64-bit integer needs at most 20 characters and the shortest
    // form of a double that reads back exactly at most 24.
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, end);
}

// Appends one value with its line breaks, recursing into containers. On false, out keeps whatever
// was already written, so the caller must discard it.
bool writeNode(std::string& out, const Value& v, std::size_t depth) {
    switch (v.type()) {
        case Value::Type::Null: return false;
        case Value::Type::Bool: indent(out, depth); out += v.boolValue() ? "<true/>\n" : "<false/>\n"; return true;
        case Value::Type::Int:
            indent(out, depth);
            out += "<integer>";
            appendNumber(out, v.integerValue());
            out += "</integer>\n";
            return true;
        case Value::Type::Real: {
            const double d = v.doubleValue();
            indent(out, depth);
            out += "<real>";
            if (std::isnan(d)) out += "nan";
            else if (std::isinf(d)) out += d > 0 ? "+infinity" : "-infinity";
            else appendNumber(out, d);
            out += "</real>\n";
            return true;
        }
        case Value::Type::String:
            indent(out, depth);
            out += "<string>";
            appendEscaped(out, v.str());
            out += "</string>\n";
            return true;
        case Value::Type::Data: {
            const Bytes& b = v.data();
            const std::string text =
                digest::base64Encode(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
            indent(out, depth);
            out += "<data>\n";
            // The encoded text is cut into lines of 68 characters; 60 bytes encode to 80
            // characters and make lines of 68 and 12. The append stops at the end of the text by
            // itself. parseBase64 skips the added tabs and line breaks.
            for (std::size_t i = 0; i < text.size(); i += 68) {
                indent(out, depth);
                out.append(text, i, 68);
                out += '\n';
            }
            indent(out, depth);
            out += "</data>\n";
            return true;
        }
        case Value::Type::Date: {
            auto text = formatDate(v.date());
            // One date without a text form fails the whole document rather than leaving a gap.
            if (!text) return false;
            indent(out, depth);
            out += "<date>";
            out += *text;
            out += "</date>\n";
            return true;
        }
        case Value::Type::Array:
            // Never write what the reader would refuse.
            if (depth >= kMaxDepth) return false;
            indent(out, depth);
            if (v.arr().empty()) {
                out += "<array/>\n";
                return true;
            }
            out += "<array>\n";
            for (const auto& e : v.arr()) {
                if (!writeNode(out, e, depth + 1)) return false;
            }
            indent(out, depth);
            out += "</array>\n";
            return true;
        case Value::Type::Dict:
            if (depth >= kMaxDepth) return false;
            indent(out, depth);
            if (v.dict_().empty()) {
                out += "<dict/>\n";
                return true;
            }
            out += "<dict>\n";
            for (const auto& [k, e] : v.dict_()) {
                indent(out, depth + 1);
                out += "<key>";
                appendEscaped(out, k);
                out += "</key>\n";
                // The value sits at the same depth as its key, one below the dictionary.
                if (!writeNode(out, e, depth + 1)) return false;
            }
            indent(out, depth);
            out += "</dict>\n";
            return true;
    }
    return false;
}

}  // namespace

std::optional<Value> parseXml(std::string_view text) {
    if (text.size() > kMaxFileBytes) return std::nullopt;
    return XmlReader(text).read();
}

std::optional<std::string> writeXml(const Value& v) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    // The root starts at depth 0, so it is not indented under the plist element.
    if (!writeNode(out, v, 0)) return std::nullopt;
    out += "</plist>\n";
    return out;
}

}  // namespace kit::plist
