// A pop-over's bubble (rounded box, a curved beak on its top edge, a
// one-point border) drawn into its own picture at scale 2 by ShapePath,
// beside cairo filling and stroking the same flattened outline into a
// surface of the same size (the peer; goal: within 2x of it); and the same
// bubble filled only (a tip's bubble, a card's rounded bottom), beside cairo
// filling it alone (goal: within 1.5x).

#include <benchmark/benchmark.h>

#include <cairo.h>

#include "src/ui/ShapePath.h"

namespace {

constexpr kit::Size kSize{180, 220};
constexpr double kScale = 2;

client::ShapePath bubble() {
    const double w = kSize.width, h = kSize.height, beak = 10, r = 8, p = 120;
    client::ShapePath path;
    path.moveTo({r, beak});
    path.lineTo({p - 12, beak});
    path.addCurveTo({p, 0}, {p - 6, beak}, {p, 0});
    path.addCurveTo({p + 12, beak}, {p, 0}, {p + 6, beak});
    path.lineTo({w - r, beak});
    path.addArc({w - r, beak + r}, r, 270, 0, true);
    path.lineTo({w, h - r});
    path.addArc({w - r, h - r}, r, 0, 90, true);
    path.lineTo({r, h});
    path.addArc({r, h - r}, r, 90, 180, true);
    path.lineTo({0, beak + r});
    path.addArc({r, beak + r}, r, 180, 270, true);
    path.close();
    return path;
}

client::ShapePath::Style bubbleStyle() {
    client::ShapePath::Style style;
    style.fill = kit::Color::gray(245.0 / 255);
    style.stroke = kit::Color::rgb(200, 200, 200);
    style.strokeWidth = 1;
    return style;
}

void shapePathRender(benchmark::State& state, const client::ShapePath::Style& style) {
    const auto path = bubble();
    for (auto _ : state) {
        auto image = path.render(kSize, kScale, style, "popover menu");
        benchmark::DoNotOptimize(image);
    }
}

void BM_ShapePathRender(benchmark::State& state) { shapePathRender(state, bubbleStyle()); }
BENCHMARK(BM_ShapePathRender)->Unit(benchmark::kMicrosecond);

// The peer: cairo fills the flattened outline into a fresh surface of the
// picture's size, and strokes it when the style has a stroke.
void cairoDraw(const client::ShapePath& path, const client::ShapePath::Style& style) {
    const int w = int(kSize.width * kScale), h = int(kSize.height * kScale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    for (const auto& contour : path.contours()) {
        if (contour.size() < 2) continue;
        cairo_move_to(cr, contour.front().x, contour.front().y);
        for (std::size_t i = 1; i < contour.size(); ++i) cairo_line_to(cr, contour[i].x, contour[i].y);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, style.fill->r, style.fill->g, style.fill->b, style.fill->a);
    if (style.stroke) {
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, style.stroke->r, style.stroke->g, style.stroke->b, style.stroke->a);
        cairo_set_line_width(cr, style.strokeWidth);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
}

void BM_CairoFillSamePath(benchmark::State& state) {
    const auto path = bubble();
    const auto style = bubbleStyle();
    for (auto _ : state) cairoDraw(path, style);
}
BENCHMARK(BM_CairoFillSamePath)->Unit(benchmark::kMicrosecond);

client::ShapePath::Style fillOnlyStyle() {
    client::ShapePath::Style style;
    style.fill = kit::Color::gray(245.0 / 255);
    return style;
}

void BM_ShapePathRenderFillOnly(benchmark::State& state) { shapePathRender(state, fillOnlyStyle()); }
BENCHMARK(BM_ShapePathRenderFillOnly)->Unit(benchmark::kMicrosecond);

void BM_CairoFillOnly(benchmark::State& state) {
    const auto path = bubble();
    const auto style = fillOnlyStyle();
    for (auto _ : state) cairoDraw(path, style);
}
BENCHMARK(BM_CairoFillOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
