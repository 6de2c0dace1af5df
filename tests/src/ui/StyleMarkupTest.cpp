/*
 * Checks the style markup from string to label: tables of inputs pin down the parsed text and
 * segments, the tidied attribute lists, the colours and the names, and the last tests set the
 * result on a label and feed in raw bytes. Bad input is expected to be skipped, kept as text or
 * refused, and some of it leaves a log line. The log capture outlasts a single parse, so the
 * fixture empties it before each test and the markup table before each row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/ui/Label.h"
#include "src/ui/StyleMarkup.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace style_markup_test {

using Attributes = StyleMarkup::Attributes;
using Segment = StyleMarkup::Segment;

class StyleMarkupTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        kit::log::clearCaptured();
    }
    static bool logged(const std::string& text) {
        auto lines = kit::log::captured();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

Attributes colored(kit::Color c) {
    Attributes a;
    a.color = c;
    return a;
}

const char* const kMalformedTag = "style开始标签没有对应的>符号";
const char* const kEmptyProperty = "property is empty";
const char* const kInvalidColor = "Invalid color value";

TEST_F(StyleMarkupTest, ShowsTextAndSpansAsTheMarkupSays) {
    Attributes redAt15;
    redAt15.color = kit::Color::red();
    redAt15.font = kit::Font::system(15);
    Attributes regular12;
    regular12.font = kit::Font::system(12);
    Attributes underline2;
    underline2.underlineStyle = 2;

    struct Case {
        std::string markup;
        std::string shown;
        // Each segment is a piece of the shown text with optional attributes; {} leaves them
        // unset, as for text outside a span. Joined in order, the pieces give shown.
        std::vector<Segment> segments;
        // With nullptr the log is not looked at; it does not mean that the log must be empty.
        const char* log;  // a line that must be logged, or nullptr
    } cases[] = {
        {"Hello <style color=red font=15>World</style>!", "Hello World!",
         {{"Hello ", {}}, {"World", redAt15}, {"!", {}}}, nullptr},
        // A closing tag without an opening one stays in the text.
        {"a</style>b", "a</style>b", {{"a</style>b", {}}}, nullptr},
        // A tag without attributes is no tag.
        {"<style>x</style>", "<style>x</style>", {{"<style>x</style>", {}}}, nullptr},
        {"<STYLE>x</style>", "<STYLE>x</style>", {{"<STYLE>x</style>", {}}}, nullptr},
        // No ">": the rest is shown plain, without "<style".
        {"<style color=blue", " color=blue", {{" color=blue", {}}}, kMalformedTag},
        {"ab<style", "ab", {{"ab", {}}}, kMalformedTag},
        // An out-of-range underline is ignored, the colour is kept.
        {"<style underline=12 color=#F00>x</style>", "x", {{"x", colored(kit::Color::red())}}, nullptr},
        {"<style underline=2>x</style>", "x", {{"x", underline2}}, nullptr},
        // The later font wins, bold or not.
        {"<style boldfont=20 font=12>x</style>", "x", {{"x", regular12}}, nullptr},
        // Spaces around "=" and between items do not matter; names are read in any case.
        {"<style   COLOR = Blue   >x</style>y", "xy", {{"x", colored(kit::Color::blue())}, {"y", {}}}, nullptr},
        // An opening tag is found in any case.
        {"<Style color=0x00FF00>x</style>", "x", {{"x", colored(kit::Color::green())}}, nullptr},
        // Items that cannot be read are skipped; without attributes the span is plain.
        {"<style color>x</style>", "x", {{"x", {}}}, "属性写法不正确：color，将会被过滤掉"},
        {"<style color=>x</style>", "x", {{"x", {}}}, kEmptyProperty},
        {"<style =red>x</style>", "x", {{"x", {}}}, kEmptyProperty},
        {"<style size=3>x</style>", "x", {{"x", {}}}, nullptr},
        {"<style color=chartreuse>x</style>", "x", {{"x", {}}}, nullptr},
        // A bad hex colour gives no colour and a log line.
        {"<style color=#12345>x</style>", "x", {{"x", {}}}, kInvalidColor},
        // A later good colour replaces an earlier one; a bad one does not.
        {"<style color=red color=#00f color=#zz>x</style>", "x", {{"x", colored(kit::Color::blue())}}, kInvalidColor},
        // Text after the span up to the next tag is shown plain.
        {"<style color=red>a</style>b<style color=blue>c</style>", "abc",
         {{"a", colored(kit::Color::red())}, {"b", {}}, {"c", colored(kit::Color::blue())}}, nullptr},
        // Consecutive closing tags: the empty piece between them is skipped.
        {"a</style></style>b", "a</style>b", {{"a</style>b", {}}}, nullptr},
        // A span whose closing tag is missing still takes its style.
        {"x<style color=red>y", "xy", {{"x", {}}, {"y", colored(kit::Color::red())}}, nullptr},
        {"中文<style color=red>红色</style>", "中文红色", {{"中文", {}}, {"红色", colored(kit::Color::red())}}, nullptr},
    };
    for (const auto& c : cases) {
        // Without this a line logged by an earlier row could satisfy a later one that expects the
        // same message.
        kit::log::clearCaptured();
        auto r = StyleMarkup::parse(c.markup);
        ASSERT_TRUE(r.has_value()) << c.markup;
        EXPECT_EQ(r->text, c.shown) << c.markup;
        EXPECT_EQ(r->segments, c.segments) << c.markup;
        if (c.log) {
            EXPECT_TRUE(logged(c.log)) << c.markup << " should log " << c.log;
        }
    }
}

TEST_F(StyleMarkupTest, AttributeListsAreNormalised) {
    // The rows show both ends trimmed, spaces around = dropped and other runs of spaces cut to
    // one, so that a space is left only between items. A doubled = is kept.
    struct Case {
        const char* list;
        const char* normalised;
    } cases[] = {
        {"  color = red   font=15 ", "color=red font=15"},
        {"color=red", "color=red"},
        {"a =  = b", "a==b"},
        {"   ", ""},
        {"", ""},
        {"a b  c", "a b c"},
    };
    for (const auto& c : cases) EXPECT_EQ(StyleMarkup::normaliseAttributes(c.list), c.normalised) << c.list;
}

TEST_F(StyleMarkupTest, ColoursByHexAndName) {
    struct Case {
        // Hex values come as RGB, ARGB, RRGGBB or AARRGGBB after # or 0x, with alpha first. Short
        // digits are doubled: #8F00 has alpha 0x88, which is 136 / 255, and red 0xFF. Extra #
        // signs are dropped, so #f#0#0 reads as f00. Names match in any case, with or without a
        // Color ending.
        const char* value;
        // nullopt stands for a value that is no colour: an empty one, an unknown name, or a digit
        // count other than 3, 4, 6 or 8, such as the 7 of #1234567.
        std::optional<kit::Color> color;
    } cases[] = {
        {"#F00", kit::Color::red()},
        {"#8F00", kit::Color{1, 0, 0, 0x88 / 255.0}},
        {"#00FF00", kit::Color::green()},
        {"#800000FF", kit::Color{0, 0, 1, 0x80 / 255.0}},
        {"0xff0000", kit::Color::red()},
        {"0X00f", kit::Color::blue()},
        {"#f#0#0", kit::Color::red()},
        // A component without hex digits reads as 0; one with leading digits reads them.
        {"#GG0000", kit::Color{0, 0, 0, 1}},
        {"#1Z0000", kit::Color{1 / 255.0, 0, 0, 1}},
        {"red", kit::Color::red()},
        {"RedColor", kit::Color::red()},
        {"lightGray", kit::Color::lightGray()},
        {"darkgraycolor", kit::Color::darkGray()},
        {"clear", kit::Color::clear()},
        {"orange", kit::Color{1, 0.5, 0, 1}},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"pink", std::nullopt},
        {"#12", std::nullopt},
        {"#1234567", std::nullopt},
        {"0x12345", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StyleMarkup::parseColor(c.value), c.color) << c.value;
}

TEST_F(StyleMarkupTest, AnInvalidHexColourIsLoggedWithTheReasonAndNeverThrows) {
    std::optional<kit::Color> c;
    // The assignment sits inside the macro so that the result can be checked afterwards. The
    // digits come without #, and the logged message adds one.
    EXPECT_NO_THROW(c = StyleMarkup::colorWithHexString("12345"));
    EXPECT_FALSE(c.has_value());
    EXPECT_TRUE(logged("Invalid color value: Color value #12345 is invalid.  It should be a hex value of the form "
                       "#RBG, #ARGB, #RRGGBB, or #AARRGGBB"));
}

TEST_F(StyleMarkupTest, AttributeNamesSelectTheirKinds) {
    EXPECT_EQ(StyleMarkup::judgePropertyType("font"), StyleMarkup::Kind::Font);
    EXPECT_EQ(StyleMarkup::judgePropertyType("Color"), StyleMarkup::Kind::Color);
    EXPECT_EQ(StyleMarkup::judgePropertyType("BOLDFONT"), StyleMarkup::Kind::BoldFont);
    EXPECT_EQ(StyleMarkup::judgePropertyType("underline"), StyleMarkup::Kind::Underline);
    EXPECT_EQ(StyleMarkup::judgePropertyType("backgroundColor"), StyleMarkup::Kind::BackgroundColor);
    // The whole name has to match; starting with font is not enough.
    EXPECT_EQ(StyleMarkup::judgePropertyType("fontsize"), StyleMarkup::Kind::None);
}

TEST_F(StyleMarkupTest, FontSizesThatCannotBeShownAreIgnored) {
    // Zero, negative, not a number, too large for a double (1e400), and finite but too large
    // (100000). color=red follows in each markup to show that only the font is dropped and the
    // rest of the tag is still read.
    for (const char* size : {"0", "-3", "abc", "1e400", "nan", "100000"}) {
        auto r = StyleMarkup::parse(std::string("<style font=") + size + " color=red>x</style>");
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->segments, (std::vector<Segment>{{"x", colored(kit::Color::red())}})) << size;
    }
    // A size is read from its leading number, so the trailing letters do not spoil it, unlike abc
    // above, which has none.
    auto r = StyleMarkup::parse("<style boldfont=15.5abc>x</style>");
    ASSERT_TRUE(r.has_value());
    ASSERT_TRUE(r->segments.at(0).attributes.has_value());
    EXPECT_EQ(r->segments[0].attributes->font, kit::Font::boldSystem(15.5));
}

TEST_F(StyleMarkupTest, TheLabelTakesTheStyledTextAndKeepsItsOwnForEmptyOrOversizedMarkup) {
    kit::Label label;
    label.setText("before");
    EXPECT_FALSE(ywn_setAttributedText(label, ""));
    EXPECT_EQ(label.text(), "before");
    // One byte past the limit is refused and the label keeps its text; the last line of the test
    // shows that exactly kMaxBytes is accepted.
    EXPECT_FALSE(ywn_setAttributedText(label, std::string(StyleMarkup::kMaxBytes + 1, 'a')));
    EXPECT_EQ(label.text(), "before");
    EXPECT_TRUE(logged("refused"));

    ASSERT_TRUE(ywn_setAttributedText(label, "Hello <style color=red backgroundcolor=#FF0 underline=1 font=15>World</style>!"));
    EXPECT_EQ(label.text(), "Hello World!");
    const kit::AttributedString& a = label.attributedText();
    EXPECT_EQ(a.attributesAt(0), kit::TextAttributes{});
    // "Hello " takes indexes 0 to 5, World 6 to 10 and the exclamation mark 11, so 0 and 11 check
    // the plain text on both sides of the span.
    kit::TextAttributes world = a.attributesAt(6);
    EXPECT_EQ(world.color, kit::Color::red());
    EXPECT_EQ(world.backgroundColor, (kit::Color{1, 1, 0, 1}));
    EXPECT_EQ(world.font, kit::Font::system(15));
    EXPECT_EQ(world.underline, true);
    EXPECT_EQ(a.attributesAt(11), kit::TextAttributes{});
    EXPECT_TRUE(ywn_setAttributedText(label, std::string(StyleMarkup::kMaxBytes, 'a')));
}

TEST_F(StyleMarkupTest, BytesThatAreNotTextStillParse) {
    // The colour value is the single byte 0xFF, and the span's text is 0xC3, which starts a
    // two-byte UTF-8 character that is never completed, then a zero byte.
    const std::uint8_t bytes[] = {'<', 's', 't', 'y', 'l', 'e', ' ', 'c', 'o', 'l', 'o', 'r', '=', 0xFF,
                                  '>', 0xC3, 0x00, '<', '/', 's', 't', 'y', 'l', 'e', '>'};
    auto r = StyleMarkup::parse(bytes, sizeof bytes);
    ASSERT_TRUE(r.has_value());
    // The length is passed because a plain literal would stop at the zero byte. Both bytes have to
    // come through unchanged, which also shows that parse goes by its length argument.
    EXPECT_EQ(r->text, std::string("\xC3\0", 2));
    EXPECT_FALSE(StyleMarkup::parse(nullptr, 0).has_value());
}

}  // namespace style_markup_test
}  // namespace client
