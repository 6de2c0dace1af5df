// Kept text pixels laid over the canvas with a plain loop come out as the
// very pixels cairo's OVER gives, wherever the loop is allowed to run.

#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/render/PixelsOver.h"

namespace kit::render {
namespace {

struct Surface {
    cairo_surface_t* s;
    Surface(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
    ~Surface() { cairo_surface_destroy(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    std::uint8_t* data() {
        cairo_surface_flush(s);
        return cairo_image_surface_get_data(s);
    }
    std::size_t bytes() const {
        return std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(cairo_image_surface_get_height(s));
    }
};

// The source at (x, y) over the target, by cairo or by the loop, in a context clipped to `clip`.
struct Rects {
    std::vector<cairo_rectangle_t> list;
};

void layOver(cairo_surface_t* target, cairo_surface_t* source, double x, double y, const Rects& clip,
             bool byLoop, bool expectLoop = true) {
    cairo_t* cr = cairo_create(target);
    for (const auto& r : clip.list) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    if (byLoop) {
        EXPECT_EQ(PixelsOver::draw(cr, source, x, y), expectLoop);
    } else {
        cairo_set_source_surface(cr, source, x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, x, y, cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

TEST(PixelsOver, EveryValueUnderEveryAlphaComesOutAsCairosOver) {
    // Each alpha with each colour value at or under it, over each value
    // underneath: pixel after pixel, rows of 4096.
    constexpr int kWidth = 4096;
    int pairs = 0;
    for (int a = 0; a < 256; ++a) pairs += a + 1;
    const int rows = pairs * 256 / kWidth;
    Surface source(kWidth, rows), byCairo(kWidth, rows), byLoop(kWidth, rows);
    std::uint8_t* s = source.data();
    std::uint8_t* c = byCairo.data();
    std::uint8_t* l = byLoop.data();
    const std::size_t stride = std::size_t(cairo_image_surface_get_stride(source.s));
    std::size_t k = 0;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned v = 0; v <= a; ++v) {
            for (unsigned d = 0; d < 256; ++d, ++k) {
                const std::uint32_t src = a << 24 | v << 16 | v << 8 | v;
                const std::uint32_t dst = d << 24 | d << 16 | (255 - d) * d / 255 << 8 | d / 2;
                const std::size_t at = k / kWidth * stride + k % kWidth * 4;
                std::memcpy(s + at, &src, 4);
                std::memcpy(c + at, &dst, 4);
                std::memcpy(l + at, &dst, 4);
            }
        }
    }
    cairo_surface_mark_dirty(source.s);
    cairo_surface_mark_dirty(byCairo.s);
    cairo_surface_mark_dirty(byLoop.s);
    const Rects all{{{0, 0, double(kWidth), double(rows)}}};
    layOver(byCairo.s, source.s, 0, 0, all, false);
    layOver(byLoop.s, source.s, 0, 0, all, true);
    EXPECT_EQ(std::memcmp(byCairo.data(), byLoop.data(), byCairo.bytes()), 0);
    // The value by value form the loop uses at a row's end.
    k = 0;
    int wrong = 0;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned v = 0; v <= a; ++v) {
            for (unsigned d = 0; d < 256; ++d, ++k) {
                const std::uint8_t* cairos = byCairo.data() + k / kWidth * stride + k % kWidth * 4;
                // Red over red, alpha over alpha.
                wrong += PixelsOver::over(v, a, d) != cairos[2] || PixelsOver::over(a, a, d) != cairos[3] ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Text as the marquee keeps it: antialiased glyphs, partly translucent.
void drawText(cairo_surface_t* raster) {
    cairo_t* cr = cairo_create(raster);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 22);
    cairo_set_source_rgba(cr, 0.9, 0.3, 0.1, 0.85);
    cairo_move_to(cr, 1.3, 22);
    cairo_show_text(cr, "Marquee gjpqy WWW 2026 ||| ###");
    cairo_destroy(cr);
    cairo_surface_flush(raster);
}

// What lies under the strip: an opaque box and a translucent one on clear pixels.
void drawBoxes(cairo_surface_t* target) {
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 0.2, 0.6, 0.95);
    cairo_rectangle(cr, 0, 0, 150, 80);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 0.8, 0.2, 0.4);
    cairo_rectangle(cr, 150, 0, 150, 80);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

struct Case {
    std::string name;
    double x, y;  // where the text lands
    Rects clip;
    bool inGroup;  // drawn into a group pushed on the context (a target placed by a device offset)
};

TEST(PixelsOver, TextOverOpaqueAndTranslucentBoxesCutAtBothEdgesOfTheStripAsCairo) {
    const std::vector<Case> cases = {
        {"strip inside the text, cut at both edges", -37, 20, {{{10, 18, 257, 30}}}, false},
        {"text standing out of the surface", -60, -8, {{{0, 0, 300, 80}}}, false},
        {"text ending inside the strip", 170, 30, {{{3, 25, 290, 40}}}, false},
        {"two parts of the strip", -11, 22, {{{5, 20, 60, 30}, {140, 28, 97, 20}}}, false},
        {"in a group", -23, 21, {{{12, 19, 251, 31}}}, true},
    };
    Surface text(420, 30);
    drawText(text.s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface byCairo(300, 80), byLoop(300, 80);
        drawBoxes(byCairo.s);
        drawBoxes(byLoop.s);
        for (int loop = 0; loop < 2; ++loop) {
            cairo_surface_t* target = loop ? byLoop.s : byCairo.s;
            if (!c.inGroup) {
                layOver(target, text.s, c.x, c.y, c.clip, loop == 1);
                continue;
            }
            cairo_t* cr = cairo_create(target);
            for (const auto& r : c.clip.list) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_clip(cr);
            cairo_push_group(cr);
            cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.3);
            cairo_paint(cr);
            if (loop) {
                EXPECT_TRUE(PixelsOver::draw(cr, text.s, c.x, c.y));
            } else {
                cairo_set_source_surface(cr, text.s, c.x, c.y);
                cairo_rectangle(cr, c.x, c.y, 420, 30);
                cairo_fill(cr);
            }
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.7);
            cairo_destroy(cr);
        }
        EXPECT_EQ(std::memcmp(byCairo.data(), byLoop.data(), byCairo.bytes()), 0);
    }
}

// Bands of one colour across: an opaque one over a translucent one.
void drawBands(cairo_surface_t* target, double lowerRed) {
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.96);
    cairo_rectangle(cr, 0, 0, 300, 34);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, lowerRed, 0.5, 0.2, 0.45);
    cairo_rectangle(cr, 0, 34, 300, 46);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

TEST(PixelsOver, TextSlidingOverRowsOfOneColourIsCopiedFromKeptRowsAsCairoDrawsIt) {
    PixelsOver::forget();
    Surface text(420, 30);
    drawText(text.s);
    struct Step {
        double x;
        double lowerRed;  // the lower band's colour changes under the text at the fourth step
    };
    const std::vector<Step> steps = {{-37, 0.3}, {-38, 0.3}, {-39, 0.3}, {-40, 0.8}, {-52, 0.8}, {20, 0.3}};
    const Rects strip{{{10, 18, 257, 40}}};
    const std::size_t before = PixelsOver::rowsCopied();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.x);
        Surface byCairo(300, 80), byLoop(300, 80);
        drawBands(byCairo.s, step.lowerRed);
        drawBands(byLoop.s, step.lowerRed);
        layOver(byCairo.s, text.s, step.x, 25, strip, false);
        layOver(byLoop.s, text.s, step.x, 25, strip, true);
        EXPECT_EQ(std::memcmp(byCairo.data(), byLoop.data(), byCairo.bytes()), 0);
    }
    // Every row of the text within the strip, at every step.
    EXPECT_EQ(PixelsOver::rowsCopied() - before, steps.size() * 30);
    PixelsOver::forget();
}

TEST(PixelsOver, LeavesToCairoWhatItWouldNotDrawTheSame) {
    Surface text(420, 30), target(300, 80);
    drawText(text.s);
    drawBoxes(target.s);
    const std::vector<std::uint8_t> before(target.data(), target.data() + target.bytes());
    // A clip off whole pixels, a place off them, another operator.
    layOver(target.s, text.s, 0, 0, {{{0.5, 0, 100, 30}}}, true, false);
    layOver(target.s, text.s, 0.25, 0, {{{0, 0, 100, 30}}}, true, false);
    cairo_t* cr = cairo_create(target.s);
    cairo_rectangle(cr, 0, 0, 100, 30);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    EXPECT_FALSE(PixelsOver::draw(cr, text.s, 0, 0));
    cairo_destroy(cr);
    EXPECT_EQ(std::memcmp(before.data(), target.data(), target.bytes()), 0);
}

}  // namespace
}  // namespace kit::render
