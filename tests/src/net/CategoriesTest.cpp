/*
 * Checks small text helpers by direct calls, with no back end: percent-escaping and its reverse,
 * reading of comma-separated pairs, cutting text into characters, and JSON conversion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/net/JSONCategories.h"
#include "src/net/StringToWords.h"
#include "src/net/URLEncoding.h"

namespace client {
namespace {

TEST(URLEncodingTest, EscapesReservedCharactersAndKeepsLettersAndDigits) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"a&b=c", "a%26b%3Dc"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"车", "%E8%BD%A6"},
    };
    for (const auto& c : cases) EXPECT_EQ(URLEncoding::URLEncodedString(c.in), c.out) << c.in;
}

TEST(URLEncodingTest, DecodesPlusAndEscapes) {
    // A plus decodes to a space, although the encoder writes spaces as %20. The round trip below
    // still holds, because a real plus is encoded as %2B.
    EXPECT_EQ(URLEncoding::URLDecodedString("a+b%20c"), "a b c");
    EXPECT_EQ(URLEncoding::URLDecodedString("%E8%BD%A6%E5%8F%8B"), "车友");
    EXPECT_EQ(URLEncoding::URLDecodedString(URLEncoding::URLEncodedString("x=1&y=车 友")), "x=1&y=车 友");
}

TEST(URLEncodingTest, ReadsCommaSeparatedPairs) {
    EXPECT_EQ(URLEncoding::PareseDic("a=1,b=2"), kit::Value({{"a", "1"}, {"b", "2"}}));
    // When a key repeats, the later value wins.
    EXPECT_EQ(URLEncoding::PareseDic("a=1,a=2"), kit::Value({{"a", "2"}}));
    // A piece without an equals sign is skipped, while "c=" counts as a pair with an empty value.
    EXPECT_EQ(URLEncoding::PareseDic("a=1,broken,c="), kit::Value({{"a", "1"}, {"c", ""}}));
}

TEST(StringToWordsTest, CutsTextIntoCharacters) {
    EXPECT_EQ(StringToWords::words("车友a"), (std::vector<std::string>{"车", "友", "a"}));
    // Cutting goes by character, not by byte: the emoji takes four bytes in UTF-8 and stays whole.
    EXPECT_EQ(StringToWords::words("é😀"), (std::vector<std::string>{"é", "😀"}));
    EXPECT_TRUE(StringToWords::words("").empty());
    // A character cut short at the end keeps what is there.
    EXPECT_EQ(StringToWords::words(std::string("a\xE8\xBD")), (std::vector<std::string>{"a", "\xE8\xBD"}));
}

TEST(JSONCategoriesTest, WritesAndReadsJson) {
    kit::Value v{{"name", "车友"}, {"n", 3}};
    auto text = JSONCategories::JSONString(v);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("车友"), std::string::npos);
    EXPECT_NE(text->find('\n'), std::string::npos) << "pretty-printed";
    EXPECT_EQ(JSONCategories::JSONValue(*text), v);
    auto data = JSONCategories::JSONData(v);
    ASSERT_TRUE(data);
    // Both writers must give the same bytes.
    EXPECT_EQ(std::string(data->begin(), data->end()), *text);

    // Text that does not parse, and raw bytes, which JSON cannot hold, give an empty optional.
    EXPECT_EQ(JSONCategories::JSONValue("{not json"), std::nullopt);
    EXPECT_EQ(JSONCategories::JSONString(kit::Value(kit::Bytes{1, 2})), std::nullopt);
}

}  // namespace
}  // namespace client
