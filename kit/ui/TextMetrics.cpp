/*
 * Measures texts by having PangoText lay them out and adding up the widths and heights of the
 * lines. Plain texts go through plainLayout, which remembers whole layouts without line limit or
 * spacing; limitedTextLayout applies those afterwards, so one remembered entry serves them all.
 * Attributed texts are not remembered here. The boundingSize calls hand either kind of result to
 * fitHeight, which cuts it to the lines that fit a height.
 */
#include "kit/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "kit/foundation/HashMix.h"
#include "kit/foundation/RecentlyUsed.h"
#include "kit/ui/PangoText.h"

namespace kit {

namespace {

// Keeps at most maxLines lines and adds up their size, spaced by lineSpacing.
TextMetrics::Layout limitedTextLayout(TextMetrics::Layout out, double maxWidth, int maxLines, double lineSpacing) {
    // Expects out.size to be zero on entry, since the sums are added onto it. A maxLines of 0 sets
    // no limit.
    if (maxLines > 0 && int(out.lines.size()) > maxLines) {
        out.lines.resize(std::size_t(maxLines));
        out.truncated = true;
    }
    for (std::size_t k = 0; k < out.lines.size(); ++k) {
        out.size.width = std::max(out.size.width, out.lines[k].width);
        // Spacing goes between lines only: three lines of 20 with 4 between them make 68, and cut
        // to two lines they make 44.
        out.size.height += out.lines[k].height + (k ? lineSpacing : 0);
    }
    if (maxWidth > 0 && out.size.width > maxWidth) out.size.width = maxWidth;
    return out;
}

TextMetrics::Layout measure(std::string_view text, PangoAttrList* attrs, const Font& font, double maxWidth,
                            TextMetrics::Wrap wrap, int maxLines, double lineSpacing) {
    TextMetrics::Layout out;
    if (text.empty()) return out;
    // Texts are kept laid out for drawing them later.
    pangotext::Settings settings;
    settings.maxWidth = maxWidth;
    settings.wrap = wrap;
    for (const auto& l : pangotext::layOutAndKeep(text, attrs, font, settings)->lines) {
        // The start and length are byte offsets into the text; the line is copied out, so the
        // result does not depend on the caller's string.
        out.lines.push_back({std::string(text.substr(l.start, l.length)), l.width, l.height});
    }
    return limitedTextLayout(std::move(out), maxWidth, maxLines, lineSpacing);
}

// Screens measure the same texts over and over (every layout pass, every
// row height); plain texts are remembered, a bounded number of them (a long
// text weighs one more for each kilobyte).
struct PlainKey {
    std::string text;
    double size;
    bool bold;
    double maxWidth;
    int wrap;
    // Good only after seal(): the lookup and the comparison both go by it, so a field changed
    // later needs seal() again.
    std::size_t hash = 0;

    void seal() {
        std::size_t h = std::hash<std::string>()(text);
        hashMix(h, std::hash<double>()(size));
        hashMix(h, std::hash<double>()(maxWidth));
        // Different settings may mix in the same number; that costs a comparison at most, as bold
        // and wrap are compared apart below.
        hashMix(h, std::size_t(bold) * 2 + std::size_t(wrap));
        hash = h;
    }
    bool operator==(const PlainKey& o) const {
        // The hash comes first to turn mismatches away cheaply, and the text, the longest to
        // compare, last. Anything more that comes to affect a plain layout must join the fields
        // and this test, or one text would get another's size.
        return hash == o.hash && size == o.size && bold == o.bold && maxWidth == o.maxWidth && wrap == o.wrap &&
               text == o.text;
    }
};
struct PlainHash {
    std::size_t operator()(const PlainKey& k) const { return k.hash; }
};
constexpr std::size_t kRemembered = 8192;
using LayoutPtr = std::shared_ptr<const TextMetrics::Layout>;

RecentlyUsed<PlainKey, LayoutPtr, PlainHash>& remembered() {
    // One store for each thread, so no lock is needed, and clearing it empties only the calling
    // thread's.
    thread_local RecentlyUsed<PlainKey, LayoutPtr, PlainHash> sizes(kRemembered);
    return sizes;
}

// The plain text's whole layout, without line limit or spacing.
LayoutPtr plainLayout(std::string_view text, const Font& font, double maxWidth, TextMetrics::Wrap wrap) {
    // Zero, negative, infinite and NaN widths become 0, meaning no limit, and share one entry. A
    // NaN left in the key would not equal itself, so its entry could not be found again.
    if (!(maxWidth > 0) || !std::isfinite(maxWidth)) maxWidth = 0;
    auto& sizes = remembered();
    PlainKey key{std::string(text), font.size, font.bold, maxWidth, int(wrap)};
    key.seal();
    if (LayoutPtr* found = sizes.find(key)) return *found;
    auto whole = std::make_shared<const TextMetrics::Layout>(measure(text, nullptr, font, maxWidth, wrap, 0, 0));
    // Weighed by length: a text of 3000 bytes counts as 1 + 2 = 3. The layout is shared, so a
    // caller still holding it is unaffected when the entry goes.
    sizes.keep(std::move(key), whole, 1 + text.size() / 1024);
    return whole;
}

}  // namespace

double TextMetrics::lineHeight(double fontSize) {
    // Kept by exact font size for the life of the thread; forgetKeptLayouts does not touch it.
    thread_local std::map<double, double> heights;
    auto it = heights.find(fontSize);
    if (it != heights.end()) return it->second;
    const double h = measure("中", nullptr, Font::system(fontSize), unlimited, Wrap::Word, 0, 0).size.height;
    heights.emplace(fontSize, h);
    return h;
}

double TextMetrics::width(std::string_view text, const Font& font) {
    return layout(text, font, unlimited).size.width;
}

TextMetrics::Layout TextMetrics::layout(std::string_view text, const Font& font, double maxWidth, Wrap wrap,
                                        int maxLines, double lineSpacing) {
    LayoutPtr whole = plainLayout(text, font, maxWidth, wrap);
    if (maxLines == 0 && lineSpacing == 0) return *whole;
    // Line limits and spacing only change what is added up.
    Layout out;
    // Only the lines are taken over: the size stays zero for limitedTextLayout to add up, and
    // copying it too would count the height twice.
    out.lines = whole->lines;
    return limitedTextLayout(std::move(out), maxWidth > 0 && std::isfinite(maxWidth) ? maxWidth : 0, maxLines,
                             lineSpacing);
}

TextMetrics::Layout TextMetrics::layout(const AttributedString& text, const Font& baseFont, double maxWidth,
                                        Wrap wrap, int maxLines) {
    if (!(maxWidth > 0) || !std::isfinite(maxWidth)) maxWidth = 0;
    // Held until the call ends, because measure is only lent the pointer.
    auto attrs = pangotext::attributesOf(text);
    return measure(text.string(), attrs.get(), baseFont, maxWidth, wrap, maxLines, text.lineSpacing);
}

namespace {
Size fitHeight(const TextMetrics::Layout& l, double maxHeight, double lineSpacing) {
    if (maxHeight <= 0 || l.size.height <= maxHeight) return l.size;
    Size s{0, 0};
    for (std::size_t k = 0; k < l.lines.size(); ++k) {
        double h = s.height + l.lines[k].height + (k ? lineSpacing : 0);
        // The first line stays even when it alone is too tall. With lines of 20, spacing 4 and a
        // limit of 50, the heights run 20, 44, 68, so two lines stay and the height is 44.
        if (k > 0 && h > maxHeight) break;
        s.height = h;
        s.width = std::max(s.width, l.lines[k].width);
    }
    return s;
}
}  // namespace

Size TextMetrics::boundingSize(std::string_view text, const Font& font, Size limit, Wrap wrap, double lineSpacing) {
    // Without spacing the remembered layout is read as it is, lines uncopied.
    if (lineSpacing == 0) return fitHeight(*plainLayout(text, font, limit.width, wrap), limit.height, 0);
    // The spacing is needed in both places: layout counts it in the total that fitHeight tests,
    // and fitHeight counts it again when it adds up line by line.
    return fitHeight(layout(text, font, limit.width, wrap, 0, lineSpacing), limit.height, lineSpacing);
}

Size TextMetrics::boundingSize(const AttributedString& text, const Font& baseFont, Size limit, Wrap wrap) {
    return fitHeight(layout(text, baseFont, limit.width, wrap), limit.height, text.lineSpacing);
}

bool TextMetrics::keepsLayoutFor(std::string_view text, const Font& font, double width, Wrap wrap) {
    return pangotext::keptFor(text, font, width, wrap) != nullptr;
}

std::size_t TextMetrics::keptLayouts() { return pangotext::keptCount(); }

std::size_t TextMetrics::paragraphPiecesHeld() { return pangotext::paragraphPiecesHeld(); }

// The sizes remembered go too: a text measured again is laid out, and kept, again.
void TextMetrics::forgetKeptLayouts() {
    pangotext::forgetKept();
    remembered().clear();
}

std::size_t TextMetrics::bytesLaidOut() { return pangotext::bytesLaidOut(); }

}  // namespace kit
