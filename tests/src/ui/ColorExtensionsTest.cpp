/*
 * Checks the parsing of hex colour texts, well formed and malformed, and the making of a one-pixel
 * image from a colour.
 */
#include <gtest/gtest.h>

#include "src/ui/ColorExtensions.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class ColorExtensionsTest : public kit::testsupport::FoundationTest {};

// Divides in float before widening, because the colours are compared exactly: 51 / 255 in float
// isn't the same double as 0.2.
double channel(int value) { return static_cast<double>(static_cast<float>(value) / 255.0f); }

TEST_F(ColorExtensionsTest, ReadsTheHexTextsTheScreensPass) {
    struct Case {
        const char* text;
        int r, g, b;
    } cases[] = {
        {"#FF8400", 255, 132, 0},  {"0xff8400", 255, 132, 0}, {"  ff8400\n", 255, 132, 0},
        {"\t#ff8400\r\n", 255, 132, 0}, {"0X#FF8400", 255, 132, 0}, {"#333333", 51, 51, 51},
        {"#e6e6e6", 230, 230, 230}, {"F5F5F5", 245, 245, 245},
    };
    // Outer whitespace, a 0x or 0X prefix and one # may precede the six digits, even together; the
    // alpha argument passes through as 0.5.
    for (const auto& c : cases) {
        kit::Color color = colorWithHexString(c.text, 0.5);
        EXPECT_EQ(color, (kit::Color{channel(c.r), channel(c.g), channel(c.b), 0.5})) << '"' << c.text << '"';
    }
}

TEST_F(ColorExtensionsTest, MalformedTextsGiveTheClearColour) {
    // Wrong digit counts, a second or trailing #, non-hex letters and inner spaces all fail, and
    // the alpha of 1 is then ignored.
    for (const char* text : {"", "#FFF", "#FF84001", "FF84", "0x#FF84", "##FF8400", "#GG8400", "#FF 400", "FF8400#"}) {
        EXPECT_EQ(colorWithHexString(text, 1), kit::Color::clear()) << '"' << text << '"';
    }
}

TEST_F(ColorExtensionsTest, AColourImageIsOnePixelOfThatColour) {
    auto image = imageWithColor(kit::Color::rgb(255, 132, 0));
    ASSERT_EQ(image->pixelWidth(), 1);
    ASSERT_EQ(image->pixelHeight(), 1);
    EXPECT_EQ(image->pixel(0, 0).description(), "#FF8400");
}

}  // namespace
}  // namespace client
