/*
 * Turns style markup into text segments, and those into an attributed string for a label. The
 * input is cut at the closing tags, and each piece is either kept as plain text or split at its
 * opening tag into a plain lead-in, an attribute list and the styled text. Attribute lists are
 * normalised, split into names and values, and applied item by item. Shown text reaches the result
 * through one helper, which keeps the whole text and the segments in step. Nothing is remembered
 * between calls.
 */
#include "src/ui/StyleMarkup.h"

#include <cmath>
#include <utility>

#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

namespace client {

namespace {

constexpr std::string_view kClose = "</style>";
constexpr std::string_view kOpen = "<style";
constexpr std::string_view kOpenBare = "<style>";

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

// Gives one part more than there are separators, empty parts included, so "a==b" cut at "=" gives
// "a", "" and "b". The separator must not be empty, or the search would never advance. The parts
// are views into the input, which has to outlive them.
std::vector<std::string_view> splitAll(std::string_view s, std::string_view sep) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = s.find(sep, from);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(from));
            return parts;
        }
        parts.push_back(s.substr(from, at - from));
        from = at + sep.size();
    }
}

// Knows upper-case digits only; colorWithHexString raises the case before it gets here.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One colour component: a lone digit is doubled ("F" reads as "FF"); the
// leading hex digits are read, and a component without any reads as 0.
double component(std::string_view s, std::size_t start, std::size_t length) {
    std::string part(s.substr(start, length));
    if (part.size() == 1) part += part;
    // "8" becomes "88", which is 136, so the result is 136 / 255, about 0.53. "1G" stops at the G
    // and gives 1 / 255.
    int value = 0;
    for (char c : part) {
        int d = hexDigit(c);
        if (d < 0) break;
        value = value * 16 + d;
    }
    return value / 255.0;
}

struct NamedColor {
    std::string_view name;
    kit::Color color;
};

const NamedColor kNamedColors[] = {
    {"black", kit::Color::black()},
    {"darkgray", kit::Color::darkGray()},
    {"lightgray", kit::Color::lightGray()},
    {"white", kit::Color::white()},
    {"gray", kit::Color::grayColor()},
    {"red", kit::Color::red()},
    {"green", kit::Color::green()},
    {"blue", kit::Color::blue()},
    {"cyan", {0, 1, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.5, 0, 1}},
    {"purple", {0.5, 0, 0.5, 1}},
    {"brown", {0.6, 0.4, 0.2, 1}},
    {"clear", kit::Color::clear()},
};

// Adds the text to the whole and to the segments in one place, so the segments joined in order
// always equal the whole. Empty text leaves no segment behind.
void appendSegment(StyleMarkup::Result& r, std::string_view text, std::optional<StyleMarkup::Attributes> attrs) {
    if (text.empty()) return;
    r.text.append(text);
    // Neighbouring plain stretches read as one.
    if (!attrs && !r.segments.empty() && !r.segments.back().attributes) {
        r.segments.back().text.append(text);
        return;
    }
    r.segments.push_back({std::string(text), std::move(attrs)});
}

std::optional<double> fontSize(const std::string& value) {
    double size = kit::Value(value).doubleValue();
    // The finite test has to be there for NaN, which would pass both comparisons.
    if (!std::isfinite(size) || size <= 0 || size > StyleMarkup::kMaxFontSize) {
        kit::log::printf("font size %s is ignored", value.c_str());
        return std::nullopt;
    }
    return size;
}

// Writes one attribute into the set. Font and bold font share a field, so the later valid one
// wins, and a value that cannot be read leaves the earlier setting as it was.
void applyItem(StyleMarkup::Attributes& a, const std::string& name, const std::string& value) {
    switch (StyleMarkup::judgePropertyType(name)) {
        case StyleMarkup::Kind::Font:
            if (auto size = fontSize(value)) a.font = kit::Font::system(*size);
            break;
        case StyleMarkup::Kind::BoldFont:
            if (auto size = fontSize(value)) a.font = kit::Font::boldSystem(*size);
            break;
        case StyleMarkup::Kind::Color:
            if (auto c = StyleMarkup::parseColor(value)) a.color = *c;
            break;
        case StyleMarkup::Kind::BackgroundColor:
            if (auto c = StyleMarkup::parseColor(value)) a.backgroundColor = *c;
            break;
        case StyleMarkup::Kind::Underline: {
            std::int64_t style = kit::Value(value).integerValue();
            if (style >= 0 && style <= 9) a.underlineStyle = int(style);
            break;
        }
        case StyleMarkup::Kind::None: break;
    }
}

StyleMarkup::Attributes readAttributes(std::string_view list) {
    StyleMarkup::Attributes a;
    const std::string normalised = StyleMarkup::normaliseAttributes(list);
    for (std::string_view item : splitAll(normalised, " ")) {
        std::vector<std::string_view> parts = splitAll(item, "=");
        // An item without "=" ends here, and so does the single empty item that an empty list
        // splits into. In "a=b=c" the third part is ignored.
        if (parts.size() < 2) {
            kit::log::printf("属性写法不正确：%s，将会被过滤掉", std::string(item).c_str());
            continue;
        }
        if (parts[0].empty() || parts[1].empty()) {
            kit::log::line("property is empty");
            continue;
        }
        applyItem(a, std::string(parts[0]), std::string(parts[1]));
    }
    return a;
}

// The piece must contain the opening tag, which parse has checked; otherwise the position found
// could not be used. In "hi <style color=red>x" the lead-in "hi " goes out plain, the list is "
// color=red" and the styled text is "x".
void readStyledPiece(StyleMarkup::Result& r, std::string_view piece) {
    const std::size_t open = kit::text::findIgnoringCase(piece, kOpen);
    appendSegment(r, piece.substr(0, open), std::nullopt);
    const std::string_view rest = piece.substr(open + kOpen.size());
    const std::size_t gt = rest.find('>');
    // Without a ">", or with fewer than three characters after "<style", there is no attribute
    // list to read, so what follows the tag's name is kept as plain text.
    if (gt == std::string_view::npos || rest.size() < 3) {
        kit::log::line("style开始标签没有对应的>符号");
        appendSegment(r, rest, std::nullopt);
        return;
    }
    StyleMarkup::Attributes a = readAttributes(rest.substr(0, gt));
    std::optional<StyleMarkup::Attributes> attrs;
    // A tag that set nothing usable yields a plain segment, which can then merge with a plain
    // neighbour.
    if (!a.empty()) attrs = a;
    appendSegment(r, rest.substr(gt + 1), std::move(attrs));
}

}  // namespace

std::optional<StyleMarkup::Result> StyleMarkup::parse(std::string_view markup) {
    if (markup.empty()) return std::nullopt;
    if (markup.size() > kMaxBytes) {
        kit::log::printf("style markup of %zu bytes is refused (at most %zu)", markup.size(), kMaxBytes);
        return std::nullopt;
    }
    Result r;
    const std::vector<std::string_view> pieces = splitAll(markup, kClose);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        // The closing tag after an empty piece is dropped with it, so markup made only of closing
        // tags gives a result with empty text, not a refusal.
        if (piece.empty()) continue;
        // A bare "<style>" anywhere makes the whole piece plain. "<style>hi</style>" therefore
        // comes out unchanged, its closing tag put back below.
        const bool styled = kit::text::findIgnoringCase(piece, kOpen) != std::string_view::npos &&
                            kit::text::findIgnoringCase(piece, kOpenBare) == std::string_view::npos;
        if (styled) {
            readStyledPiece(r, piece);
            continue;
        }
        appendSegment(r, piece, std::nullopt);
        // The closing tag that ended a plain piece stays in the text.
        if (i + 1 < pieces.size()) appendSegment(r, kClose, std::nullopt);
    }
    return r;
}

std::optional<StyleMarkup::Result> StyleMarkup::parse(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return std::nullopt;
    return parse(std::string_view(reinterpret_cast<const char*>(data), size));
}

kit::AttributedString StyleMarkup::Result::attributedString() const {
    kit::AttributedString out;
    for (const Segment& s : segments) {
        kit::TextAttributes t;
        if (s.attributes) {
            t.font = s.attributes->font;
            t.color = s.attributes->color;
            t.backgroundColor = s.attributes->backgroundColor;
            // The attributed string knows underline only as on or off, so styles 1 to 9 look alike
            // here, while 0 sets it off explicitly.
            if (s.attributes->underlineStyle) t.underline = *s.attributes->underlineStyle != 0;
        }
        out.append(s.text, std::move(t));
    }
    return out;
}

StyleMarkup::Kind StyleMarkup::judgePropertyType(std::string_view name) {
    const std::string n = lowered(name);
    if (n == "font") return Kind::Font;
    if (n == "color") return Kind::Color;
    if (n == "boldfont") return Kind::BoldFont;
    if (n == "underline") return Kind::Underline;
    if (n == "backgroundcolor") return Kind::BackgroundColor;
    return Kind::None;
}

std::optional<kit::Color> StyleMarkup::parseColor(std::string_view value) {
    if (value.empty()) return std::nullopt;
    // The "0x" is cut off here because the hex reader strips only "#". A lone "0x" is too short
    // for this branch and ends as an unknown name.
    if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        return colorWithHexString(value.substr(2));
    }
    if (value[0] == '#') return colorWithHexString(value);
    const std::string n = lowered(value);
    for (const NamedColor& c : kNamedColors) {
        if (n == c.name || n == std::string(c.name) + "color") return c.color;
    }
    return std::nullopt;
}

// Drops each "#" and lets the number of remaining characters choose the layout; with 4 or 8 of
// them alpha comes first. "#80FF0000" is alpha 128 / 255 with full red. The "#" put in front of a
// bare value matters only for the log line.
std::optional<kit::Color> StyleMarkup::colorWithHexString(std::string_view hex) {
    std::string received(hex);
    if (received.empty() || received[0] != '#') received.insert(received.begin(), '#');
    std::string s;
    for (char c : received) {
        if (c != '#') s.push_back(upper(c));
    }
    switch (s.size()) {
        case 3: return kit::Color{component(s, 0, 1), component(s, 1, 1), component(s, 2, 1), 1};
        case 4: return kit::Color{component(s, 1, 1), component(s, 2, 1), component(s, 3, 1), component(s, 0, 1)};
        case 6: return kit::Color{component(s, 0, 2), component(s, 2, 2), component(s, 4, 2), 1};
        case 8: return kit::Color{component(s, 2, 2), component(s, 4, 2), component(s, 6, 2), component(s, 0, 2)};
        default:
            kit::log::printf("Invalid color value: Color value %s is invalid.  It should be a hex value of the form "
                             "#RBG, #ARGB, #RRGGBB, or #AARRGGBB",
                             received.c_str());
            return std::nullopt;
    }
}

// Holds a space back until the next character shows whether it separates two items. " color = red
// font=15 " becomes "color=red font=15": the spaces around "=" are dropped, the double one is
// written once and the last one never.
std::string StyleMarkup::normaliseAttributes(std::string_view list) {
    std::string out;
    bool pendingSpace = false;
    for (char c : list) {
        if (c == ' ') {
            pendingSpace = !out.empty();
            continue;
        }
        // A space is pending only when something has been written, so back() has a character to
        // read.
        if (pendingSpace && c != '=' && out.back() != '=') out.push_back(' ');
        pendingSpace = false;
        out.push_back(c);
    }
    return out;
}

bool ywn_setAttributedText(kit::Label& label, std::string_view markup) {
    std::optional<StyleMarkup::Result> r = StyleMarkup::parse(markup);
    if (!r) return false;
    label.setAttributedText(r->attributedString());
    return true;
}

}  // namespace client
