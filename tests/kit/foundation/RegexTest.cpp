/*
 * Checks matchesWhole, search and findAll against tables of patterns and texts, from short phone
 * numbers to megabyte posts. A pattern that does not compile and a match given up part way come
 * back as false or an empty list, just like an honest mismatch, so those tests also read the log.
 * There the order matters: quiet the log, clear the captured lines, make the calls, then look for
 * the message.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/foundation/Log.h"
#include "kit/foundation/Regex.h"

namespace rx = kit::regex;

TEST(Regex, MobileNumberPattern) {
    // The class [^4,\D] leaves the digits other than 4, since negating \D bars every non-digit. So
    // 150 and 159 pass, while 154 and "15," fail. Three characters of prefix and eight digits make
    // eleven, hence the cases one short and one over.
    const std::string mobile = R"(^((13[0-9])|(15[^4,\D])|(18[0,0-9])|(17[0-9]))\d{8}$)";
    struct Case { const char* text; bool ok; };
    const Case cases[] = {
        {"13812345678", true}, {"15012345678", true}, {"15912345678", true}, {"18012345678", true},
        {"17712345678", true}, {"15412345678", false}, {"15,12345678", false}, {"1381234567", false},
        {"138123456789", false}, {"12812345678", false}, {"1381234567a", false}, {"", false},
        {"１３８１２３４５６７８", false},  // full-width digits are not digits here
        {"手机13812345678", false},
    };
    for (const auto& c : cases) EXPECT_EQ(rx::matchesWhole(mobile, c.text), c.ok) << c.text;
}

TEST(Regex, PossessiveQuantifiersMatchLikeGreedyOnes) {
    struct Case { const char* pattern; const char* text; bool ok; };
    // A possessive quantifier gives nothing back, but here what follows it can never match what it
    // repeats, so giving back would not help and the greedy answer holds. On the 21-character text
    // {4,20}+ takes 20, $ fails before the last one, and no shorter take would reach the end.
    const Case cases[] = {
        {"^[A-Za-z0-9_]{4,20}+$", "abcd", true},
        {"^[A-Za-z0-9_]{4,20}+$", "user_name_2026", true},
        {"^[A-Za-z0-9_]{4,20}+$", "abc", false},
        {"^[A-Za-z0-9_]{4,20}+$", "a23456789012345678901", false},
        {"^[A-Za-z0-9_]{4,20}+$", "用户名abc", false},
        {"^a*+b$", "aaab", true},
        {"^a++b?+$", "aa", true},
        {"^[+]+$", "++", true},          // a "+" in a class is a member, not a quantifier
        {R"(^\d{3}\+\d+$)", "123+45", true},  // an escaped "+" stays
        {"^x{2}+$", "xx", true},
    };
    for (const auto& c : cases) EXPECT_EQ(rx::matchesWhole(c.pattern, c.text), c.ok) << c.pattern << " / " << c.text;
}

TEST(Regex, WorksOnChineseTextByCharacter) {
    EXPECT_TRUE(rx::matchesWhole(R"(^[\u4e00-\u9fa5]{2,4}$)", "王小明"));
    EXPECT_FALSE(rx::matchesWhole(R"(^[\u4e00-\u9fa5]{2,4}$)", "王"));
    EXPECT_FALSE(rx::matchesWhole(R"(^[\u4e00-\u9fa5]{2,4}$)", "Wang"));
    // Nine bytes but three characters: the dot has to step by character for {3} to fit.
    EXPECT_TRUE(rx::matchesWhole("^.{3}$", "车主们"));
    EXPECT_TRUE(rx::search("宝马", "我的车是宝马X5"));
    EXPECT_EQ(rx::findAll(R"(\d+)", "第1页，共23页"), (std::vector<std::string>{"1", "23"}));
    // The class bars "]", so each match ends at the nearest closing bracket. A greedy .+ in its
    // place would run on to the last one and give a single match.
    EXPECT_EQ(rx::findAll(R"(\[[^\]]+\])", "你好[微笑]呀[鼓掌]"), (std::vector<std::string>{"[微笑]", "[鼓掌]"}));
    // Bytes that are not UTF-8 neither crash nor match as letters.
    EXPECT_FALSE(rx::matchesWhole("^[a-z]+$", std::string("ab\xff\xfe", 4)));
}

// Searches all lines captured so far, so a caller clears them first or an older message could
// answer for the new call.
bool loggedContaining(const std::string& part) {
    auto lines = kit::log::captured();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

TEST(Regex, InvalidPatternNeverMatches) {
    kit::log::setQuiet(true);
    for (const char* p : {"(", "[a-", "a{2,1}", "*a", "(?<x)"}) {
        // Cleared once per pattern, so the log check below holds when at least one of the three
        // calls wrote the message.
        kit::log::clearCaptured();
        EXPECT_FALSE(rx::matchesWhole(p, "a")) << p;
        EXPECT_FALSE(rx::search(p, "aaaa")) << p;
        EXPECT_TRUE(rx::findAll(p, "a").empty()) << p;
        EXPECT_TRUE(loggedContaining("regex: the pattern does not compile")) << p;
    }
}

TEST(Regex, MegabyteTextsMatchInOnePass) {
    std::string post;
    for (int i = 0; i < 350000; ++i) post += "路";  // three bytes each
    post += "[微笑] end";
    ASSERT_GT(post.size(), 1000000u);
    struct Case { const char* pattern; bool whole; bool ok; };
    const Case cases[] = {
        {"^.*$", true, true},
        {R"(^[\u4e00-\u9fa5]+\[[^\]]+\] end$)", true, true},
        {R"(^[\u4e00-\u9fa5]+$)", true, false},
        {R"([\u4e00-\u9fa5]+\[)", false, true},
        {R"(\] end$)", false, true},
        {"x", false, false},
    };
    for (const auto& c : cases) {
        bool got = c.whole ? rx::matchesWhole(c.pattern, post) : rx::search(c.pattern, post);
        EXPECT_EQ(got, c.ok) << c.pattern;
    }
    EXPECT_EQ(rx::findAll(R"(\[[^\]]+\])", post), (std::vector<std::string>{"[微笑]"}));
    // 350000 characters hold three runs of 100000; the 50000 left over are too few for a fourth.
    EXPECT_EQ(rx::findAll("路{100000}", post).size(), 3u);
}

TEST(Regex, CatastrophicBacktrackingStopsAtTheLimit) {
    kit::log::setQuiet(true);
    const std::string as(40, 'a');
    std::string words;
    for (int i = 0; i < 2000; ++i) words += "word ";
    struct Case { const char* pattern; std::string text; };
    // Each text ends in something the pattern cannot take, so a backtracking engine tries every
    // way to divide what comes before. For ^(a+)+$ alone, 40 letters split into groups in 2^39
    // ways.
    const Case cases[] = {
        {"^(a+)+$", as + "!"},
        {"^(a|aa)+$", std::string(70, 'a') + "!"},
        {R"(^(\w+\s?)*$)", words + "!"},
        {"^(.*a){20}$", as + "b"},
    };
    for (const auto& c : cases) {
        kit::log::clearCaptured();
        // Without a limit each of these runs for years.
        EXPECT_FALSE(rx::matchesWhole(c.pattern, c.text)) << c.pattern;
        EXPECT_FALSE(rx::search(c.pattern, c.text)) << c.pattern;
        EXPECT_TRUE(rx::findAll(c.pattern, c.text).empty()) << c.pattern;
        EXPECT_TRUE(loggedContaining("regex: the match was abandoned (U_REGEX_TIME_OUT)")) << c.pattern;
    }
}

// An engine that recursed once per repeated character would go 20000 calls deep here.
TEST(Regex, LongTextsDoNotExhaustTheStack) {
    std::string post;
    for (int i = 0; i < 20000; ++i) post += "路";
    post += "[微笑]";
    EXPECT_TRUE(rx::matchesWhole("^.*$", post));
    EXPECT_TRUE(rx::search(R"([\u4e00-\u9fa5]+\[)", post));
    EXPECT_EQ(rx::findAll(R"(\[[^\]]+\])", post), (std::vector<std::string>{"[微笑]"}));
}
