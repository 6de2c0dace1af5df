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
        {"\u202Eenavrot", "昵称含有不支持的字符"},
        {"a\nb", "昵称含有不支持的字符"},
        {std::string("a") + '\0' + "b", "昵称含有不支持的字符"},
        {"\x1b[31m红", "昵称含有不支持的字符"},
    };
    for (const Row& row : rows) {
        auto fault = ProfileUpdate::nicknameFault(row.nickname);
        EXPECT_EQ(fault.value_or("accepted"), row.fault ? row.fault : "accepted") << row.nickname;
    }
    EXPECT_TRUE(ProfileUpdate::holdsReservedName("Tor\u200Bva ne"));
}

TEST(ProfileUpdateRules, Signatures) {
    EXPECT_FALSE(ProfileUpdate::signatureFault(""));
    EXPECT_FALSE(ProfileUpdate::signatureFault("第一行\n第二行"));
    EXPECT_FALSE(ProfileUpdate::signatureFault(std::string(60, 'a')));
    EXPECT_EQ(ProfileUpdate::signatureFault(std::string(61, 'a')).value_or(""), "签名不能超过60个字");
    EXPECT_EQ(ProfileUpdate::signatureFault("a\tb").value_or(""), "签名含有不支持的字符");
    EXPECT_EQ(ProfileUpdate::signatureFault(std::string("a") + '\0').value_or(""), "签名含有不支持的字符");
    EXPECT_EQ(ProfileUpdate::signatureFault("\x1b]0;x\x07").value_or(""), "签名含有不支持的字符");
}

}  // namespace
}  // namespace backend
