#include <gtest/gtest.h>

#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"

namespace kit {
namespace {

TEST(TextMetricsTest, WidthsFollowCharacterClassesAndFontSize) {
    struct Case {
        const char* text;
        double size;
        double width;
    } cases[] = {
        {"", 10, 0},
        {"abc", 10, 16.5},            // letters 0.55
        {"A1", 20, 22},               // digits too
        {"a b", 10, 14},              // space 0.3
        {"汽车", 15, 30},             // CJK full width
        {"，。", 10, 20},             // full-width punctuation
        {"😀", 16, 16},               // emoji (one surrogate pair) full width
        {"👍🏽", 16, 16},              // skin tone modifier adds nothing
        {"a.", 10, 9.5},              // ASCII punctuation 0.4
        {"é", 10, 6},                 // other characters 0.6
        {"车a 1", 10, 10 + 5.5 + 3 + 5.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TextMetrics::width(c.text, Font::system(c.size)), c.width) << c.text;
    }
    EXPECT_DOUBLE_EQ(TextMetrics::width("abc", Font::boldSystem(10)), 16.5);
}

TEST(TextMetricsTest, LineHeightIsCeilingOfSizeTimesOnePointTwo) {
    struct Case {
        double size;
        double height;
    } cases[] = {{10, 12}, {12, 15}, {14, 17}, {15, 18}, {17, 21}, {13, 16}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Font::system(c.size).lineHeight(), c.height) << c.size;
}

TEST(TextMetricsTest, WrapsWordsCharactersAndNewlines) {
    Font f = Font::system(10);
    struct Case {
        const char* text;
        double width;
        TextMetrics::Wrap wrap;
        std::vector<std::string> lines;
    } cases[] = {
        // "hello" is 27.5 wide; the space before "world" is swallowed by the break.
        {"hello world", 40, TextMetrics::Wrap::Word, {"hello", "world"}},
        {"hello world", 40, TextMetrics::Wrap::Character, {"hello w", "orld"}},
        // A word longer than the line is split.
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
        EXPECT_DOUBLE_EQ(layout.size.height, 12.0 * double(c.lines.size())) << c.text;
        EXPECT_LE(layout.size.width, c.width) << c.text;
    }
}

TEST(TextMetricsTest, BoundingSizeHonoursHeightLimitLineSpacingAndMixedFonts) {
    Font f = Font::system(10);
    EXPECT_EQ(TextMetrics::boundingSize("汽车论坛社区", f, {35, 0}), (Size{30, 24}));
    EXPECT_EQ(TextMetrics::boundingSize("汽车论坛社区", f, {35, 20}), (Size{30, 12}));
    EXPECT_EQ(TextMetrics::boundingSize("汽车论坛社区", f, {35, 0}, TextMetrics::Wrap::Word, 5), (Size{30, 29}));

    TextAttributes big;
    big.font = Font::system(20);
    AttributedString s("大", big);
    s.append("ab");
    s.lineSpacing = 4;
    auto size = TextMetrics::boundingSize(s, f, {0, 0});
    EXPECT_DOUBLE_EQ(size.width, 20 + 11);
    EXPECT_DOUBLE_EQ(size.height, 24);  // the larger font decides the line
}

TEST(TextMetricsTest, LabelSizesByItsLinesAndRoundsUp) {
    Label label;
    label.font = Font::system(15);
    label.setText("车友会 abc");
    // One line ignores the width limit: 3*15 + 4.5 + 3*8.25 = 74.25.
    EXPECT_EQ(label.sizeThatFits({20, 0}), (Size{75, 18}));

    label.numberOfLines = 0;
    EXPECT_EQ(label.sizeThatFits({50, 0}), (Size{45, 36}));
    label.numberOfLines = 2;
    label.setText("一二三四五六七八九十");
    EXPECT_EQ(label.sizeThatFits({50, 0}), (Size{45, 36}));
    label.setFrame({0, 0, 50, 36});
    EXPECT_TRUE(label.isTruncated());
    label.setText("一二");
    EXPECT_FALSE(label.isTruncated());
}

}  // namespace
}  // namespace kit
