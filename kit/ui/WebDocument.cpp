/*
 * Parses a page's HTML into a litehtml tree, lays it out at a given width, draws it on a WebCanvas
 * and answers questions about its elements. The constructor bounds the markup, chooses the default
 * styles, builds the tree, hands its text to WebTextRuns and then empties content that layout
 * would repeat too often. litehtml calls back into WebContainer for fonts, widths, pictures and
 * painting, so the container has to outlive the document. Frames and point lookups reflect the
 * last layout, which the owner runs again after a change of width or a new picture. Links and one
 * attribute index are cached between calls.
 */
#include "kit/ui/WebDocument.h"

#include <litehtml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>

#include "kit/foundation/HtmlText.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Utf8.h"
#include "kit/ui/Font.h"
#include "kit/ui/HtmlBounds.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/WebCanvas.h"
#include "kit/ui/WebDefaultStyle.h"
#include "kit/ui/WebStyleCache.h"
#include "kit/ui/WebTextRuns.h"

namespace kit {

namespace {

// Whether the page may have styles for some media only: an @media rule, or
// a media attribute (a word "media" before "=").
bool hasMediaRules(std::string_view page) {
    constexpr std::string_view kWord = "media";
    for (std::size_t i = page.find_first_of("mM"); i != std::string_view::npos; i = page.find_first_of("mM", i + 1)) {
        // Too few characters remain for the word here, and later matches would have even fewer.
        if (page.size() - i < kWord.size()) break;
        bool same = true;
        // Setting bit 0x20 lowers an ASCII letter, so "MEDIA" and "Media" match as well.
        for (std::size_t k = 0; k < kWord.size() && same; ++k) same = (page[i + k] | 0x20) == kWord[k];
        if (!same) continue;
        if (i > 0 && page[i - 1] == '@') return true;
        std::size_t next = i + kWord.size();
        while (next < page.size() && (page[next] == ' ' || page[next] == '\t' || page[next] == '\n')) ++next;
        // Ordinary text reading "media =" also passes: true means the page may have such styles,
        // not that it has.
        if (next < page.size() && page[next] == '=') return true;
    }
    return false;
}

// Every element in document order, without recursion.
template <typename Visit>
void eachElement(const litehtml::element::ptr& root, Visit visit) {
    if (!root) return;
    std::vector<litehtml::element::ptr> todo{root};
    while (!todo.empty()) {
        // Copied out before the pop, which would destroy the stack's own pointer.
        auto el = todo.back();
        todo.pop_back();
        // A false answer ends the whole walk, not just this branch; the searches below use it to
        // stop at the first match.
        if (!visit(el)) return;
        // Pushed last to first, so the first child is popped next and the order stays that of the
        // document. The children are read after the visit, so a visitor may change them.
        for (std::size_t i = el->get_children_count(); i-- > 0;) todo.push_back(el->get_child(static_cast<int>(i)));
    }
}

// The page as litehtml may take it: well-formed, bounded in depth and in
// the elements it makes (see HtmlBounds; the log says what was left out),
// and without its scripts' code.
HtmlBounds::Result bounded(std::string_view html) {
    // The markup is made well-formed first, so that the bounds count a proper nesting of elements.
    HtmlBounds::Result page = HtmlBounds::apply(html::wellFormed(html), HtmlBounds::Scripts::LeftOut);
    if (page.flattened > 0)
        log::printf("Web page: %zu elements nested deeper than %d were left out, their text kept", page.flattened,
                    HtmlBounds::kMaxDepth);
    if (page.cut)
        log::printf("Web page: the page was cut after %zu elements; the rest of its %zu bytes was left out",
                    page.elements, html.size());
    return page;
}

// How many times litehtml lays out what an element holds, for each time it
// lays out the element: a table cell's content is measured for its column
// several times, a float or an inline block is sized to its content first.
double layoutsOfContent(const litehtml::element::ptr& el) {
    // The factors multiply with nesting: content of a cell inside a cell counts 6 * 6 = 36
    // layouts.
    if (el->get_display() == litehtml::display_table_cell) return 6;
    if (el->get_float() != litehtml::float_none || el->get_display() == litehtml::display_inline_block ||
        el->get_display() == litehtml::display_inline_table)
        return 2;
    const auto position = el->get_element_position();
    if (position == litehtml::element_position_absolute || position == litehtml::element_position_fixed) return 2;
    return 1;
}

// Layout repeats nested content a number of times that grows as a power of
// the nesting (cells in cells, floats in floats), so the content laid out
// the most times is left out, until the whole page costs at most
// kMaxLayouts element layouts.  Returns the elements left out.
std::size_t boundLayout(const litehtml::element::ptr& root) {
    // Works in two walks: the first adds up the cost for each repeat count, the second empties the
    // elements whose content repeats more often than the budget allows. Only content is dropped,
    // so the emptied element itself keeps its place.
    constexpr double kMaxLayouts = 300'000;
    // Keeps the product from growing without end under deep nesting. Sixteen nested cells already
    // give 6^16, about 2.8e12, so from there on the content shares one entry in the map.
    constexpr double kCeiling = 1e12;
    if (!root) return 0;
    // What each number of layouts costs, over the whole page.
    std::map<double, double> costs;
    std::vector<std::pair<litehtml::element::ptr, double>> todo{{root, 1}};
    while (!todo.empty()) {
        auto [el, times] = todo.back();
        todo.pop_back();
        // An element laid out six times adds 6 to the entry for 6, so a hundred of them make it
        // 600.
        costs[times] += times;
        const double inner = std::min(kCeiling, times * layoutsOfContent(el));
        for (std::size_t i = el->get_children_count(); i-- > 0;) todo.emplace_back(el->get_child(int(i)), inner);
    }
    double total = 0, allowed = 0;
    // The map runs from the fewest repeats to the most. With costs of 1000 for 1, 60000 for 6 and
    // 400000 for 36, the total stops at 61000 and the allowed count is 6.
    for (const auto& [times, cost] : costs) {
        if (total + cost > kMaxLayouts) break;
        total += cost;
        allowed = times;
    }
    // The root has been counted, so the map has a last entry; when that one fits too, nothing
    // needs to go.
    if (allowed == costs.rbegin()->first) return 0;
    std::size_t removed = 0;
    todo.assign({{root, 1}});
    while (!todo.empty()) {
        auto [el, times] = todo.back();
        todo.pop_back();
        const double inner = std::min(kCeiling, times * layoutsOfContent(el));
        // This is the count for the children, not for the element, which itself was within the
        // limit when it was pushed.
        if (inner > allowed) {
            if (el->get_children_count() == 0) continue;
            // Counted before the clearing, while the children can still be walked. The walk
            // includes the element itself, hence the n - 1 below.
            std::size_t n = 0;
            eachElement(el, [&](const litehtml::element::ptr&) { return ++n, true; });
            removed += n - 1;
            el->clearRecursive();
            continue;
        }
        for (std::size_t i = el->get_children_count(); i-- > 0;) todo.emplace_back(el->get_child(int(i)), inner);
    }
    return removed;
}

// litehtml keeps alpha as 0 to 255, Color as 0 to 1: 128 becomes about 0.5.
Color colorOf(const litehtml::web_color& c) { return Color::rgb(c.red, c.green, c.blue, c.alpha / 255.0); }

Rect rectOf(const litehtml::position& p) { return Rect(p.x, p.y, p.width, p.height); }

// Neither the element nor one around it has display:none.
bool drawnWithAncestors(const litehtml::element* el) {
    // Starts with the element itself. display is not inherited, so an element inside a hidden one
    // still reports its own value and the ancestors must be asked.
    for (; el; el = el->parent().get()) {
        if (el->get_display() == litehtml::display_none) return false;
    }
    return true;
}

bool isTag(const litehtml::element::ptr& el, const char* name) {
    const char* tag = el->get_tagName();
    // Only the element's tag is lowered, so the name has to be passed in lower case.
    return tag && text::toLower(tag) == name;
}

}  // namespace

// The document's side of litehtml: fonts and text by kit's measuring rule,
// pictures from what the owner gave, drawing handed to a WebCanvas.
class WebContainer final : public litehtml::document_container {
public:
    // The address that relative ones are resolved against: the page's own at first, then the one
    // set_base_url is given.
    std::string base;
    std::string title;
    // A font's handle is its position here plus one. Entries are never removed or moved, or
    // handles litehtml holds would name other fonts.
    std::vector<WebFont> fonts;
    // Resolved addresses in the order the page asked for them, each once.
    std::vector<std::string> pictureURLs;
    // Keyed by resolved address, the same form pictureURLs holds; a picture stored under any other
    // spelling is not found.
    std::map<std::string, ImagePtr> pictures;
    int viewportWidth = 375;
    std::vector<Rect> clips;

    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        // The family name is not used; size, weight, slant and lines are what tell fonts apart.
        WebFont f;
        // The bounds keep a page's extreme sizes from producing empty or enormous lines.
        f.size = std::clamp(size, 1, 400);
        f.bold = weight >= 600;
        f.italic = italic == litehtml::fontStyleItalic;
        f.underline = decoration & litehtml::font_decoration_underline;
        f.lineThrough = decoration & litehtml::font_decoration_linethrough;
        const double line = TextMetrics::lineHeight(f.size);
        // Rounded up to a whole unit: size 16 gives 15.2 and so 16. The descent below takes what
        // is left of the line.
        f.ascent = std::ceil(f.size * 0.95);
        if (fm) {
            fm->height = static_cast<int>(line);
            fm->ascent = static_cast<int>(f.ascent);
            fm->descent = static_cast<int>(line - f.ascent);
            fm->x_height = static_cast<int>(std::lround(f.size * 0.5));
            // Spaces are drawn as well when the text is italic or has a line, so an underline runs
            // on between words.
            fm->draw_spaces = f.italic || f.underline || f.lineThrough;
        }
        fonts.push_back(f);
        return fonts.size();  // 0 stays "no font"
    }
    // Fonts stay for the container's life, because both the handles and the width caches go by
    // position in the list.
    void delete_font(litehtml::uint_ptr) override {}

    const WebFont& font(litehtml::uint_ptr h) const {
        static const WebFont fallback;
        // The reference points into the vector and holds only until the next create_font, which
        // may move the entries.
        return h >= 1 && h <= fonts.size() ? fonts[h - 1] : fallback;
    }

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr h) override {
        std::string_view t(text ? text : "");
        // While the page is built, a text node that WebTextRuns replaces is not measured.
        if (building && WebTextRuns::isText(t)) return 0;
        return width(t, h);
    }

    // A text's width in a font, measured once per page.
    int width(std::string_view t, litehtml::uint_ptr h) {
        const WebFont& f = font(h);
        // An unknown handle has no slot in the caches, so its text is measured with the fallback
        // font each time.
        if (h < 1 || h > fonts.size()) return measure(t, f);
        // One character beyond ASCII (most of a page of wide text) is found by its code point.
        auto* p = reinterpret_cast<const unsigned char*>(t.data());
        // The sequence length of the first character equals the whole size only when the text is
        // exactly that one character.
        if (t.size() >= 2 && t.size() <= 4 && utf8::sequenceLength(p, p + t.size()) == t.size()) {
            // The font handle fills the upper half and the code point the lower, so the same
            // character in two fonts has two entries.
            const std::uint64_t key = (std::uint64_t(h) << 32) | utf8::decode(p, t.size());
            if (auto it = characters_.find(key); it != characters_.end()) return it->second;
            const int w = measure(t, f);
            characters_.emplace(key, w);
            return w;
        }
        // Fonts can be added after text has been measured, so the list of caches catches up here.
        if (widths_.size() < fonts.size()) widths_.resize(fonts.size());
        auto& known = widths_[h - 1];
        // The lookup works on the view; a string is built only when a new width is stored.
        if (auto it = known.find(t); it != known.end()) return it->second;
        const int w = measure(t, f);
        known.emplace(std::string(t), w);
        return w;
    }
    static int measure(std::string_view text, const WebFont& f) {
        // Rounded up, because litehtml counts in whole units and a box narrower than its text
        // would let words touch: 12.1 becomes 13.
        return static_cast<int>(std::ceil(TextMetrics::width(text, Font{"System", f.size, f.bold})));
    }

    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr h,
                   litehtml::web_color color, const litehtml::position& pos) override {
        if (!hdc || !text) return;
        // The handle is the address of the WebCanvas that WebDocument::draw passed in.
        reinterpret_cast<WebCanvas*>(hdc)->drawText(text, font(h), colorOf(color), rectOf(pos));
    }

    // Whole-number arithmetic: 12pt becomes 16, and 10pt becomes 13 rather than 13.33.
    int pt_to_px(int pt) const override { return pt * 4 / 3; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        if (!hdc) return;
        auto* canvas = reinterpret_cast<WebCanvas*>(hdc);
        Rect box = rectOf(marker.pos);
        Color c = colorOf(marker.color);
        switch (marker.marker_type) {
            case litehtml::list_style_type_circle: {
                canvas->fillEllipse(box, c);
                // The ring is a filled disc with a white one laid over it, one unit in from each
                // side; max keeps a tiny marker's inner size from going negative.
                Rect inner(box.x + 1, box.y + 1, std::max(0.0, box.width - 2), std::max(0.0, box.height - 2));
                canvas->fillEllipse(inner, Color::white());
                break;
            }
            case litehtml::list_style_type_disc: canvas->fillEllipse(box, c); break;
            case litehtml::list_style_type_square: canvas->fillRect(box, c); break;
            default: break;  // numbered markers come as text
        }
    }

    std::string resolved(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const {
        // The given base address may itself be relative, so it is resolved against the page's
        // first.
        std::string from = baseurl && *baseurl ? WebDocument::resolve(base, baseurl) : base;
        return WebDocument::resolve(from, src ? src : "");
    }

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override {
        std::string url = resolved(src, baseurl);
        // Several elements may show one picture; it is listed once, so the owner need not load it
        // twice.
        if (url.empty() || std::find(pictureURLs.begin(), pictureURLs.end(), url) != pictureURLs.end()) return;
        pictureURLs.push_back(url);
    }

    ImagePtr picture(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const {
        // Resolved the same way as in load_image, so both arrive at the same key.
        auto it = pictures.find(resolved(src, baseurl));
        return it == pictures.end() ? nullptr : it->second;
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override {
        // A picture not yet given measures zero. Setting it later changes the size, which is why
        // setPicture asks for a new layout.
        sz.width = sz.height = 0;
        if (auto image = picture(src, baseurl)) {
            // A picture's size in points, bounded so that layout stays in range.
            Size s = image->size();
            sz.width = static_cast<int>(std::min(s.width, 100000.0));
            sz.height = static_cast<int>(std::min(s.height, 100000.0));
        }
    }

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        if (!hdc) return;
        auto* canvas = reinterpret_cast<WebCanvas*>(hdc);
        Rect clip = rectOf(bg.clip_box);
        // The colour goes down first, so it shows through and around the picture drawn after it.
        if (bg.color.alpha > 0) canvas->fillRect(clip, colorOf(bg.color));
        if (bg.image.empty()) return;
        ImagePtr image = picture(bg.image.c_str(), bg.baseurl.c_str());
        if (!image || bg.image_size.width <= 0 || bg.image_size.height <= 0) return;
        // The picture is placed by its own position and size and may reach past the element's box;
        // the clip cuts it there.
        canvas->pushClip(clip);
        canvas->drawImage(image, Rect(bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height));
        canvas->popClip();
    }

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) override {
        if (!hdc) return;
        auto* canvas = reinterpret_cast<WebCanvas*>(hdc);
        auto side = [&](const litehtml::border& s, const Rect& r) {
            if (s.width > 0 && s.style != litehtml::border_style_none && s.style != litehtml::border_style_hidden)
                canvas->fillRect(r, colorOf(s.color));
        };
        // Each side is one filled bar inside the border box. The left and right bars span the full
        // height and come last, so their colours win in the corners.
        side(b.top, Rect(p.x, p.y, p.width, b.top.width));
        side(b.bottom, Rect(p.x, p.bottom() - b.bottom.width, p.width, b.bottom.width));
        side(b.left, Rect(p.x, p.y, b.left.width, p.height));
        side(b.right, Rect(p.right() - b.right.width, p.y, b.right.width, p.height));
    }

    void set_caption(const litehtml::tchar_t* caption) override { title = text::trim(caption ? caption : ""); }
    void set_base_url(const litehtml::tchar_t* url) override {
        // Resolved against the base in force, so a relative address works here too.
        if (url && *url) base = WebDocument::resolve(base, url);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase) text = text::toUpper(text);
        if (tt == litehtml::text_transform_lowercase) text = text::toLower(text);
    }
    // Style sheets of other addresses are not fetched: the page's own styles apply.
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override {
        // The width follows the last layout, while the height is fixed.
        client = litehtml::position(0, 0, viewportWidth, 667);
    }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>& doc) override {
        return tag ? styles.make(tag, doc) : nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        // Media queries are judged by these values, so viewportWidth has to be set before litehtml
        // evaluates them.
        media.width = media.device_width = viewportWidth;
        media.height = media.device_height = 667;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 326;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "zh";
        culture = "zh-CN";
    }

    // A text node's words stay one word until WebTextRuns takes them over.
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                    const std::function<void(const litehtml::tchar_t*)>& on_space) override {
        WebTextRuns::split(text ? text : "", on_word, on_space);
    }

    // The page is built: text is measured as asked, and styles are computed
    // element by element from now on.
    void built() {
        building = false;
        styles.finishBuilding();
    }

private:
    // True from construction until built() is called; while it is, text_width answers 0 for the
    // text WebTextRuns will measure itself.
    bool building = true;
    WebStyleCache styles;
    struct TextHash {
        using is_transparent = void;
        // Hashes a view just as the equal string would be hashed, which the lookup without a copy
        // depends on.
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    // Widths measured so far, by font: a page repeats its characters and words.
    std::vector<std::unordered_map<std::string, int, TextHash, std::equal_to<>>> widths_;
    std::unordered_map<std::uint64_t, int> characters_;  // by font and code point
};

// The order of the members matters: they are destroyed in reverse, so the document goes before the
// styles and the container it was built with.
struct WebDocument::Impl {
    WebContainer container;
    // Held here because the document is handed only a plain pointer to it, while the cache of
    // contexts may drop its own share.
    std::shared_ptr<litehtml::context> defaults;
    litehtml::document::ptr document;
    // The page's links: their elements, addresses, texts and ancestors found
    // once (the tree above an anchor never changes after parsing); their
    // frames once per layout, written over the list's own, which is built
    // again only when a layout shows other anchors than the one before.
    struct Anchor {
        // Shares ownership, so these have to be let go before the document is torn down.
        litehtml::element::ptr element;
        std::string url;
        std::string text;
        std::size_t ancestors = 0;  // where its ancestors start in the list below
        bool shown = false;         // in the list as it stands
    };
    // Without a value until links are first asked for; an empty list means the page was searched
    // and has none.
    std::optional<std::vector<Anchor>> anchors;
    // Each anchor's ancestors, innermost first, the next anchor's after them.
    std::vector<litehtml::element*> ancestors;
    std::vector<WebNode> links;
    // Whether the list has been filled once; until then there are no earlier shown flags to
    // compare with.
    bool linksBuilt = false;
    // Whether the frames belong to the latest layout. Each layout clears it and the next call of
    // links() sets it.
    bool linksFresh = false;
    std::vector<std::pair<litehtml::element*, litehtml::position>> frameWalk;  // kept for its capacity
    // Elements by the value of one attribute, found on the first ask.
    std::string indexedName;
    // Plain pointers into the tree, and for a value used twice the first element in document
    // order.
    std::unordered_map<std::string, litehtml::element*> byValue;
    // The page's markup was cut at its bound and nothing else was left out:
    // its elements are the markup's first ones.
    bool cutOnly = false;

    void findAnchors();
    litehtml::position placementOf(std::size_t anchor) const;
};

WebDocument::WebDocument(std::string_view html, std::string baseURL)
    : impl_(std::make_unique<Impl>()), htmlBytes_(html.size()) {
    // Set before parsing, because picture addresses are resolved while the tree is built.
    impl_->container.base = std::move(baseURL);
    HtmlBounds::Result bounds = bounded(html);
    const std::string& page = bounds.html;
    // Chosen from the bounded markup, not from the given one, so that the scan for tags sees the
    // text litehtml will parse.
    impl_->defaults = WebDefaultStyle::forPage(page);
    impl_->document = litehtml::document::createFromUTF8(page.c_str(), &impl_->container, impl_->defaults.get());
    impl_->container.built();
    if (impl_->document) {
        WebTextRuns::gather(
            impl_->document->root(),
            [this](std::string_view text, std::uintptr_t font) { return impl_->container.width(text, font); },
            hasMediaRules(page));
        // Comes after the text has been gathered, so the cost is counted on the tree that will be
        // laid out.
        const std::size_t removed = boundLayout(impl_->document->root());
        if (removed)
            log::printf("Web page: %zu elements nested in too many tables, floats or inline blocks were left out",
                        removed);
        // Had anything been taken out of the middle, the elements left would no longer be the
        // first ones of the markup, and markElements could not match them by position.
        impl_->cutOnly = bounds.cut && bounds.flattened == 0 && removed == 0;
    }
}

WebDocument::~WebDocument() {
    // The document calls its container while it goes.
    if (!impl_) return;
    // The list of links and the anchors' shared pointers go first, so that they keep no element
    // alive past its document.
    impl_->links.clear();
    impl_->anchors.reset();
    impl_->document.reset();
}

void WebDocument::layout(double width) {
    layoutWidth_ = width;
    needsLayout_ = false;
    if (!impl_->document) return;
    // Fractions are dropped, so 250.7 lays out at 250, and a width of zero or less becomes 1.
    int w = std::max(1, static_cast<int>(width));
    // Comes before media_changed, which asks the container for the width when it evaluates the
    // media rules.
    impl_->container.viewportWidth = w;
    // Frames from the previous layout no longer hold; the list itself is kept and checked in
    // links().
    impl_->linksFresh = false;
    impl_->document->media_changed();
    impl_->document->render(w);
}

double WebDocument::width() const { return impl_->document ? impl_->document->width() : 0; }
double WebDocument::height() const { return impl_->document ? impl_->document->height() : 0; }

const std::string& WebDocument::title() const { return impl_->container.title; }

void WebDocument::setTitle(std::string title) { impl_->container.title = text::trim(title); }

namespace {

litehtml::element::ptr byId(const litehtml::document::ptr& doc, const std::string& id) {
    litehtml::element::ptr found;
    if (!doc) return found;
    eachElement(doc->root(), [&](const litehtml::element::ptr& el) {
        const char* v = el->get_attr("id");
        // The first match in document order wins when an id is used more than once.
        if (v && id == v) found = el;
        return !found;
    });
    return found;
}

std::string collapsed(std::string s) {
    std::string out;
    bool space = false;
    for (char c : s) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            // A space is only remembered here and written before the next visible character, so
            // none appears at either end: "  a \n b " becomes "a b".
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string textOf(const litehtml::element::ptr& el) {
    litehtml::tstring t;
    el->get_text(t);
    return collapsed(t);
}

}  // namespace

std::optional<std::string> WebDocument::attribute(const std::string& id, const std::string& name) const {
    auto el = byId(impl_->document, id);
    // A missing element and a missing attribute give the same empty answer.
    const char* v = el ? el->get_attr(name.c_str()) : nullptr;
    if (!v) return std::nullopt;
    return std::string(v);
}

std::optional<std::string> WebDocument::innerText(const std::string& id) const {
    auto el = byId(impl_->document, id);
    if (!el) return std::nullopt;
    return textOf(el);
}

std::optional<std::string> WebDocument::linkAt(Point p) const {
    std::optional<std::string> hit;
    if (!impl_->document) return hit;
    // Leaves (words, pictures) under the point, with the link around them.
    std::vector<std::pair<litehtml::element::ptr, const char*>> todo{{impl_->document->root(), nullptr}};
    while (!todo.empty() && !hit) {
        auto [el, href] = todo.back();
        todo.pop_back();
        // The inner link replaces the outer one for everything below it. The pointer refers to the
        // element's own attribute, which stands while the tree is not changed.
        if (isTag(el, "a") && el->get_attr("href")) href = el->get_attr("href");
        const std::size_t n = el->get_children_count();
        if (n == 0) {
            // Leaves alone are tested, because the box of a link that wraps over lines covers only
            // its first piece.
            if (href && el->is_visible() && rectOf(el->get_placement()).contains(p))
                hit = resolve(impl_->container.base, href);
            continue;
        }
        // Each child carries the link found so far, so no walk back up is needed when a leaf is
        // hit.
        for (std::size_t i = n; i-- > 0;) todo.emplace_back(el->get_child(static_cast<int>(i)), href);
    }
    return hit;
}

namespace {

// The extent of a link placed at `own`: an inline link's placement is its
// first box; its words tell the whole extent.  A placement is the element's
// position plus its parents' positions, so the words' placements are summed
// on the way down instead of walking up from each.  The pieces of a text
// stand as its children from layout to layout, so they are asked for anew;
// the elements under the link outlive the walk.
using FrameWalk = std::vector<std::pair<litehtml::element*, litehtml::position>>;

Rect linkFrame(litehtml::element* link, const litehtml::position& own, FrameWalk& todo) {
    Rect all = rectOf(own);
    bool first = true;
    // The caller's list is emptied but keeps its capacity, so measuring many links does not
    // allocate for each.
    todo.clear();
    todo.emplace_back(link, own);
    while (!todo.empty()) {
        auto [el, placed] = todo.back();
        todo.pop_back();
        const std::size_t n = el->get_children_count();
        if (n == 0) {
            const Rect r = rectOf(placed);
            // The first leaf replaces the link's own box and later ones widen it: words at (0, 0,
            // 40, 20) and (0, 20, 30, 20) give (0, 0, 40, 40). A link without children is its own
            // leaf and keeps its box.
            all = first ? r : all.unionWith(r);
            first = false;
            continue;
        }
        for (std::size_t i = n; i-- > 0;) {
            litehtml::element* child = el->get_child(static_cast<int>(i)).get();
            // A copy, because the parent's placement is added to it and the element's own position
            // must stay as laid out.
            litehtml::position at = child->get_position();
            at.x += placed.x;
            at.y += placed.y;
            todo.emplace_back(child, at);
        }
    }
    return all;
}

Rect linkFrame(const litehtml::element::ptr& link) {
    FrameWalk todo;
    return linkFrame(link.get(), link->get_placement(), todo);
}

}  // namespace

std::vector<WebNode> WebDocument::outline() const {
    std::vector<WebNode> nodes;
    if (!impl_->document) return nodes;
    // The visitor keeps going after a match, so a link inside a paragraph appears on its own as
    // well as in the paragraph's text.
    eachElement(impl_->document->root(), [&](const litehtml::element::ptr& el) {
        const char* raw = el->get_tagName();
        std::string tag = raw ? text::toLower(raw) : "";
        WebNode node;
        // Two characters with a digit from 1 to 6 accept h1 to h6 and leave out hr.
        if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
            node.kind = WebNode::Kind::Heading;
        } else if (tag == "p") {
            node.kind = WebNode::Kind::Paragraph;
        } else if (tag == "a" && el->get_attr("href")) {
            node.kind = WebNode::Kind::Link;
            // Resolved against the container's base, which the page may have changed from the
            // address it was given.
            node.url = resolve(impl_->container.base, el->get_attr("href"));
        } else if (tag == "button" || el->get_attr("onclick")) {
            // What a page's script answers a tap on.
            node.kind = WebNode::Kind::Link;
        } else if (tag == "img") {
            node.kind = WebNode::Kind::Picture;
            node.url = resolve(impl_->container.base, el->get_attr("src", ""));
            node.text = el->get_attr("alt", "");
        } else {
            return true;
        }
        // What display:none hides, itself or in an element around it, no one reads.
        if (!el->is_visible() || !drawnWithAncestors(el.get())) return true;
        // A picture keeps its alt text, set above; other kinds take the text they hold.
        if (node.kind != WebNode::Kind::Picture) node.text = textOf(el);
        // A link may run over several lines and needs the union of its pieces; the others use
        // their own box.
        node.frame = node.kind == WebNode::Kind::Link ? linkFrame(el) : rectOf(el->get_placement());
        nodes.push_back(std::move(node));
        return true;
    });
    return nodes;
}

void WebDocument::Impl::findAnchors() {
    auto& found = anchors.emplace();
    // litehtml's own walk finds them without copying every element's pointer.
    for (auto& el : document->root()->select_all(litehtml::tstring("a[href]"))) {
        // The current size of the shared list is where this anchor's ancestors will begin, so it
        // is read before they are added.
        found.push_back({el, resolve(container.base, el->get_attr("href")), textOf(el), ancestors.size()});
        for (auto up = el->parent(); up; up = up->parent()) ancestors.push_back(up.get());
        // The null ends the chain: an anchor with three ancestors fills places 0 to 2, its null
        // takes 3 and the next anchor starts at 4.
        ancestors.push_back(nullptr);
    }
}

litehtml::position WebDocument::Impl::placementOf(std::size_t anchor) const {
    const Anchor& a = (*anchors)[anchor];
    litehtml::position at = a.element->get_position();
    // Adds up the positions along the stored chain until its null, so no parent pointer has to be
    // followed at each layout.
    for (std::size_t i = a.ancestors; ancestors[i]; ++i) {
        const litehtml::position& up = ancestors[i]->get_position();
        at.x += up.x;
        at.y += up.y;
    }
    return at;
}

const std::vector<WebNode>& WebDocument::links() const {
    // The method is const for callers but refreshes the caches behind the pointer. The returned
    // list is reused, so a reference kept across a layout changes with the next call.
    Impl& page = *impl_;
    if (page.linksFresh || !page.document) return page.links;
    page.linksFresh = true;
    if (!page.anchors) page.findAnchors();
    auto& anchors = *page.anchors;
    // A new layout may show or hide anchors through media rules. While each one is as it was, the
    // addresses and texts in the list still hold.
    const bool same = page.linksBuilt && std::all_of(anchors.begin(), anchors.end(), [](const Impl::Anchor& a) {
                          return a.element->is_visible() == a.shown;
                      });
    if (!same) {
        page.links.clear();
        for (auto& a : anchors) {
            a.shown = a.element->is_visible();
            // The frame is left empty here and filled by the loop below, as it is for a list that
            // was kept.
            if (a.shown) page.links.push_back({WebNode::Kind::Link, a.text, a.url, {}});
        }
        page.linksBuilt = true;
    }
    // Counts list entries while i counts anchors; hidden anchors have no entry, so the two drift
    // apart.
    std::size_t k = 0;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        if (anchors[i].shown)
            page.links[k++].frame = linkFrame(anchors[i].element.get(), page.placementOf(i), page.frameWalk);
    }
    return page.links;
}

std::optional<std::string> WebDocument::attributeAt(Point p, const std::string& name) const {
    std::optional<std::string> hit;
    if (!impl_->document) return hit;
    std::vector<std::pair<litehtml::element::ptr, const char*>> todo{{impl_->document->root(), nullptr}};
    while (!todo.empty() && !hit) {
        auto [el, value] = todo.back();
        todo.pop_back();
        // The value nearest to the leaf wins: an element that has the attribute overrides those
        // around it.
        if (const char* v = el->get_attr(name.c_str())) value = v;
        const std::size_t n = el->get_children_count();
        if (n == 0) {
            // As in linkAt, only a visible leaf under the point counts, so empty space inside a
            // block gives no answer.
            if (value && el->is_visible() && rectOf(el->get_placement()).contains(p)) hit = value;
            continue;
        }
        for (std::size_t i = n; i-- > 0;) todo.emplace_back(el->get_child(static_cast<int>(i)), value);
    }
    return hit;
}

std::optional<Rect> WebDocument::frameWhere(const std::string& name, const std::string& value) const {
    std::optional<Rect> frame;
    // eachElement takes a null root as an empty tree, so a page without a document gives no frame.
    eachElement(impl_->document ? impl_->document->root() : nullptr, [&](const litehtml::element::ptr& el) {
        const char* v = el->get_attr(name.c_str());
        if (v && value == v) frame = rectOf(el->get_placement());
        return !frame;
    });
    return frame;
}

namespace {

bool inherits(const std::string& property) {
    static const char* const kInherited[] = {"color", "cursor", "direction", "font", "font-family", "font-size", "font-style",
                                             "font-variant", "font-weight", "letter-spacing", "line-height", "list-style",
                                             "list-style-type", "list-style-position", "text-align", "text-indent",
                                             "text-transform", "visibility", "white-space", "word-spacing"};
    // A property outside this list is read from the element alone, not from those around it.
    return std::any_of(std::begin(kInherited), std::end(kInherited), [&](const char* p) { return property == p; });
}

std::string rgbOf(const litehtml::web_color& c) {
    const std::string rgb = std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue);
    if (c.alpha == 255) return "rgb(" + rgb + ")";
    char alpha[16];
    // Written with up to six significant digits: an alpha of 128 comes out as 0.501961.
    std::snprintf(alpha, sizeof alpha, "%g", c.alpha / 255.0);
    return "rgba(" + rgb + ", " + alpha + ")";
}

std::string usedStyle(const litehtml::element::ptr& el, const std::string& property) {
    if (property == "display") {
        // Indexed by litehtml's display value, so the names must keep the order of that
        // enumeration; a value past the end falls back to "block".
        static const char* const kDisplays[] = {"none", "block", "inline", "inline-block", "inline-table", "list-item",
                                                "table", "table-caption", "table-cell", "table-column", "table-column-group",
                                                "table-footer-group", "table-header-group", "table-row", "table-row-group",
                                                "inline"};
        const auto d = static_cast<std::size_t>(el->get_display());
        return d < std::size(kDisplays) ? kDisplays[d] : "block";
    }
    if (property == "visibility") {
        static const char* const kVisibility[] = {"visible", "hidden", "collapse"};
        const auto v = static_cast<std::size_t>(el->get_visibility());
        return v < std::size(kVisibility) ? kVisibility[v] : "visible";
    }
    if (property == "width" || property == "height") {
        // The size comes from the last layout, not from the style, so a width the page never set
        // still has an answer.
        const litehtml::position p = el->get_placement();
        return std::to_string(property == "width" ? p.width : p.height) + "px";
    }
    if (property == "font-size") return std::to_string(el->get_font_size()) + "px";
    const bool inherited = inherits(property);
    // Takes "color" itself and names that end in "-color", such as "background-color".
    if (property == "color" || (property.size() > 6 && property.compare(property.size() - 6, 6, "-color") == 0)) {
        const char* given = el->get_style_property(property.c_str(), inherited, nullptr);
        // A colour no rule sets gets its default: black for text, transparent for a background,
        // and an empty string for others.
        if (!given) return property == "color" ? "rgb(0, 0, 0)" : property == "background-color" ? "rgba(0, 0, 0, 0)" : "";
        return rgbOf(el->get_color(property.c_str(), inherited));
    }
    const char* given = el->get_style_property(property.c_str(), inherited, nullptr);
    return given ? given : "";
}

}  // namespace

std::optional<std::string> WebDocument::styleWhere(const std::string& name, const std::string& value,
                                                   const std::string& property) const {
    std::optional<std::string> style;
    eachElement(impl_->document ? impl_->document->root() : nullptr, [&](const litehtml::element::ptr& el) {
        const char* v = el->get_attr(name.c_str());
        // The property is lowered here because usedStyle compares with lower-case names.
        if (v && value == v) style = usedStyle(el, text::toLower(property));
        return !style;
    });
    return style;
}

std::optional<Rect> WebDocument::fragmentFrame(const std::string& fragment) const {
    if (fragment.empty() || !impl_->document) return std::nullopt;
    // An element with this id comes first; a named anchor is looked for only when there is none.
    if (auto el = byId(impl_->document, fragment)) return rectOf(el->get_placement());
    std::optional<Rect> frame;
    eachElement(impl_->document->root(), [&](const litehtml::element::ptr& el) {
        const char* v = isTag(el, "a") ? el->get_attr("name") : nullptr;
        if (v && fragment == v) frame = rectOf(el->get_placement());
        return !frame;
    });
    return frame;
}

std::optional<bool> WebDocument::displays(std::string_view tag) const {
    std::optional<bool> shown;
    eachElement(impl_->document ? impl_->document->root() : nullptr, [&](const litehtml::element::ptr& el) {
        // The first element with the tag decides, even when a later one is shown. The tag has to
        // be given in lower case.
        if (const char* t = el->get_tagName(); t && text::toLower(t) == tag) shown = drawnWithAncestors(el.get());
        return !shown;
    });
    return shown;
}

std::optional<bool> WebDocument::displaysWhere(const std::string& name, const std::string& value) const {
    Impl& page = *impl_;
    // One attribute is indexed at a time, so asking for another name walks the whole page again.
    if (page.indexedName != name) {
        page.indexedName = name;
        page.byValue.clear();
        eachElement(page.document ? page.document->root() : nullptr, [&](const litehtml::element::ptr& el) {
            // emplace leaves an existing entry alone, so the first element with a value is the one
            // found.
            if (const char* v = el->get_attr(name.c_str())) page.byValue.emplace(v, el.get());
            return true;
        });
    }
    auto it = page.byValue.find(value);
    if (it == page.byValue.end()) return std::nullopt;
    // Only the element is cached; its display is asked anew, since a layout may have changed it.
    return drawnWithAncestors(it->second);
}

bool WebDocument::markElements(const std::string& name, const std::vector<ElementMark>& marks) {
    Impl& page = *impl_;
    if (!page.document) return false;
    // The elements the page's markup made, without the text and the boxes
    // styles add (::before, ::after), each with its depth among them.
    std::vector<litehtml::element*> elements;
    elements.reserve(marks.size());
    bool same = true;
    std::vector<std::pair<litehtml::element*, int>> todo{{page.document->root().get(), 0}};
    while (!todo.empty() && same) {
        auto [el, depth] = todo.back();
        todo.pop_back();
        const char* tag = el->get_tagName();
        // Skipping a box also skips what it holds, and neither takes up a place among the marks.
        if (!tag || !*tag || *tag == ':') continue;
        const std::size_t at = elements.size();
        // Place, depth and tag all have to agree, so one extra or moved element stops the walk
        // instead of putting marks on the wrong ones.
        same = at < marks.size() && marks[at].depth == depth && text::toLower(tag) == marks[at].tag;
        elements.push_back(el);
        for (std::size_t i = el->get_children_count(); i-- > 0;) todo.emplace_back(el->get_child(int(i)).get(), depth + 1);
    }
    // A page cut at its bound has the first of them.
    if (!same || elements.size() > marks.size() || (elements.size() < marks.size() && !page.cutOnly)) return false;
    // Reached only after the whole comparison, so a page that does not match is left without a
    // single mark.
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i]->set_attr(name.c_str(), marks[i].value.c_str());
    // Found by the attribute from now on.
    page.indexedName.clear();
    page.byValue.clear();
    return true;
}

const std::vector<std::string>& WebDocument::pictureURLs() const { return impl_->container.pictureURLs; }

void WebDocument::setPicture(const std::string& url, ImagePtr image) {
    if (!image) return;
    ImagePtr& slot = impl_->container.pictures[url];
    // Giving the same picture again changes nothing and spares the page a layout.
    if (slot == image) return;
    slot = std::move(image);
    // Only marks the need; the size takes effect when the owner calls layout.
    needsLayout_ = true;
}

void WebDocument::draw(WebCanvas& canvas, const Rect& clip) const {
    if (!impl_->document) return;
    // Whole units that cover the clip: x = 10.9 with width 20.2 ends at 31.1, while 10 + 21 stops
    // at 31. The extra 1 closes that gap.
    litehtml::position c(static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
                         static_cast<int>(std::ceil(clip.width)) + 1, static_cast<int>(std::ceil(clip.height)) + 1);
    // The canvas travels through litehtml as a plain number and is cast back in the container's
    // drawing methods.
    impl_->document->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, 0, &c);
}

namespace {

// An address a page gives, read as browsers read one: the spaces and control
// characters around it and the tabs and line breaks in it dropped, and the
// other control characters (C0, DEL, C1) and spaces written as %XX, so that
// no address a page makes carries one to the wire, the app or its log.
std::string webAddressWithoutControls(const std::string& address) {
    static const char kHex[] = "0123456789ABCDEF";
    std::size_t from = 0, to = address.size();
    while (from < to && static_cast<unsigned char>(address[from]) <= 0x20) ++from;
    while (to > from && static_cast<unsigned char>(address[to - 1]) <= 0x20) --to;
    std::string out;
    out.reserve(to - from);
    const auto escaped = [&out](unsigned char b) {
        out += '%';
        // The upper four bits give the first digit and the lower four the second, so a space,
        // 0x20, becomes %20.
        out += kHex[b >> 4];
        out += kHex[b & 15];
    };
    for (std::size_t i = from; i < to; ++i) {
        // Read as unsigned, because plain char may be signed and bytes from 0x80 up would then
        // compare as negative.
        const auto c = static_cast<unsigned char>(address[i]);
        if (c == '\t' || c == '\n' || c == '\r') continue;
        // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < to && static_cast<unsigned char>(address[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(address[i + 1]) < 0xA0) {
            escaped(c);
            // The increment takes the second byte as well, so U+0085 becomes %C2%85 and is not
            // looked at again.
            escaped(static_cast<unsigned char>(address[++i]));
        } else if (c <= 0x20 || c == 0x7F) {
            escaped(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string WebDocument::resolve(const std::string& base, const std::string& addr) {
    std::string a = webAddressWithoutControls(addr);
    auto colon = a.find(':');
    auto slash = a.find('/');
    // A colon before the first slash marks a scheme, so the address is already complete; in
    // "a/b:c" it belongs to the path.
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash) && colon > 0) return a;
    if (base.empty()) return a;
    auto schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos) return a;
    // Keeps the base's scheme with its colon and takes the host and the rest from the address.
    if (a.rfind("//", 0) == 0) return base.substr(0, schemeEnd + 1) + a;
    auto pathStart = base.find('/', schemeEnd + 3);
    std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    // The query and fragment are cut off first, or a slash inside them would be taken for part of
    // the directory.
    path = path.substr(0, path.find_first_of("?#"));
    if (a.empty()) return base;
    // A fragment replaces the base's own and keeps its query, while a query on the next line
    // replaces both.
    if (a[0] == '#') return base.substr(0, base.find('#')) + a;
    if (a[0] == '?') return origin + path + a;
    if (a[0] == '/') return origin + a;
    // Everything up to the last slash: "/a/b/c.html" gives "/a/b/".
    std::string dir = path.substr(0, path.rfind('/') + 1);
    // Dots are folded so that "../x" stays inside the origin.
    std::vector<std::string> parts;
    // The leading slash is dropped so it does not yield an empty first part. From "/a/b/", the
    // address "../x" splits into a, b, .. and x, and ends as "/a/x".
    for (auto& seg : text::split(dir.substr(1) + a, "/")) {
        if (seg == ".") continue;
        if (seg == "..") {
            // At the top there is nothing to take away, and further ".." parts are ignored.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(seg);
    }
    std::string out = origin;
    for (std::size_t i = 0; i < parts.size(); ++i) out += "/" + parts[i];
    // When all parts fold away, the result is the root of the origin.
    if (parts.empty()) out += "/";
    return out;
}

}  // namespace kit
