#include <gtest/gtest.h>

#include <cmath>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"

namespace kit {
namespace {

// Text is measured in the font it is drawn in: CJK characters are a full
// em wide, Latin text is proportional, and sizes scale with the font.
TEST(TextMetricsTest, WidthsAreTheDrawnFontsWidths) {
    struct Case {
        const char* text;
        double size;
        double width;
    } cases[] = {
        {"", 10, 0},
        {"汽车", 15, 30},
        {"，。", 10, 20},
        {"车友会论坛", 13, 65},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TextMetrics::width(c.text, Font::system(c.size)), c.width, 1e-6) << c.text;
    }
    for (const char* text : {"abc", "2026款", "Vantrel 车友会", "😀😀"}) {
        const double w10 = TextMetrics::width(text, Font::system(10));
        EXPECT_GT(w10, 0) << text;
        EXPECT_NEAR(TextMetrics::width(text, Font::system(20)), 2 * w10, 0.01) << "unhinted: " << text;
    }
    // Latin letters are narrower than a CJK character, and "i" than "m".
    EXPECT_LT(TextMetrics::width("a", Font::system(10)), 10);
    EXPECT_LT(TextMetrics::width("i", Font::system(10)), TextMetrics::width("m", Font::system(10)));
    // A skin tone modifier joins its emoji: one picture.
    EXPECT_NEAR(TextMetrics::width("👍🏽", Font::system(16)), TextMetrics::width("👍", Font::system(16)), 0.01);
    EXPECT_GE(TextMetrics::width("abc", Font::boldSystem(10)), TextMetrics::width("abc", Font::system(10)));
}

// A line is as tall as the font needs (ascent and descent), in whole points.
TEST(TextMetricsTest, ALineIsAsTallAsItsFontNeeds) {
    for (double size : {10.0, 12.0, 13.0, 14.0, 15.0, 17.0, 20.0}) {
        const double h = Font::system(size).lineHeight();
        EXPECT_EQ(h, std::ceil(h)) << size;
        EXPECT_GE(h, size * 1.4) << size;
        EXPECT_LE(h, size * 1.5 + 1) << size;
    }
    EXPECT_EQ(Font::system(10).lineHeight(), 15);
}

TEST(TextMetricsTest, WrapsWordsCharactersAndNewlines) {
    Font f = Font::system(10);
    const double line = f.lineHeight();
    struct Case {
        const char* text;
        double width;
        TextMetrics::Wrap wrap;
        std::vector<std::string> lines;
    } cases[] = {
        // The space where the line breaks belongs to neither line.
        {"hello world", 40, TextMetrics::Wrap::Word, {"hello", "world"}},
        // A word longer than the line is split, without a hyphen.
        {"abcdefghij", 30, TextMetrics::Wrap::Word, {"abcde", "fghij"}},
        // CJK breaks between any two characters.
        {"汽车论坛社区", 35, TextMetrics::Wrap::Word, {"汽车论", "坛社区"}},
        {"车 car", 25, TextMetrics::Wrap::Word, {"车", "car"}},
        {"a\nb", 100, TextMetrics::Wrap::Word, {"a", "b"}},
        {"a\n", 100, TextMetrics::Wrap::Word, {"a", ""}},
    };
    for (const auto& c : cases) {
        auto layout = TextMetrics::layout(c.text, f, c.width, c.wrap);
        std::vector<std::string> lines;
        for (auto& l : layout.lines) lines.push_back(l.text);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_DOUBLE_EQ(layout.size.height, line * double(c.lines.size())) << c.text;
        EXPECT_LE(layout.size.width, c.width) << c.text;
    }
    // Character wrapping fills each line before it breaks.
    auto chars = TextMetrics::layout("hello world", f, 40, TextMetrics::Wrap::Character);
    ASSERT_EQ(chars.lines.size(), 2u);
    EXPECT_GT(chars.lines[0].text.size(), std::string("hello").size());
}

TEST(TextMetricsTest, BoundingSizeHonoursHeightLimitLineSpacingAndMixedFonts) {
    Font f = Font::system(10);
    const double line = f.lineHeight();
    EXPECT_EQ(TextMetrics::boundingSize("汽车论坛社区", f, {35, 0}), (Size{30, 2 * line}));
    EXPECT_EQ(TextMetrics::boundingSize("汽车论坛社区", f, {35, line + 5}), (Size{30, line}));
    EXPECT_EQ(TextMetrics::boundingSize("汽车论坛社区", f, {35, 0}, TextMetrics::Wrap::Word, 5),
              (Size{30, 2 * line + 5}));

    TextAttributes big;
    big.font = Font::system(20);
    AttributedString s("大", big);
    s.append("ab");
    s.lineSpacing = 4;
    auto size = TextMetrics::boundingSize(s, f, {0, 0});
    EXPECT_NEAR(size.width, 20 + TextMetrics::width("ab", f), 1e-6);
    EXPECT_DOUBLE_EQ(size.height, Font::system(20).lineHeight());  // the larger font decides the line
}

TEST(TextMetricsTest, LabelSizesByItsLinesAndRoundsUp) {
    Label label;
    label.font = Font::system(15);
    label.setText("车友会 abc");
    const double line = label.font.lineHeight();
    // One line ignores the width limit.
    EXPECT_EQ(label.sizeThatFits({20, 0}),
              (Size{std::ceil(TextMetrics::width("车友会 abc", label.font)), line}));

    label.numberOfLines = 0;
    EXPECT_EQ(label.sizeThatFits({50, 0}), (Size{45, 2 * line}));
    label.numberOfLines = 2;
    label.setText("一二三四五六七八九十");
    EXPECT_EQ(label.sizeThatFits({50, 0}), (Size{45, 2 * line}));
    label.setFrame({0, 0, 50, 2 * line});
    EXPECT_TRUE(label.isTruncated());
    label.setText("一二");
    EXPECT_FALSE(label.isTruncated());
}

TEST(TextMetricsTest, ALabelIsCutOnlyWhereItsDrawingLosesText) {
    Label label;
    label.font = Font::system(15);
    label.numberOfLines = 0;
    label.setText("晴川");
    const double wide = std::ceil(TextMetrics::width("晴川", label.font));
    const double line = label.font.lineHeight();
    struct Case {
        const char* what;
        Rect frame;
        int lines;
        bool cut;
    };
    for (const Case& c : {
             // One line always shows whole, even in a box a little lower than the line.
             Case{"a box lower than its one line", {0, 0, wide, line - 1}, 0, false},
             Case{"a box as wide as the text", {0, 0, wide, line}, 1, false},
             Case{"a box narrower than the text, one line", {0, 0, wide - 4, line}, 1, true},
             Case{"a second line the box has no room for", {0, 0, wide - 4, line * 1.5}, 0, true},
             Case{"two lines in a box of two", {0, 0, wide - 4, line * 2}, 0, false},
         }) {
        SCOPED_TRACE(c.what);
        label.numberOfLines = c.lines;
        label.setFrame(c.frame);
        EXPECT_EQ(label.isTruncated(), c.cut);
    }
}

// A line shows when its box holds it down to its baseline: what hangs below
// may reach past the box.  Two lines of 16 points 6 apart fit a box of 50.
TEST(TextMetricsTest, ALineShowsWhenTheBoxHoldsItDownToItsBaseline) {
    Label label;
    label.font = Font::system(16);
    TextAttributes look;
    look.font = label.font;
    const double wide = std::ceil(TextMetrics::width("一二三四五六", label.font));
    struct Case {
        const char* what;
        const char* text;
        double height;
        int lines;
        bool cut;
    };
    for (const Case& c : {
             Case{"two lines in the box of 50", "一二三四五六七八九十", 50, 2, false},
             Case{"two lines, no limit", "一二三四五六七八九十", 50, 0, false},
             Case{"the second baseline below the box", "一二三四五六七八九十", 40, 0, true},
             Case{"a third line below the box", "一二三四五六七八九十一二三四五", 50, 0, true},
             Case{"three lines in a box of three", "一二三四五六七八九十一二三四五", 80, 0, false},
             Case{"a limit of one line", "一二三四五六七八九十", 54, 1, true},
         }) {
        SCOPED_TRACE(c.what);
        AttributedString text(c.text, look);
        text.lineSpacing = 6;
        label.setAttributedText(text);
        label.numberOfLines = c.lines;
        label.setFrame({0, 0, wide, c.height});
        EXPECT_EQ(label.isTruncated(), c.cut);
    }
}

}  // namespace
}  // namespace kit
