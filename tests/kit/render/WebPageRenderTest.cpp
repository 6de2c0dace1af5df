// A web view's page drawn inside the view, scrolled with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/render/Render.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

// The band's colour #1e6ec8 in decimal: 1e is 30, 6e is 110 and c8 is 200. The page's styles and
// these values have to change together.
const Rgb kWhite{255, 255, 255};
const Rgb kBand{30, 110, 200};

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class WebPageRender : public RenderTest {};

TEST_F(WebPageRender, ThePageIsDrawnInsideTheViewAndScrollsWithIt) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    auto web = std::make_shared<WebView>(Rect{0, 40, 320, 400});
    window->addSubview(web);
    // Fixed heights put each part at a known place: heading 0 to 100, band 100 to 150, then the
    // table. The last block makes the page taller than the view, so that it can scroll.
    web->loadHTMLString(
        "<body style=\"margin:0\"><h1 style=\"margin:0;height:100px\">车友会</h1>"
        "<div style=\"height:50px;background:#1e6ec8\"></div>"
        "<table style=\"border-collapse:collapse\"><tr><td style=\"border:2px solid #000;width:100px\">里程</td></tr></table>"
        "<div style=\"height:2000px\"></div></body>",
        "http://h.example/");
    // The run loop is advanced and the window laid out before the content size is read or anything
    // is drawn.
    RunLoop::main().advance(0);
    window->layoutIfNeeded();
    ASSERT_GT(web->scrollView()->contentSize().height, 2000);

    auto picture = render::renderWindow(*window, 2);
    EXPECT_GT(countUnlike(*picture, {0, 40, 200, 60}, kWhite), 50) << "the heading's text is drawn";
    // The view starts 40 points down, so page position 125, the middle of the band, lies at 165 in
    // the window.
    EXPECT_TRUE(near(at(*picture, {160, 40 + 125}), kBand)) << at(*picture, {160, 165});
    EXPECT_GT(countUnlike(*picture, {0, 40 + 150, 110, 30}, kWhite), 100) << "the table cell's border and text";

    web->scrollView()->setContentOffset({0, 100});
    picture = render::renderWindow(*window, 2);
    // Page position 125 now lies 25 points into the view, at 65 in the window. The next probe
    // falls at page position 175, right of the narrow table, where the page is white.
    EXPECT_TRUE(near(at(*picture, {160, 40 + 25}), kBand)) << "scrolled up by 100 points";
    EXPECT_TRUE(near(at(*picture, {160, 40 + 75}), kWhite));
    EXPECT_FALSE(near(at(*picture, {160, 20}), kBand)) << "nothing of the page above the view";
}

// Chinese text is laid out in runs that break between any two characters;
// drawn, it looks as it does with every character an element of its own
// (here each in a span), highlighted spans and links included.
TEST_F(WebPageRender, WideTextLooksAsWithOneElementACharacter) {
    const std::string body =
        "车友会的朋友们周末一起去千岛湖，早上七点从上海出发，走沪昆高速转杭千高速。"
        "<span style=\"background:#1e6ec8;color:#fff\">一路上车不多，开着定速巡航听着歌</span>，"
        "三个多小时就到了淳安。<a href=\"/route\">查看路线和沿途的加油站</a> Average fuel 6.8 L/100km, 312 km.";
    // Wraps each character from 0x80 up in its own span and copies ASCII and tags as they are, so
    // 车a becomes <span>车</span>a.
    auto spans = [](const std::string& html) {
        std::string out;
        bool inTag = false;
        for (char32_t c : text::codePoints(html)) {
            const std::string one = text::fromCodePoints(std::u32string(1, c));
            // Set before the character is added and cleared only after it, so both brackets count
            // as part of the tag and nothing inside it is wrapped.
            if (c == '<') inTag = true;
            out += !inTag && c >= 0x80 ? "<span>" + one + "</span>" : one;
            if (c == '>') inTag = false;
        }
        return out;
    };
    // Each call builds its own window and web view, so the two drawings share no page, and returns
    // the picture with the height of the laid out content.
    auto draw = [&](const std::string& html, const char* name) {
        auto window = std::make_shared<Window>(Rect{0, 0, 320, 300});
        auto web = std::make_shared<WebView>(Rect{0, 0, 320, 300});
        window->addSubview(web);
        web->loadHTMLString("<body style=\"font-size:16px;line-height:24px\"><p>" + html + "</p></body>", "http://h.example/");
        RunLoop::main().advance(0);
        window->layoutIfNeeded();
        auto picture = render::renderWindow(*window, 2);
        // VANTREL_PICTURES=DIR keeps the pictures for a look.
        if (const char* dir = std::getenv("VANTREL_PICTURES")) render::writePng(*picture, std::string(dir) + "/" + name);
        return std::make_pair(picture, web->scrollView()->contentSize().height);
    };
    auto [runs, runsHeight] = draw(body, "wide-text-runs.png");
    auto [single, singleHeight] = draw(spans(body), "wide-text-one-element-a-character.png");
    // Equal heights mean the text wrapped into as many lines both ways; a line more would add 24
    // pixels.
    EXPECT_EQ(runsHeight, singleHeight);
    int differ = 0, inked = 0;
    // Steps of half a point visit each pixel of the scale 2 picture once, 640 x 600 in all.
    for (double y = 0; y < 300; y += 0.5) {
        for (double x = 0; x < 320; x += 0.5) {
            const Rgb a = at(*runs, {x, y}), b = at(*single, {x, y});
            differ += !near(a, b, 60);
            // Counts everything that is not white, the highlighted background included, and only
            // in the picture drawn from runs.
            inked += !near(a, kWhite, 60);
        }
    }
    EXPECT_GT(inked, 5000) << "the text is drawn";
    // The limit follows the ink: with 5000 inked pixels, fewer than 250 may differ.
    EXPECT_LT(differ, inked / 20) << "the same glyphs in the same places";
    int band = 0;
    for (double y = 0; y < 300; y += 1)
        for (double x = 0; x < 320; x += 1) band += near(at(*runs, {x, y}), kBand, 30);
    EXPECT_GT(band, 500) << "the highlighted span's background is drawn";
}

// The text font has no italic face: italic text is drawn leaning, the top of
// each glyph further right than its foot.
TEST_F(WebPageRender, ItalicTextLeansWhereTheFontHasNoItalicFace) {
    // How far right the ink of the glyph's top third lies of that of its
    // bottom third, in points.
    auto lean = [](const std::string& html) {
        auto window = std::make_shared<Window>(Rect{0, 0, 200, 120});
        auto web = std::make_shared<WebView>(Rect{0, 0, 200, 120});
        window->addSubview(web);
        web->loadHTMLString("<body style=\"margin:0;font-size:60px;line-height:80px\">" + html + "</body>",
                            "http://h.example/");
        RunLoop::main().advance(0);
        window->layoutIfNeeded();
        auto picture = render::renderWindow(*window, 2);
        // Starts from the opposite ends, 80 being the line height, so the first inked pixel moves
        // both. If nothing is drawn, third comes out negative and the check on it fails.
        double top = 80, bottom = 0;
        for (double y = 0; y < 120; y += 0.5) {
            for (double x = 0; x < 200; x += 0.5) {
                if (near(at(*picture, {x, y}), kWhite, 60)) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        // Mean x of the inked pixels in the rows from one height up to, but not including, the
        // other; 0 when there are none, which avoids dividing by zero.
        auto middle = [&](double from, double to) {
            double sum = 0;
            int n = 0;
            for (double y = from; y < to; y += 0.5) {
                for (double x = 0; x < 200; x += 0.5) {
                    if (near(at(*picture, {x, y}), kWhite, 60)) continue;
                    sum += x;
                    ++n;
                }
            }
            return n ? sum / n : 0.0;
        };
        const double third = (bottom - top) / 3;
        EXPECT_GT(third, 10) << html << ": the glyph is drawn";
        // Taking the difference cancels out where the glyph stands in the line, leaving only its
        // slant.
        return middle(top, top + third) - middle(bottom - third, bottom);
    };
    // This character is symmetric about its upright stroke, so the ink of its top and bottom
    // centres on the same x and the lean should be near 0.
    const double upright = lean("中");
    const double italic = lean("<i>中</i>");
    EXPECT_NEAR(upright, 0, 1);
    // For a glyph 54 points tall the middles of the two thirds lie 36 points apart, so 4 points
    // more asks for a slant of about 1 in 9.
    EXPECT_GT(italic, upright + 4);
}

}  // namespace
}  // namespace kit::testsupport
