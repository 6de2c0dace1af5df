/*
 * Holds vector shapes drawn to pictures against two yardsticks: a small scanline rasteriser
 * written here, and the renderer's drawing of the same outline on a view layer. The builder
 * functions make closed outlines, the style functions the paint, and the tests run combinations of
 * them through render and compare pixels. Against the rasteriser a tolerance applies along edges;
 * against the renderer, and between a picture and a larger one holding the same shape, pixels must
 * be equal. Coordinates are points with y growing downwards, and scale turns them into pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "kit/render/Render.h"
#include "kit/ui/View.h"
#include "src/ui/ShapePath.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using testsupport::UiTest;

// Runs clockwise on screen from the left end of the top edge. Angles are in degrees with 0 at the
// right and 90 at the bottom, so the top right corner goes from 270 (its top) to 0 (its right
// side). Each lineTo ends where the next arc starts; r must be at most half of w and of h, or the
// straight edges run backwards.
ShapePath roundedBox(double w, double h, double r) {
    ShapePath p;
    p.moveTo({r, 0});
    p.lineTo({w - r, 0});
    p.addArc({w - r, r}, r, 270, 0, true);
    p.lineTo({w, h - r});
    p.addArc({w - r, h - r}, r, 0, 90, true);
    p.lineTo({r, h});
    p.addArc({r, h - r}, r, 90, 180, true);
    p.lineTo({0, r});
    p.addArc({r, r}, r, 180, 270, true);
    p.close();
    return p;
}

// The software raster shapes were drawn with before cairo drew them, kept as
// the reference the pictures are held to: nonzero fill with exact
// horizontal coverage on four sub-scanlines a row, each stroke segment a
// rectangle with square ends, the stroke composited over the fill.
struct ReferenceCoverage {
    int width = 0;
    int height = 0;
    // Sized from width and height, so it must stay declared after them: members are initialised in
    // order, and ReferenceCoverage{80, 40} gets 3200 zeros this way.
    std::vector<float> a = std::vector<float>(std::size_t(width) * std::size_t(height));
    float& at(int x, int y) { return a[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Takes polygons in pixels, each closed by an implied edge from its last point to its first, and
// merges their coverage into out. Crossings from all polygons share one sorted list, which is what
// lets one contour cut a hole in another.
void referenceFill(const std::vector<std::vector<kit::Point>>& polys, ReferenceCoverage& out, bool maxCombine) {
    constexpr int kSub = 4;
    std::vector<float> row(std::size_t(out.width));
    std::vector<std::pair<double, int>> crossings;
    for (int y = 0; y < out.height; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        for (int s = 0; s < kSub; ++s) {
            // Samples at the middle of each quarter row: for y = 0 these are 0.125, 0.375, 0.625
            // and 0.875.
            const double sy = y + (s + 0.5) / kSub;
            crossings.clear();
            for (const auto& poly : polys) {
                for (std::size_t i = 0; i < poly.size(); ++i) {
                    const kit::Point a = poly[i], b = poly[(i + 1) % poly.size()];
                    if (a.y == b.y) continue;
                    const bool up = a.y < b.y;
                    // Half-open, top included and bottom not, so a vertex shared by two edges
                    // going the same way counts once and the winding returns to 0 at the end of
                    // the row.
                    if (sy < std::min(a.y, b.y) || sy >= std::max(a.y, b.y)) continue;
                    crossings.emplace_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y), up ? 1 : -1);
                }
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                if (winding == 0) continue;
                const double xa = std::max(0.0, crossings[i].first);
                const double xb = std::min(double(out.width), crossings[i + 1].first);
                // The clamping above keeps px within the row. A span from 1.25 to 3.5 overlaps
                // pixels 1, 2 and 3 by 0.75, 1 and 0.5, and each gets a quarter of that from this
                // sub-scanline.
                for (int px = int(std::floor(xa)); px < int(std::ceil(xb)); ++px) {
                    const double overlap = std::min(xb, px + 1.0) - std::max(xa, double(px));
                    if (overlap > 0) row[std::size_t(px)] += float(overlap / kSub);
                }
            }
        }
        for (int x = 0; x < out.width; ++x) {
            const float v = std::min(1.0f, row[std::size_t(x)]);
            float& dst = out.at(x, y);
            // Stroke segments arrive in separate calls and overlap at the joins; taking the
            // maximum keeps two half-covered pieces at 0.5 where adding would give 1.
            dst = maxCombine ? std::max(dst, v) : std::min(1.0f, dst + v);
        }
    }
}

kit::ImagePtr referencePicture(const ShapePath& path, kit::Size size, double scale, const ShapePath::Style& style) {
    const int w = int(std::ceil(size.width * scale)), h = int(std::ceil(size.height * scale));
    std::vector<std::vector<kit::Point>> polys;
    for (const auto& c : path.contours()) {
        if (c.size() < 2) continue;
        polys.emplace_back();
        for (const auto& p : c) polys.back().push_back({p.x * scale, p.y * scale});
    }
    ReferenceCoverage fill{w, h}, line{w, h};
    if (style.fill) referenceFill(polys, fill, false);
    if (style.stroke) {
        const double half = style.strokeWidth * scale / 2;
        for (const auto& poly : polys) {
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const kit::Point a = poly[i], b = poly[(i + 1) % poly.size()];
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                if (len < 1e-9) continue;
                const double ux = (b.x - a.x) / len * half, uy = (b.y - a.y) / len * half;
                // Moves both ends out by half the width, so that two segments meeting at a corner
                // cover its outer side. A 1-point stroke at 2x has half = 1, so a segment from x =
                // 10 to x = 20 becomes a rectangle from 9 to 21.
                const kit::Point a2{a.x - ux, a.y - uy}, b2{b.x + ux, b.y + uy};
                referenceFill({{{a2.x - uy, a2.y + ux}, {b2.x - uy, b2.y + ux}, {b2.x + uy, b2.y - ux},
                                {a2.x + uy, a2.y - ux}}},
                              line, true);
            }
        }
    }
    const kit::Color f = style.fill.value_or(kit::Color::clear()), s = style.stroke.value_or(kit::Color::clear());
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < fill.a.size(); ++i) {
        // Stroke over fill: with both colours opaque, full fill and half stroke coverage, sa = 0.5
        // and a = 0.5 + 1 * 0.5 = 1, so the pixel is opaque with an even mix of the two.
        const double fa = f.a * fill.a[i], sa = s.a * line.a[i], a = sa + fa * (1 - sa);
        const double rgb[3] = {s.r * sa + f.r * fa * (1 - sa), s.g * sa + f.g * fa * (1 - sa),
                               s.b * sa + f.b * fa * (1 - sa)};
        // Pixels are stored with straight colour, so the premultiplied sum is divided by its
        // alpha; a clear pixel is written as 0 instead of dividing by zero.
        for (int c = 0; c < 3; ++c) px[i * 4 + c] = std::uint8_t(std::lround(a > 0 ? rgb[c] / a * 255 : 0));
        px[i * 4 + 3] = std::uint8_t(std::lround(a * 255));
    }
    return kit::Image::fromPixels(w, h, std::move(px), scale);
}

TEST_F(UiTest, ShapeArcsRoundTheCornersAway) {
    auto box = roundedBox(100, 60, 20);
    EXPECT_TRUE(box.contains({50, 30}));
    EXPECT_TRUE(box.contains({20, 2}));
    // (2, 2) is about 25.5 from the corner's centre at (20, 20), beyond the radius of 20, so it
    // lies in the cut-off corner though within the box's bounds.
    EXPECT_FALSE(box.contains({2, 2}));
    EXPECT_FALSE(box.contains({98, 58}));
    EXPECT_FALSE(box.contains({101, 30}));
    // A clockwise quarter from 270 to 0 is the short way round, not three quarters.
    ShapePath quarter;
    quarter.moveTo({0, 0});
    quarter.addArc({0, 10}, 10, 270, 0, true);
    quarter.close();
    // Closing draws the chord from (10, 10) to (0, 0). (6, 3) is about 9.2 from the centre (0, 10)
    // and on the arc's side of the chord; (-3, 6) is within the circle too, but only the long way
    // round would enclose it.
    EXPECT_TRUE(quarter.contains({6, 3}));
    EXPECT_FALSE(quarter.contains({-3, 6}));
}

TEST_F(UiTest, ShapePictureFillsInsideAndLeavesOutsideClear) {
    auto box = roundedBox(40, 20, 8);
    ShapePath::Style style;
    style.fill = kit::Color::rgb(10, 200, 30);
    style.stroke = kit::Color::red();
    style.strokeWidth = 1;
    auto image = box.render({40, 20}, 2, style, "box");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->name(), "box");
    EXPECT_EQ(image->pixelWidth(), 80);
    EXPECT_EQ(image->pixelHeight(), 40);
    kit::Color inside = image->pixel(40, 20);
    EXPECT_EQ(inside.green255(), 200);
    EXPECT_EQ(inside.a, 1);
    EXPECT_EQ(image->pixel(0, 0).a, 0);  // the rounded corner
    // The 1-point stroke is 2 pixels wide and centred on y = 0, so its inner half covers row 0
    // fully and no fill shows through.
    kit::Color edge = image->pixel(40, 0);  // the top edge, under the stroke
    EXPECT_EQ(edge.red255(), 255);
    EXPECT_EQ(edge.green255(), 0);
    // Nothing to draw into, or far too large: no picture.
    EXPECT_FALSE(box.render({0, 20}, 2, style, "none"));
    EXPECT_FALSE(box.render({10000, 20}, 2, style, "huge"));
}

// How far a drawn pixel is from the reference, in the largest difference of
// its premultiplied channels (0-255), and whether the reference is the same
// in every pixel around it (inside or outside the shape, away from its edges).
int premultipliedDistance(kit::Color x, kit::Color y) {
    const double d = std::max({std::abs(x.r * x.a - y.r * y.a), std::abs(x.g * x.a - y.g * y.a),
                               std::abs(x.b * x.a - y.b * y.a), std::abs(x.a - y.a)});
    return int(std::lround(d * 255));
}

bool awayFromEdges(const kit::Image& image, int x, int y) {
    const kit::Color c = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (premultipliedDistance(image.pixel(x + dx, y + dy), c) > 0) return false;
        }
    }
    return true;
}

// The body starts at y = 10 and the beak rises to y = 0 over 24 points centred on beakAt. Each
// curve takes its end point first, then two control points; the controls at y = 10 make the beak
// leave the body's top edge level.
ShapePath popoverBubble(double w, double h, double beakAt) {
    ShapePath p;
    p.moveTo({0, 10});
    p.lineTo({beakAt - 12, 10});
    p.addCurveTo({beakAt, 0}, {beakAt - 6, 10}, {beakAt, 0});
    p.addCurveTo({beakAt + 12, 10}, {beakAt, 0}, {beakAt + 6, 10});
    p.lineTo({w, 10});
    p.lineTo({w, h});
    p.lineTo({0, h});
    p.close();
    return p;
}

// Starts at the beak's tip and goes clockwise. Each addArcToPoint rounds the corner at its first
// point and turns towards its second, so the corners have to come in order around the body, whose
// top edge is at ha.
ShapePath beakBubble(double w, double h, double arrowAt) {
    ShapePath p;
    const double r = 6, ha = 8;
    p.moveTo({arrowAt, 0});
    p.lineTo({arrowAt + 7, ha});
    p.addArcToPoint({w, ha}, {w, h}, r);
    p.addArcToPoint({w, h}, {0, h}, r);
    p.addArcToPoint({0, h}, {0, ha}, r);
    p.addArcToPoint({0, ha}, {w, ha}, r);
    p.lineTo({arrowAt - 7, ha});
    p.close();
    return p;
}

// A frame: the inner contour runs the other way round, so nonzero winding leaves it open.
ShapePath frameWithHole() {
    ShapePath p;
    p.moveTo({2, 2});
    p.lineTo({38, 2});
    p.lineTo({38, 28});
    p.lineTo({2, 28});
    p.close();
    // On a scanline through the hole the winding goes -1 at x = 2, 0 at 12, -1 at 28 and 0 at 38,
    // so the span from 12 to 28 stays unpainted.
    p.moveTo({12, 9});
    p.lineTo({12, 21});
    p.lineTo({28, 21});
    p.lineTo({28, 9});
    p.close();
    return p;
}

ShapePath::Style filledStyle() {
    ShapePath::Style filled;
    filled.fill = kit::Color::rgb(40, 120, 220);
    return filled;
}

ShapePath::Style borderedStyle() {
    ShapePath::Style bordered;
    bordered.fill = kit::Color::gray(245.0 / 255);
    bordered.stroke = kit::Color::rgb(200, 60, 60);
    bordered.strokeWidth = 1;
    return bordered;
}

TEST_F(UiTest, ShapePicturesMatchTheSoftwareRasterWithinAntialiasing) {
    const ShapePath::Style filled = filledStyle(), bordered = borderedStyle();
    ShapePath::Style translucent;
    translucent.fill = kit::Color::rgb(0, 0, 0, 0.6);
    struct Case {
        const char* name;
        ShapePath path;
        kit::Size size;
        double scale;
        ShapePath::Style style;
    };
    const Case cases[] = {
        {"rounded box, bordered", roundedBox(40, 20, 8), {40, 20}, 2, bordered},
        {"pop-over bubble at 2x", popoverBubble(180, 120, 120), {180, 120}, 2, bordered},
        {"pop-over bubble at 3x", popoverBubble(150, 90, 30), {150, 90}, 3, bordered},
        {"beak pane bubble", beakBubble(120, 60, 50), {120, 60}, 2, filled},
        {"frame with a hole", frameWithHole(), {40, 30}, 2, translucent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = c.path.render(c.size, c.scale, c.style, c.name);
        const auto reference = referencePicture(c.path, c.size, c.scale, c.style);
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->pixelWidth(), reference->pixelWidth());
        ASSERT_EQ(drawn->pixelHeight(), reference->pixelHeight());
        int inner = 0, innerOff = 0, edgeWorst = 0;
        for (int y = 0; y < reference->pixelHeight(); ++y) {
            for (int x = 0; x < reference->pixelWidth(); ++x) {
                const int d = premultipliedDistance(drawn->pixel(x, y), reference->pixel(x, y));
                // Judged on the reference, so an edge drawn in the wrong place shows up as a
                // difference in the inner pixels, where only one level of 255 is left for
                // rounding.
                if (awayFromEdges(*reference, x, y)) {
                    ++inner;
                    if (d > 1) ++innerOff;
                } else {
                    edgeWorst = std::max(edgeWorst, d);
                }
            }
        }
        // Inside and outside the same; along the edges only what anti-aliasing
        // and the joins make (a quarter of a pixel's coverage at most).
        EXPECT_GT(inner, reference->pixelWidth() * reference->pixelHeight() / 2);
        EXPECT_EQ(innerOff, 0);
        EXPECT_LE(edgeWorst, 64);
    }
}

// Rebuilds the path from the points contours() gives, so arcs and curves come back as line
// segments, each contour closed. Contours stay separate and keep their direction, which a hole
// depends on.
ShapePath shifted(const ShapePath& path, kit::Point by) {
    ShapePath out;
    for (const auto& c : path.contours()) {
        if (c.empty()) continue;
        out.moveTo({c.front().x + by.x, c.front().y + by.y});
        for (std::size_t i = 1; i < c.size(); ++i) out.lineTo({c[i].x + by.x, c[i].y + by.y});
        out.close();
    }
    return out;
}

// A shape drawn somewhere in a larger picture is the same pixels as in a
// picture of its own, its soft edges and its stroke included, and the rest
// of the picture is clear; a shape past the picture's edge shows its part.
TEST_F(UiTest, AShapeInALargerPictureIsTheSameAsInItsOwnAndTheRestIsClear) {
    ShapePath::Style outlined;
    outlined.stroke = kit::Color::rgb(0, 0, 0, 0.6);
    outlined.strokeWidth = 3;
    const ShapePath::Style styles[] = {filledStyle(), borderedStyle(), outlined};
    const kit::Point places[] = {{15, 8}, {-5, -3}, {120, 60}};
    const auto bubble = beakBubble(40, 20, 20);
    for (double scale : {2.0, 3.0}) {
        for (const auto& style : styles) {
            // The shape's own picture, with room for the stroke around it.
            const double room = 3;
            // Half of the widest stroke is 1.5 points, so a margin of 3 holds it; the 40 by 20
            // bubble gets a 46 by 26 picture.
            const auto own = shifted(bubble, {room, room}).render({40 + 2 * room, 20 + 2 * room}, scale, style, "own");
            ASSERT_TRUE(own);
            // The stroke's outer half lies outside the outline (its left edge
            // meets x = room at the body's middle, 14 points down), and is drawn.
            if (style.stroke) {
                EXPECT_GT(own->pixel(int((room - style.strokeWidth / 4) * scale), int((room + 14) * scale)).a, 0);
            }
            for (const kit::Point at : places) {
                SCOPED_TRACE(testing::Message() << scale << "x at " << at.x << "," << at.y);
                const auto big = shifted(bubble, {at.x + room, at.y + room}).render({200, 100}, scale, style, "big");
                ASSERT_TRUE(big);
                long differ = 0, drawnOutside = 0;
                for (int y = 0; y < big->pixelHeight(); ++y) {
                    for (int x = 0; x < big->pixelWidth(); ++x) {
                        // Whole-number places and scales make this shift exact. For the place (-5,
                        // -3) at 2x, big pixel (0, 0) is matched with own pixel (10, 6).
                        const int ox = x - int(at.x * scale), oy = y - int(at.y * scale);
                        const kit::Color c = big->pixel(x, y);
                        if (ox < 0 || oy < 0 || ox >= own->pixelWidth() || oy >= own->pixelHeight()) {
                            drawnOutside += c.a > 0;
                        } else {
                            differ += !(c == own->pixel(ox, oy));
                        }
                    }
                }
                EXPECT_EQ(differ, 0);
                EXPECT_EQ(drawnOutside, 0);
            }
        }
    }
}

// A shape's own picture is, pixel for pixel, what the renderer draws for the
// same outline on a view's layer and makes straight whole: its soft edges
// made straight, its inside and outside kept as drawn, in every style.
TEST_F(UiTest, AShapesPictureIsTheRenderersDrawingOfTheSameOutline) {
    ShapePath::Style thickBorder;
    thickBorder.stroke = kit::Color::rgb(30, 30, 30);
    thickBorder.strokeWidth = 3;
    ShapePath::Style translucent;
    translucent.fill = kit::Color::rgb(40, 120, 220, 0.6);
    ShapePath::Style translucentBorder = borderedStyle();
    translucentBorder.stroke = kit::Color::rgb(200, 60, 60, 0.5);
    const ShapePath::Style styles[] = {filledStyle(), borderedStyle(), thickBorder, translucent, translucentBorder};
    struct Case {
        const char* name;
        ShapePath path;
        kit::Size size;
    };
    // Fractional shifts such as 5.25 and 0.3 put edges between pixel boundaries, so partial
    // coverage is compared and not just full pixels.
    const Case cases[] = {
        {"rounded box", shifted(roundedBox(40, 20, 8), {4, 4}), {48, 28}},
        {"pop-over bubble", shifted(popoverBubble(180, 120, 120), {3, 3}), {186, 126}},
        {"beak pane bubble", shifted(beakBubble(120, 60, 50.3), {5.25, 4.5}), {131, 70}},
        {"frame with a hole", shifted(frameWithHole(), {0.3, 0.3}), {41, 31}},
        {"past the picture's edges", shifted(beakBubble(40, 20, 20), {-6.5, -3}), {30, 15}},
    };
    for (const auto& c : cases) {
        for (double scale : {1.0, 2.0, 3.0}) {
            for (std::size_t s = 0; s < std::size(styles); ++s) {
                SCOPED_TRACE(testing::Message() << c.name << " at " << scale << "x, style " << s);
                const auto drawn = c.path.render(c.size, scale, styles[s], c.name);
                auto view = std::make_shared<kit::View>(kit::Rect{0, 0, c.size.width, c.size.height});
                view->layer().shape = c.path.layerShape(styles[s], c.name);
                const auto rendered = kit::render::renderView(*view, scale);
                ASSERT_TRUE(drawn);
                ASSERT_TRUE(rendered);
                ASSERT_EQ(drawn->pixelWidth(), rendered->pixelWidth());
                ASSERT_EQ(drawn->pixelHeight(), rendered->pixelHeight());
                long differ = 0, soft = 0;
                for (int y = 0; y < drawn->pixelHeight(); ++y) {
                    for (int x = 0; x < drawn->pixelWidth(); ++x) {
                        const kit::Color p = rendered->pixel(x, y);
                        differ += !(drawn->pixel(x, y) == p);
                        soft += p.a > 0 && p.a < 1;
                    }
                }
                // Keeps an empty or hard-edged drawing from passing as equal. With a translucent
                // fill the inside counts here as well, so the opaque styles are the ones that show
                // soft edges.
                EXPECT_GT(soft, 0);
                EXPECT_EQ(differ, 0);
            }
        }
    }
}

}  // namespace
}  // namespace client
