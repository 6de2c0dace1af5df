// Text is drawn as it is measured: a label sized to fit its text shows all
// of it, and a label no taller than its font shows its glyphs whole.

#include <memory>
#include <optional>
#include <string>

#include "kit/render/Render.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace text_render {

const Rgb kPage{255, 255, 255};

class TextRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>();
        window->backgroundColor = Color::white();
    }
    std::shared_ptr<Label> label(const std::string& text, double size, const Rect& frame) {
        auto l = std::make_shared<Label>(frame);
        l->font = Font::system(size);
        l->setText(text);
        window->addSubview(l);
        return l;
    }
    // Pixels of the picture that differ between two boxes of the same size.
    static int differences(const Image& shot, const Rect& a, Point b) {
        int n = 0;
        for (double y = 0; y < a.height; y += 0.5) {
            for (double x = 0; x < a.width; x += 0.5) {
                if (!near(at(shot, {a.x + x, a.y + y}), at(shot, {b.x + x, b.y + y}), 24)) ++n;
            }
        }
        return n;
    }
    std::shared_ptr<Window> window;
};

TEST_F(TextRender, ALabelSizedToFitDrawsItsWholeText) {
    struct Case {
        const char* text;
        double size;
    } cases[] = {
        {"发帖成功，可在”最新“中查看", 14},  // the hint bubble's text
        {"😀😀", 15},                        // an emoji segment title
        {"2026款", 13},                      // a year tab
        {"车友会 Vantrel wy 2026", 13},
        {"ABC·汽车 gjpqy", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        window->removeAllSubviews();
        auto fitted = label(c.text, c.size, {10, 100, 0, 0});
        fitted->sizeToFit();
        const Rect f = fitted->frame();
        // The same text with all the room it wants, the same height: cut text would differ.
        label(c.text, c.size, {10, 300, 360, f.height});
        ImagePtr shot = render::renderWindow(*window, 2);
        EXPECT_GT(countUnlike(*shot, f, kPage, 60), 20) << "the text shows";
        EXPECT_EQ(differences(*shot, f.insetBy(0, -4), {10, 296}), 0);
    }
}

TEST_F(TextRender, ALabelAsTallAsItsFontShowsWholeGlyphs) {
    const std::string text = "参数价格 gjpqy";
    auto tight = label(text, 13, {10, 100, 300, 13});
    auto roomy = label(text, 13, {10, 300, 300, 40});
    ImagePtr shot = render::renderWindow(*window, 2);
    // Centred on the same middle line, the two draw the same glyphs.
    const Rect around{10, 100 + 6.5 - 15, 300, 30};
    EXPECT_EQ(differences(*shot, around, {10, 300 + 20 - 15}), 0);
    EXPECT_GT(countUnlike(*shot, {10, 113, 300, 4}, kPage, 60), 0) << "descenders below the frame show";
    EXPECT_EQ(tight->sizeThatFits({0, 0}).height, Font::system(13).lineHeight());
    EXPECT_GT(Font::system(13).lineHeight(), 13 * 1.3) << "a line is as tall as the font needs";
}

// A plain text measured at layout is drawn from that layout: placed as pango
// aligns it, it looks exactly as a layout made afresh for drawing.
TEST_F(TextRender, ATextMeasuredAtLayoutDrawsAsALayoutMadeAfresh) {
    struct Case {
        const char* text;
        double size;
        int lines;
        TextAlignment alignment;
        double width;
    } cases[] = {
        {"车友会 Vantrel 2026", 13, 1, TextAlignment::Left, 200},
        {"参数价格 gjpqy", 15, 1, TextAlignment::Center, 211.5},
        {"¥ 12.98万起", 14, 1, TextAlignment::Right, 150},
        {"磨合期高速能不能跑到120，转速保持在多少合适？我的车刚买一个月", 16, 0, TextAlignment::Center, 180},
        {"很实用，学到了，我的车也是这么磨合的，我的车也是这么磨合的", 14, 0, TextAlignment::Right, 160},
        {"第一行\n第二行要长一些 wide", 13, 0, TextAlignment::Center, 300},
        {"Drive gently in the first month and keep the revs under three thousand", 15, 0, TextAlignment::Center, 170},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto shown = std::make_shared<Label>(Rect{0, 0, c.width, 10});
        shown->font = Font::system(c.size);
        shown->numberOfLines = c.lines;
        shown->textAlignment = c.alignment;
        shown->setText(c.text);
        shown->backgroundColor = Color::white();
        TextMetrics::forgetKeptLayouts();
        const Size fits = shown->sizeThatFits({c.width, 0});
        shown->setFrame({0, 0, c.width, fits.height + 6});
        ASSERT_TRUE(TextMetrics::keepsLayoutFor(c.text, shown->font, c.width))
            << "the layout made when measuring is kept for drawing";
        ImagePtr reused = render::renderView(*shown, 2);
        TextMetrics::forgetKeptLayouts();
        ImagePtr fresh = render::renderView(*shown, 2);
        ASSERT_EQ(reused->pixels().size(), fresh->pixels().size());
        EXPECT_GT(countUnlike(*fresh, {0, 0, c.width, fits.height}, kPage, 60), 20) << "the text shows";
        EXPECT_TRUE(reused->pixels() == fresh->pixels());
    }
}

// Any other text is laid out when it is first drawn and drawn from that
// layout the next time: attributed, justified, right-to-left and cut texts
// look exactly as they did.
TEST_F(TextRender, ATextDrawnAgainIsDrawnFromTheLayoutKeptWhenItWasFirstDrawn) {
    auto coloured = [](Color c) {
        TextAttributes red;
        red.color = c;
        TextAttributes bold;
        bold.font = Font::boldSystem(15);
        bold.color = Color::rgb(20, 20, 20);
        AttributedString s;
        s.append("红色的字 ", red);
        s.append("bold words", bold);
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        std::optional<AttributedString> attributed;
        TextAlignment alignment;
        int lines;
        double width;
    } cases[] = {
        {"attributed", "", coloured(Color::rgb(220, 0, 0)), TextAlignment::Left, 1, 200},
        {"justified", "Drive gently in the first month and keep the revs under three thousand", {},
         TextAlignment::Justified, 0, 170},
        {"right to left", "שלום עולם, נסיעה טובה וזהירה", {}, TextAlignment::Center, 0, 120},
        {"cut", "磨合期高速能不能跑到120，转速保持在多少合适？我的车刚买一个月", {}, TextAlignment::Left, 2, 120},
        {"one line, never measured", "越野狂人", {}, TextAlignment::Right, 1, 218},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = std::make_shared<Label>(Rect{0, 0, c.width, 60});
        shown->font = Font::system(14);
        shown->numberOfLines = c.lines;
        shown->textAlignment = c.alignment;
        if (c.attributed) {
            shown->setAttributedText(*c.attributed);
        } else {
            shown->setText(c.text);
        }
        shown->backgroundColor = Color::white();
        TextMetrics::forgetKeptLayouts();
        ImagePtr fresh = render::renderView(*shown, 2);
        const std::size_t kept = TextMetrics::keptLayouts();
        EXPECT_GT(kept, 0u) << "the layout made for drawing is kept";
        ImagePtr again = render::renderView(*shown, 2);
        EXPECT_EQ(TextMetrics::keptLayouts(), kept) << "drawn again from it, nothing laid out anew";
        EXPECT_GT(countUnlike(*fresh, {0, 0, c.width, 60}, kPage, 60), 20) << "the text shows";
        EXPECT_TRUE(again->pixels() == fresh->pixels());
    }

    // The same characters in other colours are another layout.
    auto shown = std::make_shared<Label>(Rect{0, 0, 200, 30});
    shown->setAttributedText(coloured(Color::rgb(220, 0, 0)));
    render::renderView(*shown, 2);
    shown->setAttributedText(coloured(Color::rgb(0, 0, 220)));
    ImagePtr blue = render::renderView(*shown, 2);
    TextMetrics::forgetKeptLayouts();
    EXPECT_TRUE(blue->pixels() == render::renderView(*shown, 2)->pixels());
}

// Emoji come from a font of fixed-size pictures, scaled to the text's size:
// one sits in a line as tall as the text's, about as wide as a character.
TEST_F(TextRender, AnEmojiIsDrawnAtTheSizeOfTheTextAroundIt) {
    const Font font = Font::system(15);
    EXPECT_EQ(TextMetrics::layout("车🌐", font, 0).size.height, font.lineHeight());
    EXPECT_LT(TextMetrics::width("🌐", font), 15 * 1.5);
    auto line = label("车🌐车", 15, {10, 100, 200, font.lineHeight()});
    line->sizeToFit();
    ImagePtr shot = render::renderWindow(*window, 2);
    EXPECT_GT(countUnlike(*shot, line->frame(), kPage, 60), 20) << "the text shows";
    EXPECT_EQ(countUnlike(*shot, {0, 0, 375, 100 - 2}, kPage, 8), 0) << "nothing above the line";
    EXPECT_EQ(countUnlike(*shot, {0, line->frame().maxY() + 2, 375, 200}, kPage, 8), 0) << "nor below it";
}

// Text standing out of its label into the picture is drawn though the
// label itself lies outside it.
TEST_F(TextRender, TextReachingIntoThePictureFromALabelOutsideItIsDrawn) {
    auto page = std::make_shared<View>(Rect{0, 0, 300, 100});
    page->backgroundColor = Color::white();
    auto above = std::make_shared<Label>(Rect{10, -20, 280, 10});
    above->font = Font::system(60);
    above->setText("参数价格");
    page->addSubview(above);
    ImagePtr shot = render::renderView(*page, 2);
    EXPECT_GT(countUnlike(*shot, {10, 0, 280, 20}, kPage, 60), 20);
}

}  // namespace text_render
}  // namespace kit::testsupport
