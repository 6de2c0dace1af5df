#include <gtest/gtest.h>

#include "kit/foundation/Regex.h"

namespace rx = kit::regex;

TEST(Regex, MobileNumberPattern) {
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
    EXPECT_TRUE(rx::matchesWhole("^.{3}$", "车主们"));
    EXPECT_TRUE(rx::search("宝马", "我的车是宝马X5"));
    EXPECT_EQ(rx::findAll(R"(\d+)", "第1页，共23页"), (std::vector<std::string>{"1", "23"}));
    EXPECT_EQ(rx::findAll(R"(\[[^\]]+\])", "你好[微笑]呀[鼓掌]"), (std::vector<std::string>{"[微笑]", "[鼓掌]"}));
    // Bytes that are not UTF-8 neither crash nor match as letters.
    EXPECT_FALSE(rx::matchesWhole("^[a-z]+$", std::string("ab\xff\xfe", 4)));
}

TEST(Regex, InvalidPatternNeverMatches) {
    for (const char* p : {"(", "[a-", "a{2,1}", "*a", "(?<x)"}) {
        EXPECT_FALSE(rx::matchesWhole(p, "a")) << p;
        EXPECT_FALSE(rx::search(p, "aaaa")) << p;
        EXPECT_TRUE(rx::findAll(p, "a").empty()) << p;
    }
}

TEST(Regex, LongTextsDoNotExhaustTheStack) {
    std::string post;
    for (int i = 0; i < 20000; ++i) post += "路";
    post += "[微笑]";
    EXPECT_TRUE(rx::matchesWhole("^.*$", post));
    EXPECT_TRUE(rx::search(R"([\u4e00-\u9fa5]+\[)", post));
    EXPECT_EQ(rx::findAll(R"(\[[^\]]+\])", post), (std::vector<std::string>{"[微笑]"}));
}
