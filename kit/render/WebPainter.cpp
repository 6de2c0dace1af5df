/*
 * Paints a web view's page by lending its document a canvas made of cairo and pango. drawPage
 * checks that the view is the scroll view of a web view with a document to show, clips to the
 * visible part and calls the document's draw, which paints through the canvas methods. The canvas
 * lasts for one such call, and its texts share one pango layout and the font descriptions made so
 * far.
 */
#include "kit/render/WebPainter.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "kit/render/TextPainter.h"
#include "kit/render/ViewCast.h"
#include "kit/ui/PangoText.h"
#include "kit/ui/WebCanvas.h"
#include "kit/ui/WebView.h"

namespace kit::render {

namespace {

// Pages draw through pango's default font map, from the fonts kit's own text uses.
PangoLayout* newLayout(cairo_t* cr) {
    // Comes before the layout is made, because pango_cairo_create_layout takes the default font
    // map of that moment.
    pangotext::useKitFonts();
    return pango_cairo_create_layout(cr);
}

// Borrows the context and the image painter, which must outlive it, but owns the layout and the
// font descriptions; a copy would free those twice.
class CairoWebCanvas final : public WebCanvas {
public:
    CairoWebCanvas(cairo_t* cr, ImagePainter& images) : cr_(cr), images_(images), layout_(newLayout(cr)) {}
    ~CairoWebCanvas() override {
        for (auto& [key, d] : fonts_) pango_font_description_free(d);
        g_object_unref(layout_);
    }
    CairoWebCanvas(const CairoWebCanvas&) = delete;
    CairoWebCanvas& operator=(const CairoWebCanvas&) = delete;

    void fillRect(const Rect& box, Color color) override { render::fillRect(cr_, box, color); }

    void fillEllipse(const Rect& box, Color color) override {
        // A scale of zero would put the cairo context into an error state, and later drawing on it
        // would be ignored.
        if (box.width <= 0 || box.height <= 0) return;
        cairo_save(cr_);
        // A unit circle is stretched to the box: for a box at (10, 10) of 40 by 20 the centre is
        // (30, 20) and the scales are 20 and 10.
        cairo_translate(cr_, box.midX(), box.midY());
        cairo_scale(cr_, box.width / 2, box.height / 2);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
        // The path is not part of the saved state, so the ellipse is still there to fill after the
        // scale is undone.
        cairo_restore(cr_);
        setColor(cr_, color);
        cairo_fill(cr_);
    }

    void drawImage(const ImagePtr& image, const Rect& box) override {
        images_.draw(cr_, image, box, ContentMode::ScaleToFill);
    }

    void drawText(const std::string& text, const WebFont& font, Color color, const Rect& box) override {
        pango_layout_set_font_description(layout_, description(font));
        // A new list for each text, empty for plain ones, so that an underline does not stay on
        // the shared layout for the next text.
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.lineThrough) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout_, attrs);
        pango_attr_list_unref(attrs);
        pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
        const double baseline = pango_layout_get_baseline(layout_) / double(PANGO_SCALE);
        setColor(cr_, color);
        // Puts the baseline at the page's own ascent rather than pango's: with box.y 100, ascent
        // 12 and a pango baseline of 15, the layout starts at 97 and the baseline falls on 112.
        cairo_move_to(cr_, box.x, box.y + font.ascent - baseline);
        pango_cairo_show_layout(cr_, layout_);
    }

    void pushClip(const Rect& box) override {
        // Each pushClip needs its popClip, which restores this state; nested clips narrow to what
        // they share.
        cairo_save(cr_);
        cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
        cairo_clip(cr_);
    }
    void popClip() override { cairo_restore(cr_); }

private:
    PangoFontDescription* description(const WebFont& f) {
        // Underline and strike-through are not in the key because drawText sets them as
        // attributes. The map keeps ownership; the layout makes its own copy.
        auto key = std::make_tuple(f.size, f.bold, f.italic);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, TextPainter::family());
        pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        // An absolute size is in device units, not points, and is at least 1: a size of 16 gives
        // 16384, and 0.5 gives 1024.
        pango_font_description_set_absolute_size(d, std::max(1.0, f.size) * PANGO_SCALE);
        fonts_.emplace(key, d);
        return d;
    }

    cairo_t* cr_;
    ImagePainter& images_;
    PangoLayout* layout_;
    std::map<std::tuple<double, bool, bool>, PangoFontDescription*> fonts_;
};

}  // namespace

void WebPainter::drawPage(CairoContext* cr, ImagePainter& images, const View& scrollView) {
    const auto parent = scrollView.superview();
    const WebView* web = parent ? viewAs<WebView>(*parent) : nullptr;
    // A web view may have other children, so only its own scroll view gets the page.
    if (!web || web->scrollView().get() != &scrollView || !web->shownDocument()) return;
    const Rect visible = scrollView.bounds();
    cairo_save(cr);
    cairo_rectangle(cr, visible.x, visible.y, visible.width, visible.height);
    cairo_clip(cr);
    CairoWebCanvas canvas(cr, images);
    web->shownDocument()->draw(canvas, visible);
    cairo_restore(cr);
}

}  // namespace kit::render
