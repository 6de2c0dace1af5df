#include "kit/render/TextPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <cairo.h>

#include "kit/render/PixelsOver.h"
#include "kit/render/TextRasters.h"
#include "kit/ui/Caret.h"
#include "kit/ui/CaretPlaces.h"
#include "kit/ui/PangoText.h"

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

// Where each line of a block goes, worked out as kit measures it.
struct Placed {
    pangotext::LaidPtr laid;
    pangotext::LaidPtr last;  // the cut last line, when the text runs on
    std::vector<const pangotext::Line*> lines;
    std::vector<double> xs;
    std::vector<double> baselines;
    Rect reach;
};

// False when there is nothing to draw.
bool place(const TextBlock& block, const Rect& box, Placed& out) {
    if (box.width <= 0) return false;
    std::string text = block.attributed ? block.attributed->string() : block.text;
    if (text.empty()) return false;
    pangotext::AttrListPtr attrs = block.attributed ? pangotext::attributesOf(*block.attributed) : nullptr;
    // The very layout kit measures with: the lines break where sizes were worked out.
    pangotext::Settings settings;
    settings.maxWidth = box.width;
    settings.wrap = wrapFor(block.lineBreakMode);
    settings.alignment = block.alignment;
    // A plain text measured at layout is drawn from that layout, placed as
    // pango would align it; any other is drawn from the layout kept when it
    // was last drawn the same way.  Neither is laid out and shaped again.
    pangotext::LaidPtr& laid = out.laid;
    if (!attrs && block.alignment != TextAlignment::Justified) {
        laid = pangotext::keptFor(text, block.font, box.width, settings.wrap);
    }
    const bool placeByHand = laid != nullptr;
    if (!laid) laid = pangotext::layOutAndKeep(text, attrs.get(), block.font, settings);
    const std::vector<pangotext::Line>& all = laid->lines;
    const double spacing = block.attributed ? block.attributed->lineSpacing : 0;

    const std::size_t shown = pangotext::linesShown(all, block.numberOfLines, box.height, spacing);
    double used = 0;
    std::vector<const pangotext::Line*>& lines = out.lines;
    std::vector<double>& xs = out.xs;
    for (std::size_t k = 0; k < shown; ++k) {
        used += all[k].height + (k ? spacing : 0);
        lines.push_back(&all[k]);
        xs.push_back(placeByHand ? pangotext::alignedX(all[k], box.width, block.alignment) : all[k].x);
    }

    // The last line shown carries the rest of the text, cut as the mode says.
    settings.ellipsize = ellipsizeFor(block.lineBreakMode);
    if (shown < all.size() && settings.ellipsize != PANGO_ELLIPSIZE_NONE) {
        const std::size_t start = all[shown - 1].start;
        std::string rest = text.substr(start);
        std::replace_if(rest.begin(), rest.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        pangotext::AttrListPtr lastAttrs;
        if (attrs) {
            lastAttrs.reset(pango_attr_list_copy(attrs.get()));
            pango_attr_list_update(lastAttrs.get(), 0, int(start), 0);
        }
        out.last = pangotext::layOutAndKeep(rest, lastAttrs.get(), block.font, settings);
        lines.back() = &out.last->lines.front();
        xs.back() = out.last->lines.front().x;
    }

    // Text taller than its box stays centred on it and shows whole, as a
    // label that does not clip draws past its edges.
    double top = box.y;
    if (block.centerVertically) top += (box.height - used) / 2;
    const double slack = std::max(used, box.height);
    out.reach = Rect{box.x, std::min(top, box.y) - slack, box.width, box.height + used + 2 * slack};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const pangotext::Line& line = *lines[k];
        if (k) top += spacing;
        out.baselines.push_back(top + line.baseline());
        top += line.height;
    }
    return true;
}

thread_local std::size_t linesSetHere = 0;

// How far up and down from its baseline a line placed without pango (not
// yet laid out, its ink unknown) may draw: a line's height on either side
// of its logical box holds the ink of the ideographs such lines are made of.
void pendingReach(const pangotext::Line& line, double baseline, double& top, double& bottom) {
    top = baseline + double(line.logicalBox.y) / PANGO_SCALE - line.height;
    bottom = baseline + double(line.logicalBox.y + line.logicalBox.height) / PANGO_SCALE + line.height;
}

void show(cairo_t* cr, const Placed& placed, const Rect& box, const Color& color) {
    const Rect& reach = placed.reach;
    cairo_save(cr);
    cairo_rectangle(cr, reach.x, reach.y, reach.width, reach.height);
    cairo_clip(cr);
    setColor(cr, color);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    constexpr double kSpill = 2;
    for (std::size_t k = 0; k < placed.lines.size(); ++k) {
        const double x = box.x + placed.xs[k], y = placed.baselines[k];
        const pangotext::Line& line = *placed.lines[k];
        const PangoRectangle& logical = line.logicalBox;
        if (!line.line) {
            // A line placed without pango is laid out only where it may show.
            double top = 0, bottom = 0;
            pendingReach(line, y, top, bottom);
            if (bottom + kSpill < y1 || top - kSpill > y2) continue;
            line.settle();
        }
        // A line that covers none of the pixels being painted is left out:
        // setting it would change none.  Smoothing may stand a little past
        // pango's boxes; backgrounds fill the logical one.
        const PangoRectangle& ink = line.inkBox;
        const double left = x + double(std::min(ink.x, logical.x)) / PANGO_SCALE - kSpill;
        const double top = y + double(std::min(ink.y, logical.y)) / PANGO_SCALE - kSpill;
        const double right =
            x + double(std::max(ink.x + ink.width, logical.x + logical.width)) / PANGO_SCALE + kSpill;
        const double bottom =
            y + double(std::max(ink.y + ink.height, logical.y + logical.height)) / PANGO_SCALE + kSpill;
        if (right < x1 || left > x2 || bottom < y1 || top > y2) continue;
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout_line(cr, line.line);
        ++linesSetHere;
    }
    cairo_restore(cr);
}

thread_local int movingDepth = 0;

RasterKey rasterKeyOf(const TextBlock& block, const Rect& box, double scale) {
    RasterKey key;
    key.text = block.text;
    key.fontSize = block.font.size;
    key.bold = block.font.bold;
    key.color = block.color;
    key.width = box.width;
    key.height = box.height;
    key.alignment = int(block.alignment);
    key.lineBreakMode = int(block.lineBreakMode);
    key.numberOfLines = block.numberOfLines;
    key.centerVertically = block.centerVertically;
    key.scale = scale;
    key.seal();
    return key;
}

// The block drawn at phase 0 into pixels of its own, with room for the ink
// of every line; false when it would be too big to keep.
bool rasterize(const Placed& placed, const TextBlock& block, const Rect& box, double scale, TextRaster& out) {
    double inkTop = INFINITY, inkBottom = -INFINITY;
    for (std::size_t k = 0; k < placed.lines.size(); ++k) {
        const pangotext::Line& line = *placed.lines[k];
        double top = 0, bottom = 0;
        if (line.line) {
            top = placed.baselines[k] + double(line.inkBox.y) / PANGO_SCALE;
            bottom = placed.baselines[k] + double(line.inkBox.y + line.inkBox.height) / PANGO_SCALE;
        } else {
            // Room for what it may draw, without laying it out.
            pendingReach(line, placed.baselines[k], top, bottom);
        }
        inkTop = std::min(inkTop, top);
        inkBottom = std::max(inkBottom, bottom);
    }
    // The box's edges clip the text on either side; glyphs may stand a
    // little beyond their ink box once smoothed.
    constexpr int kMargin = 2;
    out.left = 0;
    out.width = int(std::ceil(box.width * scale));
    if (inkBottom > inkTop) {
        out.top = int(std::floor((inkTop - box.y) * scale)) - kMargin;
        out.height = int(std::ceil((inkBottom - box.y) * scale)) + kMargin - out.top;
    }
    if (out.width <= 0 || out.height <= 0) return true;
    if (out.bytes() > TextRasters::kLargest) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
    out.surface.reset(surface);
    cairo_t* into = cairo_create(surface);
    cairo_translate(into, -out.left, -out.top);
    cairo_scale(into, scale, scale);
    cairo_translate(into, -box.x, -box.y);
    show(into, placed, box, block.color);
    cairo_destroy(into);
    cairo_surface_flush(surface);
    return true;
}

// Draws a moving block from its kept pixels; false when it cannot be kept
// (a context that turns or stretches the text).
bool drawKept(cairo_t* cr, const TextBlock& block, const Rect& box) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || m.xx != m.yy) return false;
    double x = box.x, y = box.y;
    cairo_user_to_device(cr, &x, &y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    x = std::round(x);
    y = std::round(y);
    TextRasters& kept = TextRasters::current();
    RasterKey key = rasterKeyOf(block, box, m.xx);
    const TextRaster* raster = kept.find(key);
    if (!raster) {
        Placed placed;
        if (!place(block, box, placed)) return true;
        TextRaster made;
        if (!rasterize(placed, block, box, m.xx, made)) return false;
        raster = kept.keep(std::move(key), std::move(made));
    }
    if (!raster->surface) return true;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    const Rect at{x + raster->left, y + raster->top, double(raster->width), double(raster->height)};
    // Whole pixels over whole pixels: laid over with a plain loop where the context allows.
    if (!outsideClip(cr, at) && !PixelsOver::draw(cr, raster->surface.get(), at.x, at.y)) {
        cairo_set_source_surface(cr, raster->surface.get(), at.x, at.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, at.x, at.y, at.width, at.height);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    return true;
}

}  // namespace

TextPainter::Moving::Moving(bool moving) : moving_(moving) {
    if (moving_) ++movingDepth;
}

TextPainter::Moving::~Moving() {
    if (moving_) --movingDepth;
}

const char* TextPainter::family() { return pangotext::family(); }

std::size_t TextPainter::linesSet() { return linesSetHere; }

std::size_t TextPainter::keptRasterBytes() { return TextRasters::current().bytes(); }

void TextPainter::forgetRasters() {
    TextRasters::current().clear();
    PixelsOver::forget();
}

void TextPainter::draw(cairo_t* cr, const TextBlock& block, const Rect& box) {
    if (box.width <= 0) return;
    // An attributed text is keyed by all its runs; it is drawn directly.
    if (movingDepth > 0 && !block.attributed && !block.edited && drawKept(cr, block, box)) return;
    Placed placed;
    if (!place(block, box, placed)) return;
    // Rows scrolled out of the picture draw nothing.
    if (outsideClip(cr, placed.reach)) return;
    show(cr, placed, box, block.color);
}

void TextPainter::drawCaret(cairo_t* cr, const TextBlock& block, const Rect& box, std::size_t index,
                            const Color& color) {
    if (box.width <= 0) return;
    const std::string& text = block.attributed ? block.attributed->string() : block.text;
    index = std::min(index, text.size());
    pangotext::AttrListPtr attrs = block.attributed ? pangotext::attributesOf(*block.attributed) : nullptr;
    pangotext::Settings settings;
    settings.maxWidth = box.width;
    settings.wrap = wrapFor(block.lineBreakMode);
    settings.alignment = block.alignment;
    // Laid out as draw() lays it out, so the kept layout serves both.
    const pangotext::LaidPtr laid = pangotext::layOutAndKeep(text, attrs.get(), block.font, settings);
    const std::vector<pangotext::Line>& lines = laid->lines;
    if (lines.empty()) return;
    // The line holding the index, its top as draw() places it.
    const double spacing = block.attributed ? block.attributed->lineSpacing : 0;
    double top = 0;
    const std::size_t k = block.numberOfLines == 1 ? 0 : pangotext::lineHolding(lines, index, spacing, top);
    top += box.y;
    if (block.centerVertically) top += (box.height - lines.front().height) / 2;
    const pangotext::Line& line = lines[k];
    line.settle();
    double at = box.maxX();
    // Past the one line shown (a text longer than a field): at its end.
    if (index <= line.start + std::size_t(line.line->length)) at = box.x + line.x + CaretPlaces::xOf(lines, k, index);
    // An empty line has no extent of its own: it starts where the alignment puts it.
    if (text.empty()) {
        if (block.alignment == TextAlignment::Center) at = box.midX();
        else if (block.alignment == TextAlignment::Right) at = box.maxX();
    }
    constexpr double kWidth = Caret::kWidth;
    at = std::clamp(at - kWidth / 2, box.x, std::max(box.x, box.maxX() - kWidth));
    setColor(cr, color);
    cairo_rectangle(cr, at, top + 1, kWidth, std::max(1.0, line.height - 2));
    cairo_fill(cr);
}

}  // namespace kit::render
