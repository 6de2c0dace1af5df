/*
 * Checks helpers that take UTF-8 strings but measure them in different ways: UTF-16 units,
 * characters or bytes. The sample kMixed has four characters, five units and nine bytes, so a
 * helper that counts in the wrong measure gives a wrong answer. The later tests cover URL coding,
 * which must bring back any byte, and small string helpers, mostly at their edges: empty input,
 * empty search text and long output.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "kit/foundation/Text.h"

namespace tx = kit::text;

// "a", "中", an emoji outside the basic plane (a surrogate pair), "b".
const std::string kMixed = "a中\xF0\x9F\x98\x80" "b";

TEST(Text, Utf16LengthsCountSurrogatePairsAsTwo) {
    struct Case { std::string s; std::size_t units, chars; };
    // The last literal is split before "b" because b is a hex digit and \xff would take it in. The
    // stray byte counts as one unit and one character.
    const Case cases[] = {
        {"", 0, 0}, {"abc", 3, 3}, {"中文", 2, 2}, {kMixed, 5, 4}, {std::string("a\xff" "b"), 3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tx::utf16Length(c.s), c.units) << c.s;
        EXPECT_EQ(tx::characterCount(c.s), c.chars) << c.s;
    }
    EXPECT_EQ(tx::fromUtf16(tx::toUtf16(kMixed)), kMixed);
    EXPECT_EQ(tx::fromCodePoints(U"中\U0001F600"), "中\xF0\x9F\x98\x80");
}

TEST(Text, CutsNeverSplitASurrogatePair) {
    struct Case { std::size_t from, length; std::string expected; };
    // Offsets count units: a is 0, 中 is 1, the pair is 2 and 3, b is 4. Offset 5 is the end of the
    // text and gives an empty string.
    const Case cases[] = {
        {0, 2, "a中"},
        {0, 3, "a中"},                        // the pair would be cut: left out whole
        {0, 4, "a中\xF0\x9F\x98\x80"},
        {0, 99, kMixed},
        {3, 2, "b"},                          // starts inside the pair
        {2, 2, "\xF0\x9F\x98\x80"},
        {5, 3, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tx::utf16Substring(kMixed, c.from, c.length), c.expected) << c.from << "+" << c.length;
    }
    EXPECT_EQ(tx::utf16Prefix("车主社区欢迎你", 4), "车主社区");
    // A cut-short UTF-8 sequence at the end never yields broken bytes.
    EXPECT_EQ(tx::utf16Prefix(std::string("ab\xe4\xb8"), 10), "ab\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Text, CutsToBytesBeforeACharacterThatWouldNotFitWhole) {
    // kMixed is a (1 byte), 中 (3), an emoji (4), b (1).
    const struct {
        std::size_t max;
        std::string expected;
    } cases[] = {
        {0, ""}, {1, "a"}, {2, "a"}, {3, "a"}, {4, "a中"}, {7, "a中"}, {8, "a中\xF0\x9F\x98\x80"}, {9, kMixed}, {99, kMixed},
    };
    // The emoji ends at byte 1 + 3 + 4 = 8, so a limit of 7 still gives the four bytes of "a中".
    for (const auto& c : cases) EXPECT_EQ(tx::bytePrefix(kMixed, c.max), c.expected) << c.max;
}

TEST(Text, FindsALowerCaseWordInAnyCase) {
    constexpr auto npos = std::string_view::npos;
    const struct {
        std::string_view text, word;
        // The expected place counts from the start of the text, not from where the search began:
        // from 1, the second "<script" is found at 8. An empty word is found where the search
        // starts.
        std::size_t from, at;
    } cases[] = {
        {"a <SCRIPT> b", "<script", 0, 2}, {"<Script><script", "<script", 1, 8}, {"AutoLogin/AUTOLOGIN", "autologin/autologin", 0, 0},
        {"x<scrip", "<script", 0, npos},   {"<style", "style", 0, 1},         {"abc", "", 1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(tx::findIgnoringCase(c.text, c.word, c.from), c.at) << c.text << " / " << c.word;
}

TEST(Text, KnowsAnOffsetBetweenTheHalvesOfAPair) {
    // Units of kMixed: a, 中, the pair's two halves, b.
    const bool between[] = {false, false, false, true, false, false, false};
    // Seven entries for five units: 5 is the end of the text and 6 lies past it, and both answer
    // false.
    for (std::size_t k = 0; k < std::size(between); ++k) {
        EXPECT_EQ(tx::splitsPair(kMixed, k), between[k]) << k;
    }
}

TEST(Text, UrlEncodingRoundTrips) {
    EXPECT_EQ(tx::urlEncode("a b&c=d/中~-._"), "a%20b%26c%3Dd%2F%E4%B8%AD~-._");
    // A "+" stays a "+" and is not read as a space, which matches the encoder writing a space as
    // %20.
    EXPECT_EQ(tx::urlDecode("a%20b%26c%3Dd%2F%E4%B8%AD~+"), "a b&c=d/中~+");
    EXPECT_EQ(tx::urlDecode("100%"), "100%");
    // An escape with bad digits or cut short is passed through as it stands.
    EXPECT_EQ(tx::urlDecode("%zz%4"), "%zz%4");
    // Starts with a zero byte, so the round trip fails if either side stops at a terminator.
    const std::string all = [] { std::string s; for (int i = 0; i < 256; ++i) s += char(i); return s; }();
    EXPECT_EQ(tx::urlDecode(tx::urlEncode(all)), all);
}

TEST(Text, SmallStringHelpers) {
    EXPECT_EQ(tx::trim(" \t 车 主\r\n"), "车 主");
    EXPECT_EQ(tx::trim("   "), "");
    EXPECT_EQ(tx::split("a,b,,c", ","), (std::vector<std::string>{"a", "b", "", "c"}));
    // Empty pieces are kept, so even an empty text gives one piece.
    EXPECT_EQ(tx::split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(tx::split("1||2", "||"), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(tx::startsWith("http://x", "http://"));
    EXPECT_FALSE(tx::startsWith("ht", "http"));
    EXPECT_TRUE(tx::endsWith("a.png", ".png"));
    EXPECT_FALSE(tx::endsWith("g", ".png"));
    // Text just put in is not searched again, or this replacement would never end.
    EXPECT_EQ(tx::replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(tx::replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(tx::toLower("AbC中"), "abc中");
    EXPECT_EQ(tx::toUpper("AbC中"), "ABC中");
    EXPECT_EQ(tx::format("%d分钟前", 5), "5分钟前");
    EXPECT_EQ(tx::format("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}
