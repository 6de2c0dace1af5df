// The stand-in's rules for a nickname or signature a user sets: reserved
// names however they are hidden, characters that draw nothing or turn the
// text, and the lengths the client cuts at.

#include <gtest/gtest.h>

#include <string>

#include "backend/server/handlers/ProfileUpdate.h"

namespace backend {
namespace {

TEST(ProfileUpdateRules, Nicknames) {
    struct Row {
        std::string nickname;
        const char* fault;  // nullptr: accepted
    };
    const Row rows[] = {
        {"山路慢行", nullptr},
        {"山路 慢行", nullptr},
        {"🚗车友😀", nullptr},
        {"一二三四五六七八九十壹贰", nullptr},
        {"一二三四五六七八九十壹贰叁", "昵称不能超过12个字"},
        {"  ", "昵称不能为空"},
        {"T o r v a n e", "该昵称为保留名称，请换一个"},
        {"粉丝石伯", "该昵称为保留名称，请换一个"},
        {"Tor\u200Bvane", "该昵称为保留名称，请换一个"},
        {"\u202Eenavrot", "昵称含有不支持的字符（U+202E）"},
        {"a\nb", "昵称含有不支持的字符（U+000A）"},
        {"a\r\nb", "昵称含有不支持的字符（U+000D）"},
        {std::string("a") + '\0' + "b", "昵称含有不支持的字符（U+0000）"},
        {"\x1b[31m红", "昵称含有不支持的字符（U+001B）"},
        {"\u009B31m红", "昵称含有不支持的字符（U+009B）"},
        // A tab from a paste is a space in a one-line name.
        {"山路\t慢行", nullptr},
    };
    for (const Row& row : rows) {
        std::string nickname = row.nickname;
        auto fault = ProfileUpdate::nicknameFault(nickname);
        EXPECT_EQ(fault.value_or("accepted"), row.fault ? row.fault : "accepted") << row.nickname;
    }
    std::string pasted = "山路\t慢行";
    EXPECT_FALSE(ProfileUpdate::nicknameFault(pasted));
    EXPECT_EQ(pasted, "山路 慢行");
    EXPECT_TRUE(ProfileUpdate::holdsReservedName("Tor\u200Bva ne"));
}

TEST(ProfileUpdateRules, Signatures) {
    struct Row {
        std::string signature;
        const char* fault;  // nullptr: accepted
        std::string kept;
    };
    const Row rows[] = {
        {"", nullptr, ""},
        {"第一行\n第二行", nullptr, "第一行\n第二行"},
        {"第一行\r\n第二行", nullptr, "第一行\n第二行"},
        {"a\tb", nullptr, "a\tb"},
        {std::string(60, 'a'), nullptr, std::string(60, 'a')},
        // Counted once its line ends are one character each.
        {std::string(29, 'a') + "\r\n" + std::string(30, 'b'), nullptr, std::string(29, 'a') + "\n" + std::string(30, 'b')},
        {std::string(61, 'a'), "签名不能超过60个字", ""},
        {std::string("a") + '\0', "签名含有不支持的字符（U+0000）", ""},
        {"\x1b]0;x\x07", "签名含有不支持的字符（U+001B）", ""},
    };
    for (const Row& row : rows) {
        std::string signature = row.signature;
        auto fault = ProfileUpdate::signatureFault(signature);
        EXPECT_EQ(fault.value_or("accepted"), row.fault ? row.fault : "accepted") << row.signature;
        if (!row.fault) {
            EXPECT_EQ(signature, row.kept);
        }
    }
}

}  // namespace
}  // namespace backend
