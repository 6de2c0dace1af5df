#include "kit/ui/PangoText.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

#include "kit/foundation/HashMix.h"
#include "kit/foundation/RecentlyUsed.h"
#include "kit/ui/ParagraphRelayout.h"
#include "kit/ui/PendingLines.h"

namespace kit::pangotext {

namespace {

guint16 channel(double v) { return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

// The fonts text is set in, for fontconfig: the system's font folders and
// caches, but only the text family and the families it falls back to (the
// scripts of south and south-east Asia and Arabic in their UI faces, made to
// sit in a Latin line's height), with the fallbacks the system's
// configuration adds for it (DejaVu Sans, then Nimbus Sans; fontconfig ranks
// the rest as it did), and the system's rules
// for drawing (anti-aliasing, emoji pictures scaled to the size asked,
// synthetic bold and oblique).  Reading the system's whole configuration
// costs more than laying out a first screen, and each new font size sorts
// every font installed; this keeps both small, and text falls back alike
// whatever other fonts a machine has.
constexpr const char* kFontConfiguration = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
  <selectfont>
    <acceptfont>
      <pattern><patelt name="family"><string>Noto Sans CJK SC</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Sans</string></patelt></pattern>
      <pattern><patelt name="family"><string>Nimbus Sans</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Math TeX Gyre</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Sans Mono</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Serif</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Mono</string></patelt></pattern>
      <pattern><patelt name="family"><string>D050000L</string></patelt></pattern>
      <pattern><patelt name="family"><string>Material Icons</string></patelt></pattern>
      <pattern><patelt name="family"><string>Droid Sans Fallback</string></patelt></pattern>
      <pattern><patelt name="family"><string>Standard Symbols PS</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Color Emoji</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Thai UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Lao UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Khmer UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Myanmar UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Arabic UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Devanagari UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Bengali UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Gurmukhi UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Gujarati UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Oriya UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Tamil UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Telugu UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Kannada UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Malayalam UI</string></patelt></pattern>
      <pattern><patelt name="family"><string>Noto Sans Sinhala UI</string></patelt></pattern>
    </acceptfont>
    <rejectfont><pattern/></rejectfont>
  </selectfont>
  <match target="pattern">
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
    <edit name="family" mode="append_last" binding="weak"><string>DejaVu Sans</string><string>Nimbus Sans</string></edit>
  </match>
  <match target="font">
    <test name="outline"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix>
        <name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name>
      </matrix></times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

// Made current before pango's first font map, which would otherwise start
// fontconfig with the system's configuration.  Where the text family is not
// found this way, the system's configuration stays.
void configureFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        FcConfig* config = FcConfigCreate();
        bool usable = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfiguration),
                                                     FcTrue) &&
                      FcConfigBuildFonts(config);
        if (usable) {
            FcPattern* wanted = FcPatternCreate();
            FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(family()));
            FcObjectSet* what = FcObjectSetBuild(FC_FAMILY, nullptr);
            FcFontSet* found = FcFontList(config, wanted, what);
            usable = found && found->nfont > 0;
            if (found) FcFontSetDestroy(found);
            FcObjectSetDestroy(what);
            FcPatternDestroy(wanted);
        }
        if (usable) FcConfigSetCurrent(config);
        FcConfigDestroy(config);
    });
}

struct ContextHolder {
    PangoContext* context = nullptr;
    ContextHolder() {
        configureFonts();
        // A font map of this thread's own: pango's objects are not shared across threads.
        PangoFontMap* map = pango_cairo_font_map_new();
        // Sizes are absolute, so the resolution only names the fonts; pango
        // measures a font's metrics in a context of its own made from the
        // map, which then asks for the same fonts as this one.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
        context = pango_font_map_create_context(map);
        g_object_unref(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context, 72);
        pango_context_set_round_glyph_positions(context, FALSE);
    }
    ~ContextHolder() { g_object_unref(context); }
    ContextHolder(const ContextHolder&) = delete;
    ContextHolder& operator=(const ContextHolder&) = delete;
};

PangoContext* context() {
    thread_local ContextHolder holder;
    return holder.context;
}

int widthUnits(double maxWidth) {
    return maxWidth > 0 && std::isfinite(maxWidth) ? int(maxWidth * PANGO_SCALE) : -1;
}

// Everything that decides how pango lays a text out, with a hash of it
// worked out once, so a lookup compares strings only on a match.
struct KeptKey {
    std::string text;
    std::string attrs;  // the attributes written out, empty for none
    double size;
    bool bold;
    int width;  // pango units, -1 for none
    int wrap;
    int alignment;
    int ellipsize;
    std::size_t hash = 0;

    void seal() {
        std::size_t h = std::hash<std::string>()(text);
        hashMix(h, std::hash<std::string>()(attrs));
        hashMix(h, std::hash<double>()(size));
        for (int v : {int(bold), width, wrap, alignment, ellipsize}) hashMix(h, std::size_t(v));
        hash = h;
    }
    bool operator==(const KeptKey& o) const {
        return hash == o.hash && width == o.width && size == o.size && bold == o.bold && wrap == o.wrap &&
               alignment == o.alignment && ellipsize == o.ellipsize && text == o.text && attrs == o.attrs;
    }
};

struct KeptHash {
    std::size_t operator()(const KeptKey& k) const { return k.hash; }
};

KeptKey keyOf(std::string_view text, PangoAttrList* attrs, const Font& font, const Settings& settings) {
    KeptKey key{std::string(text), {}, font.size, font.bold, widthUnits(settings.maxWidth), int(settings.wrap),
                int(settings.alignment), int(settings.ellipsize)};
    // Left is what natural alignment lays out.
    if (settings.alignment == TextAlignment::Natural) key.alignment = int(TextAlignment::Left);
    if (attrs) {
        char* written = pango_attr_list_to_string(attrs);
        key.attrs = written;
        g_free(written);
    }
    key.seal();
    return key;
}

// A page's worth of texts: the rows measured at layout stay until they are
// drawn, and what a screen draws stays for its next frame.
constexpr std::size_t kKept = 1024;

struct Kept : RecentlyUsed<KeptKey, LaidPtr, KeptHash> {
    Kept() : RecentlyUsed(kKept) {}
    LaidPtr laidOut(const KeptKey& key) {
        LaidPtr* laid = find(key);
        return laid ? *laid : nullptr;
    }
};

Kept& kept() {
    context();  // made first, so it outlives the layouts kept on it
    thread_local Kept k;
    return k;
}

thread_local std::size_t laidOutHere = 0;

// Kept layouts weigh one, and one more for each kilobyte of their text, so
// that a long text typed into is not kept in every form it has had.
std::size_t weightOf(std::string_view text) { return 1 + text.size() / 1024; }

// Paragraphs laid out for texts of several: bounded by their bytes.
constexpr std::size_t kParagraphBytes = std::size_t(1) << 20;

struct KeptParagraphs : RecentlyUsed<KeptKey, LaidPtr, KeptHash> {
    KeptParagraphs() : RecentlyUsed(kParagraphBytes) {}
};

KeptParagraphs& keptParagraphs() {
    context();
    thread_local KeptParagraphs k;
    return k;
}

// Where the byte `index` of a line stands from the line's origin, as
// pango_layout_line_index_to_x has it, added up over the glyphs before it
// (that function counts the characters from the text's start on every
// call).  Lines with a run right to left, or an index inside a cluster, are
// left to pango.
int xOf(PangoLayoutLine* line, int index) {
    int x = 0;
    for (GSList* r = line->runs; r; r = r->next) {
        if (static_cast<PangoLayoutRun*>(r->data)->item->analysis.level % 2) {
            pango_layout_line_index_to_x(line, index, FALSE, &x);
            return x;
        }
    }
    for (GSList* r = line->runs; r; r = r->next) {
        const auto* run = static_cast<PangoLayoutRun*>(r->data);
        const PangoGlyphString* glyphs = run->glyphs;
        if (index >= run->item->offset + run->item->length) {
            x += pango_glyph_string_get_width(run->glyphs);
            continue;
        }
        for (int g = 0; g < glyphs->num_glyphs; ++g) {
            const int at = run->item->offset + glyphs->log_clusters[g];
            if (at == index) return x;
            if (at > index) break;
            x += glyphs->glyphs[g].geometry.width;
        }
        break;
    }
    pango_layout_line_index_to_x(line, index, FALSE, &x);
    return x;
}

// Whether pango lays each paragraph of the text out as it would alone:
// without a width, lines centred or right-aligned are placed by the widest
// line of all.  A text of one long paragraph goes that way too when it may
// be laid out again in part.
bool byParagraph(std::string_view text, const Settings& settings) {
    const bool leftAligned = settings.alignment == TextAlignment::Left ||
                             settings.alignment == TextAlignment::Natural ||
                             settings.alignment == TextAlignment::Justified;
    if (text.size() >= kLongParagraph && relaidInPart(settings)) return true;
    return (widthUnits(settings.maxWidth) > 0 || leftAligned) && text.find('\n') != std::string_view::npos;
}

bool runsLeftToRight(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (line.line->resolved_dir == PANGO_DIRECTION_RTL) return false;
        for (GSList* r = line.line->runs; r; r = r->next) {
            if (static_cast<PangoLayoutRun*>(r->data)->item->analysis.level % 2) return false;
        }
    }
    return true;
}

// Long paragraphs laid out lately, with their texts: a paragraph changed
// in one place is laid out again from the one it was.
struct RecentParagraph {
    std::string text;
    KeptKey how;  // its settings; the text left out
    LaidPtr laid;
};
constexpr std::size_t kRecentParagraphs = 4;

std::vector<RecentParagraph>& recentParagraphs() {
    context();
    thread_local std::vector<RecentParagraph> recent;
    return recent;
}

// Long paragraphs whose lines an edit moved to the end, kept a while
// longer: the lines after later edits in the same place may meet theirs.
// A key moves the lines after it onto one of a few courses through the
// rest of the text, and typing on in one place comes back to each.  (In a
// run of ideographs, where there are as many courses as a line holds
// characters, the lines after a key are placed by count instead, and such
// a layout is not kept here.)  Up to 40 are kept, within a bound on the
// text they hold.
constexpr std::size_t kMovedParagraphs = 40;
constexpr std::size_t kMovedBytes = std::size_t(4) << 20;

std::vector<RecentParagraph>& movedParagraphs() {
    context();
    thread_local std::vector<RecentParagraph> moved;
    return moved;
}

void keepRecent(std::vector<RecentParagraph>& list, RecentParagraph paragraph, std::size_t most,
                std::size_t mostBytes = SIZE_MAX) {
    std::size_t bytes = paragraph.text.size();
    for (const RecentParagraph& r : list) bytes += r.text.size();
    std::size_t gone = 0;
    while (gone < list.size() && (list.size() - gone >= most || bytes > mostBytes)) bytes -= list[gone++].text.size();
    list.erase(list.begin(), list.begin() + std::ptrdiff_t(gone));
    list.push_back(std::move(paragraph));
}

KeptKey settingsOf(const Font& font, const Settings& settings) { return keyOf({}, nullptr, font, settings); }

bool sameSettings(const KeptKey& a, const KeptKey& b) {
    return a.size == b.size && a.bold == b.bold && a.width == b.width && a.wrap == b.wrap &&
           a.alignment == b.alignment && a.ellipsize == b.ellipsize;
}

// A paragraph of plain text laid out: long ones from the layout of the
// recent paragraph they differ least from, where that can be done.
LaidPtr layOutParagraph(std::string_view text, const Font& font, const Settings& settings) {
    if (text.size() < kLongParagraph || !relaidInPart(settings)) return layOutWhole(text, nullptr, font, settings);
    std::vector<RecentParagraph>& recent = recentParagraphs();
    const KeptKey how = settingsOf(font, settings);
    const RecentParagraph* closest = nullptr;
    std::size_t alike = 0;
    for (const RecentParagraph& r : recent) {
        if (!sameSettings(r.how, how)) continue;
        const std::size_t n = commonStart(r.text, text);
        if (n >= alike) {
            alike = n;
            closest = &r;
        }
    }
    LaidPtr laid;
    bool movedToEnd = false;
    if (closest) {
        std::vector<Earlier> others;
        for (const auto* list : {&recent, &movedParagraphs()}) {
            for (const RecentParagraph& r : *list) {
                const bool offered = std::any_of(others.begin(), others.end(),
                                                 [&](const Earlier& e) { return e.laid == r.laid; });
                if (&r != closest && !offered && sameSettings(r.how, how)) others.push_back({r.text, r.laid});
            }
        }
        laid = layOutAgainAround({closest->text, closest->laid}, others, text, font, settings, movedToEnd);
    }
    if (!laid) laid = layOutWhole(text, nullptr, font, settings);
    if (movedToEnd) keepRecent(movedParagraphs(), {std::string(text), how, laid}, kMovedParagraphs, kMovedBytes);
    keepRecent(recent, {std::string(text), how, laid}, kRecentParagraphs);
    return laid;
}

// The text laid out a paragraph at a time, each one taken from those kept
// when it is; null when a paragraph runs right to left (pango would carry
// its direction on into the next).  A paragraph ends at a "\n" that does not
// follow "\r" (pango takes the pair as one break).  Each is laid out with the
// "\n" that ends it, its empty line after it left out: pango lets spaces at
// the end of the text hang past the width, but not those before a break.
LaidPtr paragraphByParagraph(std::string_view text, const Font& font, const Settings& settings) {
    KeptParagraphs& kept = keptParagraphs();
    auto laid = std::make_shared<Laid>();
    std::size_t from = 0;
    for (;;) {
        std::size_t end = text.find('\n', from);
        while (end != std::string_view::npos && end > from && text[end - 1] == '\r') end = text.find('\n', end + 1);
        if (end == std::string_view::npos) end = text.size();
        const bool broken = end < text.size();
        const std::string_view paragraph = text.substr(from, end - from + (broken ? 1 : 0));
        KeptKey key = keyOf(paragraph, nullptr, font, settings);
        LaidPtr part;
        if (LaidPtr* found = kept.find(key)) {
            part = *found;
        } else {
            part = layOutParagraph(paragraph, font, settings);
            // A text of one paragraph is kept as the text, by the caller.
            if (from != 0 || broken) kept.keep(std::move(key), part, paragraph.size() + 64);
        }
        // A text of one paragraph is that paragraph's layout, not a copy of its lines.
        if (from == 0 && !broken) return part;
        const std::size_t shown = part->lines.size() - (broken ? 1 : 0);
        for (std::size_t k = 0; k < shown; ++k) {
            Line line = part->lines[k];
            // A text of one paragraph is already laid out whole.
            if (line.line && line.line->resolved_dir == PANGO_DIRECTION_RTL) {
                return end == text.size() && from == 0 ? part : nullptr;
            }
            line.start += from;
            laid->lines.push_back(line);
        }
        laid->paragraphs.push_back(std::move(part));
        if (end == text.size()) break;
        from = end + 1;
    }
    return laid;
}

}  // namespace

const char* family() { return "Noto Sans CJK SC"; }

void useKitFonts() { configureFonts(); }

FontDescPtr describe(const Font& font) {
    FontDescPtr d(pango_font_description_new());
    pango_font_description_set_family(d.get(), family());
    pango_font_description_set_weight(d.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d.get(), std::max(1.0, font.size) * PANGO_SCALE);
    return d;
}

AttrListPtr attributesOf(const AttributedString& s) {
    AttrListPtr list(pango_attr_list_new());
    guint start = 0;
    for (const auto& run : s.runs()) {
        guint end = start + guint(run.text.size());
        auto add = [&](PangoAttribute* a) {
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(list.get(), a);
        };
        const TextAttributes& at = run.attributes;
        if (at.font) add(pango_attr_font_desc_new(describe(*at.font).get()));
        if (at.color) {
            add(pango_attr_foreground_new(channel(at.color->r), channel(at.color->g), channel(at.color->b)));
            add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(at.color->a))));
        }
        if (at.backgroundColor && !at.backgroundColor->isClear()) {
            const Color& c = *at.backgroundColor;
            add(pango_attr_background_new(channel(c.r), channel(c.g), channel(c.b)));
            add(pango_attr_background_alpha_new(std::max<guint16>(1, channel(c.a))));
        }
        if (at.underline.value_or(false)) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (at.strikethrough.value_or(false)) add(pango_attr_strikethrough_new(TRUE));
        if (at.kern) add(pango_attr_letter_spacing_new(int(*at.kern * PANGO_SCALE)));
        start = end;
    }
    return list;
}

LayoutPtr make(std::string_view text, PangoAttrList* attrs, const Font& font, const Settings& settings) {
    laidOutHere += text.size();
    LayoutPtr layout(pango_layout_new(context()));
    pango_layout_set_font_description(layout.get(), describe(font).get());
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    // A word split across lines gets no hyphen: the platform breaks it bare.
    AttrListPtr all(attrs ? pango_attr_list_copy(attrs) : pango_attr_list_new());
    pango_attr_list_insert(all.get(), pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout.get(), all.get());
    pango_layout_set_width(layout.get(), widthUnits(settings.maxWidth));
    pango_layout_set_wrap(layout.get(),
                          settings.wrap == TextMetrics::Wrap::Character ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    if (settings.ellipsize != PANGO_ELLIPSIZE_NONE) {
        pango_layout_set_ellipsize(layout.get(), settings.ellipsize);
        pango_layout_set_height(layout.get(), -1);
    }
    switch (settings.alignment) {
        case TextAlignment::Center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
        case TextAlignment::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
        case TextAlignment::Justified: pango_layout_set_justify(layout.get(), TRUE); break;
        case TextAlignment::Left:
        case TextAlignment::Natural: break;
    }
    return layout;
}

std::vector<Line> lines(PangoLayout* layout) {
    std::vector<Line> out;
    out.reserve(std::size_t(pango_layout_get_line_count(layout)));
    const char* text = pango_layout_get_text(layout);
    const int length = int(std::strlen(text));
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle inLayout, own;
        pango_layout_iter_get_line_extents(it, nullptr, &inLayout);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        Line l;
        pango_layout_line_get_extents(line, &l.inkBox, &own);
        l.logicalBox = own;
        l.line = line;
        l.start = std::size_t(line->start_index);
        const char* begin = text + line->start_index;
        const char* end = begin + line->length;
        while (end > begin && (end[-1] == '\n' || end[-1] == '\r')) --end;
        l.width = double(own.width) / PANGO_SCALE;
        l.logicalUnits = own.width;
        // Spaces where a line wraps belong to neither line.
        const int after = line->start_index + line->length;
        const bool wrapped =
            after < length && text[after] != '\n' && end > begin && (end[-1] == ' ' || end[-1] == '\t');
        if (wrapped) {
            while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
            const int x = xOf(line, int(end - text));
            l.width = std::max(0.0, double(x) / PANGO_SCALE - double(own.x) / PANGO_SCALE);
        }
        l.length = std::size_t(end - begin);
        l.x = double(inLayout.x - own.x) / PANGO_SCALE;
        l.ascent = double(pango_layout_iter_get_baseline(it) - inLayout.y) / PANGO_SCALE;
        l.logical = double(inLayout.height) / PANGO_SCALE;
        l.height = std::ceil(l.logical - 1e-6);
        out.push_back(l);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return out;
}

std::size_t lineHolding(const std::vector<Line>& lines, std::size_t index, double spacing, double& top) {
    std::size_t k = 0;
    top = 0;
    while (k + 1 < lines.size() && lines[k + 1].start <= index) top += lines[k++].height + spacing;
    return k;
}

std::size_t linesShown(const std::vector<Line>& lines, int limit, double boxHeight, double spacing) {
    const std::size_t most = limit > 0 ? std::min(std::size_t(limit), lines.size()) : lines.size();
    std::size_t shown = lines.empty() ? 0 : 1;
    double top = 0;
    while (shown < most) {
        top += lines[shown - 1].height + spacing;
        if (top + lines[shown].baseline() > boxHeight + 0.5) break;
        ++shown;
    }
    return shown;
}

LaidPtr layOutWhole(std::string_view text, PangoAttrList* attrs, const Font& font, const Settings& settings) {
    auto laid = std::make_shared<Laid>();
    laid->layout = make(text, attrs, font, settings);
    laid->lines = lines(laid->layout.get());
    laid->leftToRight = runsLeftToRight(laid->lines);
    return laid;
}

LaidPtr layOutAndKeep(std::string_view text, PangoAttrList* attrs, const Font& font, const Settings& settings) {
    Kept& k = kept();
    KeptKey key = keyOf(text, attrs, font, settings);
    if (LaidPtr laid = k.laidOut(key)) return laid;
    LaidPtr laid = attrs || !byParagraph(text, settings) ? nullptr : paragraphByParagraph(text, font, settings);
    if (!laid) laid = layOutWhole(text, attrs, font, settings);
    const std::size_t weight = weightOf(text);
    k.keep(std::move(key), laid, weight);
    return laid;
}

LaidPtr layOutAndKeep(std::string_view text, const Font& font, double maxWidth, TextMetrics::Wrap wrap) {
    Settings settings;
    settings.maxWidth = maxWidth;
    settings.wrap = wrap;
    return layOutAndKeep(text, nullptr, font, settings);
}

LaidPtr keptFor(std::string_view text, const Font& font, double width, TextMetrics::Wrap wrap) {
    Kept& k = kept();
    if (k.empty()) return nullptr;
    Settings settings;
    settings.maxWidth = width;
    settings.wrap = wrap;
    KeptKey key = keyOf(text, nullptr, font, settings);
    LaidPtr laid = k.laidOut(key);
    if (!laid) {
        key.width = -1;
        key.seal();
        laid = k.laidOut(key);
        if (!laid) return nullptr;
        const int box = widthUnits(width);
        for (const auto& line : laid->lines) {
            if (line.logicalUnits > box) return nullptr;
        }
    }
    // Lines placed without pango run left to right.
    for (const auto& line : laid->lines) {
        if (line.line && line.line->resolved_dir == PANGO_DIRECTION_RTL) return nullptr;
    }
    return laid;
}

void Line::settle() const {
    if (!line && pending) pending->layOut(*this);
}

std::size_t keptCount() { return kept().size(); }

std::size_t paragraphPiecesHeld() {
    std::size_t n = 0;
    for (const auto* list : {&recentParagraphs(), &movedParagraphs()}) {
        for (const RecentParagraph& r : *list) n += r.laid->layout ? 1 : r.laid->pieces.size();
    }
    return n;
}

std::size_t bytesLaidOut() { return laidOutHere; }

void forgetKept() {
    kept().clear();
    keptParagraphs().clear();
    recentParagraphs().clear();
    movedParagraphs().clear();
}

double alignedX(const Line& line, double width, TextAlignment alignment) {
    const int box = widthUnits(width);
    int x = 0;
    if (box > 0 && alignment == TextAlignment::Right) {
        x = box - line.logicalUnits;
    } else if (box > 0 && alignment == TextAlignment::Center) {
        x = (box - line.logicalUnits) / 2;
        // pango rounds to whole points where both widths are whole.
        if (((box | line.logicalUnits) & (PANGO_SCALE - 1)) == 0) x = PANGO_UNITS_ROUND(x);
    }
    return double(x) / PANGO_SCALE;
}

}  // namespace kit::pangotext

// gcc names AddressSanitizer by a macro, clang (before 16) by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define KIT_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_UNDER_ASAN 1
#endif
#endif
#if defined(KIT_UNDER_ASAN)
// fontconfig keeps the fonts it has matched for the life of the process, in
// places the leak checker cannot see; they are caches, not leaks.  So does
// the script engine of kit/web, which lives until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libmozjs-102.so\n"; }
#endif
