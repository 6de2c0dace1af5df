// Search words in red: the first place the text holds the word in upper
// case, in UTF-16 units, never outside the text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/Color.h"
#include "src/news/SearchHighlight.h"

namespace client {
namespace {

// The red stretches of the text, as "[from,length]" in UTF-16 units.
std::string redStretches(const kit::AttributedString& s) {
    std::string out;
    std::size_t at = 0;
    for (const auto& run : s.runs()) {
        // Measured through AttributedString because the run's text is UTF-8, where size() would
        // count bytes.
        const std::size_t length = kit::AttributedString(run.text).length();
        if (run.attributes.color == kit::Color::red()) out += "[" + std::to_string(at) + "," + std::to_string(length) + "]";
        // Black runs advance the position too, so each red stretch is placed from the start of the
        // whole text.
        at += length;
    }
    return out;
}

TEST(SearchHighlightTest, TheFirstUpperCasePlaceOfEachWordIsRed) {
    const std::string longText = std::string(5000, 'x') + "SUV";
    // Only the word is put in upper case, not the text: "suv" finds "SUV" after five characters,
    // [5,3], but not a lower-case "suv". The emoji takes two UTF-16 units, so the word after it
    // starts at 2. Empty, non-text and overlong words mark nothing.
    const struct {
        const char* name;
        std::string text;
        kit::Value keyword;
        std::string red;
    } cases[] = {
        {"upper-case word in the text", "十万元家用SUV怎么选", kit::Value::array({"suv"}), "[5,3]"},
        {"text in lower case stays black", "suv 之选", kit::Value::array({"suv"}), ""},
        {"first occurrence only", "油耗油耗", kit::Value::array({"油耗"}), "[0,2]"},
        {"two words", "自驾川西318的油耗", kit::Value::array({"自驾", "318"}), "[0,2][4,3]"},
        {"after an emoji", "🚗澜岳", kit::Value::array({"澜岳"}), "[2,2]"},
        {"no keyword", "澜岳", kit::Value(), ""},
        {"keyword not an array", "澜岳", kit::Value("澜岳"), ""},
        {"empty and odd words", "澜岳", kit::Value::array({"", 5, kit::Value()}), ""},
        {"word longer than the text", "澜", kit::Value::array({"澜岳S5"}), ""},
        {"quotes, backslash and plus", "a\"b\\C+d", kit::Value::array({"\\C+"}), "[3,3]"},
        {"thousands of characters", longText, kit::Value::array({"suv"}), "[5000,3]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::AttributedString s = SearchHighlight::text(c.text, c.keyword);
        // Colouring must leave the text itself unchanged, including quotes and backslashes.
        EXPECT_EQ(s.string(), c.text);
        EXPECT_EQ(redStretches(s), c.red);
        // The line spacing is set even where no word matched or no keyword was given.
        EXPECT_EQ(s.lineSpacing, 6);
    }
}

}  // namespace
}  // namespace client
