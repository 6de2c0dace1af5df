#include "kit/render/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <cairo.h>

#include "kit/ui/PangoText.h"
#include "kit/ui/TextMetrics.h"

namespace kit::render {

namespace {

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::ByTruncatingTail: return PANGO_ELLIPSIZE_END;
        case LineBreakMode::ByTruncatingHead: return PANGO_ELLIPSIZE_START;
        case LineBreakMode::ByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        default: return PANGO_ELLIPSIZE_NONE;
    }
}

}  // namespace

const char* TextPainter::family() { return pangotext::family(); }

void TextPainter::draw(cairo_t* cr, const TextBlock& block, const Rect& box) {
    if (box.width <= 0) return;
    std::string text = block.attributed ? block.attributed->string() : block.text;
    if (text.empty()) return;
    pangotext::AttrListPtr attrs = block.attributed ? pangotext::attributesOf(*block.attributed) : nullptr;
    // The very layout kit measures with: the lines break where sizes were worked out.
    pangotext::Settings settings;
    settings.maxWidth = box.width;
    settings.wrap = wrapFor(block.lineBreakMode);
    settings.alignment = block.alignment;
    // A plain text measured at layout is drawn from that layout, placed as
    // pango would align it; any other is drawn from the layout kept when it
    // was last drawn the same way.  Neither is laid out and shaped again.
    pangotext::LaidPtr laid;
    if (!attrs && block.alignment != TextAlignment::Justified) {
        laid = pangotext::keptFor(text, block.font, box.width, settings.wrap);
    }
    const bool placeByHand = laid != nullptr;
    if (!laid) laid = pangotext::layOutAndKeep(text, attrs.get(), block.font, settings);
    const std::vector<pangotext::Line>& all = laid->lines;
    const double spacing = block.attributed ? block.attributed->lineSpacing : 0;

    const std::size_t shown = TextMetrics::linesShown(all, block.numberOfLines, box.height, spacing);
    double used = 0;
    std::vector<const pangotext::Line*> lines;
    std::vector<double> xs;
    for (std::size_t k = 0; k < shown; ++k) {
        used += all[k].height + (k ? spacing : 0);
        lines.push_back(&all[k]);
        xs.push_back(placeByHand ? pangotext::alignedX(all[k], box.width, block.alignment) : all[k].x);
    }

    // The last line shown carries the rest of the text, cut as the mode says.
    pangotext::LaidPtr last;
    settings.ellipsize = ellipsizeFor(block.lineBreakMode);
    if (shown < all.size() && settings.ellipsize != PANGO_ELLIPSIZE_NONE) {
        int start = all[shown - 1].line->start_index;
        std::string rest = text.substr(std::size_t(start));
        std::replace_if(rest.begin(), rest.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        pangotext::AttrListPtr lastAttrs;
        if (attrs) {
            lastAttrs.reset(pango_attr_list_copy(attrs.get()));
            pango_attr_list_update(lastAttrs.get(), 0, start, 0);
        }
        last = pangotext::layOutAndKeep(rest, lastAttrs.get(), block.font, settings);
        lines.back() = &last->lines.front();
        xs.back() = last->lines.front().x;
    }

    // Text taller than its box stays centred on it and shows whole, as a
    // label that does not clip draws past its edges.
    double top = box.y;
    if (block.centerVertically) top += (box.height - used) / 2;
    const double slack = std::max(used, box.height);
    const Rect reach{box.x, std::min(top, box.y) - slack, box.width, box.height + used + 2 * slack};
    // Rows scrolled out of the picture draw nothing.
    if (outsideClip(cr, reach)) return;
    cairo_save(cr);
    cairo_rectangle(cr, reach.x, reach.y, reach.width, reach.height);
    cairo_clip(cr);
    setColor(cr, block.color);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const pangotext::Line& line = *lines[k];
        if (k) top += spacing;
        double baseline = top + (line.height - line.logical) / 2 + line.ascent;
        cairo_move_to(cr, box.x + xs[k], baseline);
        pango_cairo_show_layout_line(cr, line.line);
        top += line.height;
    }
    cairo_restore(cr);
}

void TextPainter::drawCaret(cairo_t* cr, const TextBlock& block, const Rect& box, std::size_t index,
                            const Color& color) {
    if (box.width <= 0) return;
    const std::string& text = block.text;
    index = std::min(index, text.size());
    pangotext::Settings settings;
    settings.maxWidth = box.width;
    settings.wrap = wrapFor(block.lineBreakMode);
    settings.alignment = block.alignment;
    // Laid out as draw() lays it out, so the kept layout serves both.
    const pangotext::LaidPtr laid = pangotext::layOutAndKeep(text, nullptr, block.font, settings);
    const std::vector<pangotext::Line>& lines = laid->lines;
    if (lines.empty()) return;
    // The line holding the index, its top as draw() places it.
    std::size_t k = 0;
    double top = box.y;
    if (block.centerVertically) top += (box.height - lines.front().height) / 2;
    const bool oneLine = block.numberOfLines == 1;
    while (!oneLine && k + 1 < lines.size() && std::size_t(lines[k + 1].line->start_index) <= index) {
        top += lines[k++].height;
    }
    const pangotext::Line& line = lines[k];
    double at = box.maxX();
    // Past the one line shown (a text longer than a field): at its end.
    if (index <= std::size_t(line.line->start_index + line.line->length)) {
        int x = 0;
        pango_layout_line_index_to_x(line.line, int(index), FALSE, &x);
        at = box.x + line.x + double(x) / PANGO_SCALE;
    }
    // An empty line has no extent of its own: it starts where the alignment puts it.
    if (text.empty()) {
        if (block.alignment == TextAlignment::Center) at = box.midX();
        else if (block.alignment == TextAlignment::Right) at = box.maxX();
    }
    constexpr double kWidth = 2;
    at = std::clamp(at - kWidth / 2, box.x, std::max(box.x, box.maxX() - kWidth));
    setColor(cr, color);
    cairo_rectangle(cr, at, top + 1, kWidth, std::max(1.0, line.height - 2));
    cairo_fill(cr);
}

}  // namespace kit::render
