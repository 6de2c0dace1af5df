/*
 * Checks that request headers take the user, position, push id and version from stored data once
 * the session host is installed. The test fills the sandbox files and user defaults first, asks
 * the transport without a host, then installs one and asks again. The installed host is shared
 * state behind CommonUtils and TransportHost::current().
 */
#include <gtest/gtest.h>

#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "src/net/CommonUtils.h"
#include "src/session/SessionTransportHost.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class SessionTransportHostTest : public kit::testsupport::FoundationTest {
protected:
    // The host outlives a single test, so it is taken out before the base fixture cleans up; later
    // tests would otherwise still see it.
    void TearDown() override {
        TransportHost::install(nullptr);
        FoundationTest::TearDown();
    }
};

TEST_F(SessionTransportHostTest, RequestsReadTheUserRecordAndStoredConfigurationOnceInstalled) {
    ASSERT_TRUE(kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"),
                                      kit::Value{{"uid", "10200"}, {"sex", 1}, {"latitude", 23.5}, {"longitude", 113.25}}));
    ASSERT_TRUE(kit::plist::writeFile(kit::Sandbox::documentPath("commonConfig.plist"), kit::Value{{"Version", "3.2"}}));
    kit::UserDefaults::standard().set("channelid", kit::Value("push-7"));

    // Not installed: the transport knows nobody.
    EXPECT_TRUE(CommonUtils::checkLogin());
    EXPECT_EQ(CommonUtils::createPostDefaultHeaderParams()["uid"], kit::Value("visit"));

    SessionTransportHost::install();
    // The answer reads the other way round from the name: true without a user, false with one.
    EXPECT_FALSE(CommonUtils::checkLogin());
    const kit::Value header = CommonUtils::createPostDefaultHeaderParams();
    EXPECT_EQ(header["uid"], kit::Value("10200"));
    // Longitude comes before latitude, each with six decimals, so 113.25 and 23.5 give
    // "113.250000#23.500000".
    EXPECT_EQ(header["coordinates"], kit::Value("113.250000#23.500000"));
    EXPECT_EQ(header["pushcid"], kit::Value("push-7"));
    EXPECT_EQ(header["cversionname"], kit::Value("3.2"));
    EXPECT_EQ(TransportHost::current().sex(), "男");
}

}  // namespace
}  // namespace client
