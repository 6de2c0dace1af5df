#include "kit/render/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "kit/ui/TextMetrics.h"

namespace kit::render {

namespace {

struct Unref {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
    void operator()(PangoAttrList* l) const { pango_attr_list_unref(l); }
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, Unref>;
using AttrListPtr = std::unique_ptr<PangoAttrList, Unref>;
using FontDescPtr = std::unique_ptr<PangoFontDescription, Unref>;

FontDescPtr describe(const Font& font) {
    FontDescPtr d(pango_font_description_new());
    pango_font_description_set_family(d.get(), TextPainter::family());
    pango_font_description_set_weight(d.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d.get(), std::max(1.0, font.size) * PANGO_SCALE);
    return d;
}

guint16 channel(double v) { return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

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

// Unhinted, unrounded glyphs: a picture at scale 2 is the one at scale 1, finer.
LayoutPtr makeLayout(cairo_t* cr, const TextBlock& block, const std::string& text, PangoAttrList* attrs,
                     double width) {
    LayoutPtr layout(pango_cairo_create_layout(cr));
    PangoContext* context = pango_layout_get_context(layout.get());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_layout_context_changed(layout.get());

    pango_layout_set_font_description(layout.get(), describe(block.font).get());
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    if (attrs) pango_layout_set_attributes(layout.get(), attrs);
    pango_layout_set_width(layout.get(), width > 0 ? int(width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout.get(), block.lineBreakMode == LineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR
                                                                                              : PANGO_WRAP_WORD_CHAR);
    switch (block.alignment) {
        case TextAlignment::Center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
        case TextAlignment::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
        case TextAlignment::Justified: pango_layout_set_justify(layout.get(), TRUE); break;
        case TextAlignment::Left:
        case TextAlignment::Natural: break;
    }
    return layout;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::ByTruncatingTail: return PANGO_ELLIPSIZE_END;
        case LineBreakMode::ByTruncatingHead: return PANGO_ELLIPSIZE_START;
        case LineBreakMode::ByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        default: return PANGO_ELLIPSIZE_NONE;
    }
}

// One laid-out line and where it sits, in points.
struct PlacedLine {
    PangoLayoutLine* line = nullptr;
    double x = 0;          // of the line's origin, from the box's left edge
    double ascent = 0;     // baseline below the top of the logical box
    double height = 0;     // pango's logical height
};

std::vector<PlacedLine> linesOf(PangoLayout* layout) {
    std::vector<PlacedLine> out;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle inLayout, own;
        pango_layout_iter_get_line_extents(it, nullptr, &inLayout);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        pango_layout_line_get_extents(line, nullptr, &own);
        PlacedLine p;
        p.line = line;
        p.x = double(inLayout.x - own.x) / PANGO_SCALE;
        p.ascent = double(pango_layout_iter_get_baseline(it) - inLayout.y) / PANGO_SCALE;
        p.height = double(inLayout.height) / PANGO_SCALE;
        out.push_back(p);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return out;
}

// The height pango gives one line of plain text in the block's font.
double naturalLineHeight(cairo_t* cr, const TextBlock& block) {
    LayoutPtr probe = makeLayout(cr, block, "中", nullptr, -1);
    PangoRectangle logical;
    pango_layout_get_extents(probe.get(), nullptr, &logical);
    return double(logical.height) / PANGO_SCALE;
}

}  // namespace

const char* TextPainter::family() { return "Noto Sans CJK SC"; }

void TextPainter::draw(cairo_t* cr, const TextBlock& block, const Rect& box) {
    if (box.isEmpty()) return;
    std::string text = block.attributed ? block.attributed->string() : block.text;
    if (text.empty()) return;
    AttrListPtr attrs = block.attributed ? attributesOf(*block.attributed) : nullptr;
    LayoutPtr layout = makeLayout(cr, block, text, attrs.get(), box.width);

    // Lines are as tall as kit measures them; pango's own (taller) boxes are scaled to match.
    double natural = naturalLineHeight(cr, block);
    double ratio = natural > 0 ? TextMetrics::lineHeight(block.font.size) / natural : 1;

    std::vector<PlacedLine> lines = linesOf(layout.get());
    // As many lines as the limit allows and the box holds (always one).
    std::size_t shown = 0;
    double used = 0;
    std::size_t limit = block.numberOfLines > 0 ? std::size_t(block.numberOfLines) : lines.size();
    while (shown < std::min(limit, lines.size())) {
        double h = lines[shown].height * ratio;
        if (shown > 0 && used + h > box.height + 0.5) break;
        used += h;
        ++shown;
    }

    // The last line shown carries the rest of the text, cut as the mode says.
    LayoutPtr lastLayout;
    AttrListPtr lastAttrs;
    PangoEllipsizeMode ellipsize = ellipsizeFor(block.lineBreakMode);
    bool cut = shown < lines.size();
    if (cut && ellipsize != PANGO_ELLIPSIZE_NONE) {
        int start = lines[shown - 1].line->start_index;
        std::string rest = text.substr(std::size_t(start));
        std::replace_if(rest.begin(), rest.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        if (attrs) {
            lastAttrs.reset(pango_attr_list_copy(attrs.get()));
            pango_attr_list_update(lastAttrs.get(), 0, start, 0);
        }
        lastLayout = makeLayout(cr, block, rest, lastAttrs.get(), box.width);
        pango_layout_set_ellipsize(lastLayout.get(), ellipsize);
        pango_layout_set_height(lastLayout.get(), -1);
        lines[shown - 1] = linesOf(lastLayout.get()).front();
    }
    lines.resize(shown);

    double top = box.y;
    if (block.centerVertically && used < box.height) top += (box.height - used) / 2;
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    setColor(cr, block.color);
    for (const PlacedLine& line : lines) {
        double h = line.height * ratio;
        double baseline = top + (h - line.height) / 2 + line.ascent;
        cairo_move_to(cr, box.x + line.x, baseline);
        pango_cairo_show_layout_line(cr, line.line);
        top += h;
    }
    cairo_restore(cr);
}

}  // namespace kit::render
