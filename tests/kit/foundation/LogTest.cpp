/*
 * Checks the two ways a secret is kept out of the log: redacted() hides dictionary values by the
 * name of their key, and line() blanks any text registered before. Loading settings joins the two,
 * since values under secret key names are registered and then vanish from later lines. The tests
 * read the result back through captured(), a store shared by the whole process and bounded in
 * bytes, so the order of registering, logging and reading matters.
 */
#include <gtest/gtest.h>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "tests/support/FoundationFixture.h"

namespace lg = kit::log;
using kit::Value;

class LogTest : public kit::testsupport::FoundationTest {};

TEST_F(LogTest, SecretDictionaryValuesAreRedactedAtAnyDepth) {
    // A secret key hides whatever is under it, containers too: "userToken" holds a dictionary, and
    // its "x = 1" must not show.
    Value request{
        {"uid", 12},
        {"nickname", "小王"},
        {"password", "hunter2"},
        {"data", Value{{"Mobile", "13812345678"}, {"city", "上海"}, {"userToken", Value{{"x", 1}}}}},
        {"list", Value::array({Value{{"pkey", "abc"}, {"sign", "f00d"}}, "plain"})},
        {"phead", Value{{"coordinates", "114.060000#22.540000"}, {"uid", "10086"}}},
        {"user_info", Value{{"latitude", 22.5431}, {"longitude", 114.0579}, {"birthday", "1990-05-20"},
                            {"age", 36}, {"address", "深圳市南山区科技园"}, {"title", "川西自驾"}}},
    };
    std::string text = lg::redacted(request);
    // Each secret is searched for in the whole text, so a value added to the request must not
    // contain one by chance: a visible 1365 would trip the "36" of the age.
    for (const char* secret : {"hunter2", "13812345678", "abc", "f00d", "x = 1", "小王", "114.06", "22.54",
                               "1990-05-20", "36", "科技园"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
    }
    for (const char* kept : {"上海", "plain", "uid = 12", "川西自驾"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " missing from " << text;
    }
    EXPECT_NE(text.find("password = <redacted>"), std::string::npos) << text;
}

// Some names match as part of a longer key, as in "newPwd" or "access_token". Short ones must not:
// "page", "message" and "storage" contain "age", and "plate" contains "lat", yet all four stay
// readable.
TEST_F(LogTest, SecretKeyNamesIgnoreCase) {
    struct Case { const char* key; bool secret; };
    const Case cases[] = {
        {"password", true}, {"newPwd", true}, {"PASSWD", true}, {"access_token", true}, {"salt", true},
        {"sign", true}, {"pkey", true}, {"appSecret", true}, {"apiKey", true}, {"phone", true},
        {"mobile", true}, {"imei", true}, {"IMSI", true}, {"pushcid", true}, {"coordinates", true},
        {"latitude", true}, {"Longitude", true}, {"lat", true}, {"lng", true}, {"birthDay", true}, {"age", true},
        {"address", true}, {"nickname", true}, {"realName", true}, {"uid", false}, {"content", false},
        {"op_type", false}, {"page", false}, {"plate", false}, {"message", false}, {"storage", false},
    };
    for (const auto& c : cases) EXPECT_EQ(lg::isSecretKey(c.key), c.secret) << c.key;
}

TEST_F(LogTest, LinesAreCapturedWithRegisteredSecretsBlanked) {
    lg::registerSecret("s3cr3t-salt-value");
    lg::line("signing with s3cr3t-salt-value now");
    lg::printf("%s=%d", "count", 3);
    // Compares the complete capture, so it must be empty when the test begins.
    EXPECT_EQ(lg::captured(), (std::vector<std::string>{"signing with <redacted> now", "count=3"}));
    lg::clearCaptured();
    EXPECT_TRUE(lg::captured().empty());
}

// The capture keeps four megabytes of the latest lines at most.
TEST_F(LogTest, TheCaptureKeepsTheLatestLinesWithinItsBytes) {
    constexpr std::size_t kCaptureBytes = std::size_t(4) << 20;
    const std::string long100k(100 * 1024, 'x');
    for (int i = 0; i < 100; ++i) lg::line(std::to_string(i) + " " + long100k);
    auto kept = lg::captured();
    std::size_t bytes = 0;
    for (const auto& l : kept) bytes += l.size();
    EXPECT_LE(bytes, kCaptureBytes);
    // One more line would not have fitted; the 10 leaves room for the number and the space in
    // front of the letters.
    EXPECT_GT(bytes + long100k.size() + 10, kCaptureBytes) << "as many as fit";
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().substr(0, 3), "99 ");
    EXPECT_EQ(kept.front().substr(0, kept.front().find(' ')), std::to_string(100 - kept.size())) << "the latest, in order";

    // A line longer than the capture holds is kept alone, cut between characters.
    std::string wide;
    // Three bytes a character, so this comes to about twice the capture's size.
    for (std::size_t i = 0; i < 2 * kCaptureBytes / 3; ++i) wide += "车";
    lg::line(wide);
    kept = lg::captured();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_LE(kept[0].size(), kCaptureBytes);
    // The limit is not a multiple of three: 1,398,101 characters fill 4,194,303 bytes, and the one
    // byte left over must stay unused rather than hold a piece of a character.
    EXPECT_GT(kept[0].size() + 3, kCaptureBytes);
    EXPECT_EQ(kept[0], wide.substr(0, kept[0].size()));
    EXPECT_EQ(kept[0].size() % 3, 0u);
}

TEST_F(LogTest, SettingsReadByDottedPathAndRegisterTheirSecrets) {
    const std::string path = kit::Sandbox::documentPath("settings.json");
    ASSERT_TRUE(kit::file::writeAtomically(path, R"({
        "backend": {"host": "127.0.0.1", "port": 8080,
                    "services": {"cardata": {"salt": "made-up-salt-1", "pkey": "made-up-pkey-1"}}},
        "wechat": {"appId": "wx-demo", "appSecret": "made-up-wechat-secret"}
    })"));
    ASSERT_TRUE(kit::Settings::load(path));
    EXPECT_EQ(kit::Settings::string("backend.host"), "127.0.0.1");
    EXPECT_EQ(kit::Settings::get("backend.port").intValue(), 8080);
    EXPECT_EQ(kit::Settings::string("backend.services.cardata.salt"), "made-up-salt-1");
    // A path that breaks off halfway gives null, not an error.
    EXPECT_TRUE(kit::Settings::get("backend.missing.deeper").isNull());

    lg::line("made-up-salt-1 made-up-pkey-1 made-up-wechat-secret wx-demo 127.0.0.1");
    // Only the values under "salt", "pkey" and "appSecret" were registered; the host and "appId"
    // stay readable.
    EXPECT_EQ(lg::captured().back(), "<redacted> <redacted> <redacted> wx-demo 127.0.0.1");

    EXPECT_FALSE(kit::Settings::load(home() + "/missing.json"));
    // A failed load does not leave the earlier settings in force.
    EXPECT_TRUE(kit::Settings::all().empty());
}
