/*
 * Checks that the shipped settings can be moved from their own port to another address. They are
 * read from the default file, given extra entries that only resemble the address, rewritten by
 * pointedAt and compared path by path. A file that cannot be read as settings must give an empty
 * result.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

TEST(StandInSettingsTest, EveryAddressOfTheBackEndFollowsItToItsPort) {
    auto shipped = StandInSettings::read(BackendServer::defaultSettingsFile());
    ASSERT_TRUE(shipped.has_value());
    EXPECT_EQ(StandInSettings::port(*shipped), 18080);

    kit::Value settings = *shipped;
    settings["extra"] = kit::Value{{"same", "127.0.0.1:18080"},
                                   {"query", "http://127.0.0.1:18080?x=1"},
                                   {"list", kit::Value::array({"http://127.0.0.1:18080/a", "127.0.0.1:180801"})},
                                   {"longer_port", "http://127.0.0.1:180801/a"},
                                   {"other_host", "http://10.127.0.1:18080/a"}};
    kit::Value moved = StandInSettings::pointedAt(settings, "127.0.0.1:40123");

    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"backend.host", "127.0.0.1:40123"},
        {"violation.host", "127.0.0.1:40123"},
        {"wechat.api_base", "http://127.0.0.1:40123"},
        {"storage.upload_url", "http://127.0.0.1:40123/storage/upload"},
        {"storage.public_base", "http://127.0.0.1:40123/storage/files/"},
        {"sms.host", "127.0.0.1:8001"},
        {"extra.same", "127.0.0.1:40123"},
        {"extra.query", "http://127.0.0.1:40123?x=1"},
        {"extra.longer_port", "http://127.0.0.1:180801/a"},
        {"extra.other_host", "http://10.127.0.1:18080/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const kit::Value* v = &moved;
        // Follows the dotted path one key at a time: storage.upload_url is the member storage,
        // then upload_url in it. v points into moved, which must outlive it.
        for (const auto& key : kit::text::split(c.path, ".")) v = &(*v)[key];
        EXPECT_EQ(v->stringValue(), c.expected);
    }
    EXPECT_EQ(moved["extra"]["list"].at(0).stringValue(), "http://127.0.0.1:40123/a");
    EXPECT_EQ(moved["extra"]["list"].at(1).stringValue(), "127.0.0.1:180801");
    // Secrets and the rest are untouched.
    EXPECT_EQ(moved["backend"]["services"], settings["backend"]["services"]);
    EXPECT_EQ(moved["storage"]["token"], settings["storage"]["token"]);
}

TEST(StandInSettingsTest, AMissingOrMalformedFileReadsAsNothing) {
    EXPECT_FALSE(StandInSettings::read("/nonexistent/settings.json").has_value());
    EXPECT_FALSE(StandInSettings::read(BackendServer::defaultFixturesDir() + "/QA_platform").has_value());
}

}  // namespace
}  // namespace backend
