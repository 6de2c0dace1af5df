/*
 * Gives tests one chat broker and RTMP server to share, and the settings and tokens to use them. A
 * test fetches the servers, points its settings at them, then grants users access. The servers
 * outlive a test, while the settings have to be pointed at them again in each new environment.
 */
#include "tests/kit/services/SharedLiveServers.h"

#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/Settings.h"
#include "kit/foundation/Value.h"
#include "kit/services/MessagingClient.h"

namespace kit::testsupport {

backend::LiveServers& sharedLiveServers() {
    static std::unique_ptr<backend::LiveServers> servers;
    if (!servers) {
        servers = std::make_unique<backend::LiveServers>();
        // Reports without ending the test, and the reference is returned even so.
        if (!servers->start()) ADD_FAILURE() << servers->error();
    }
    return *servers;
}

void useLiveServers(const backend::LiveServers& servers) {
    // Changes a copy of all settings, so the values not named here stay as they were.
    Value all = Settings::all();
    all["messaging"]["chat_server"] = "127.0.0.1:" + std::to_string(servers.brokerPort());
    all["live"]["push_base"] = servers.rtmpBase();
    all["live"]["pull_base"] = servers.rtmpBase();
    Settings::set(all);
}

void issueChatToken(backend::LiveServers& servers, const std::string& token, const std::string& userId) {
    EXPECT_TRUE(servers.grantChat(userId, token)) << userId;
    MessagingClient::shared().issueToken(token, userId);
}

std::unique_ptr<ChatRoomConnection> chatMember(backend::LiveServers& servers, const std::string& userId,
                                               ChatHandOverLimits limits) {
    // The token follows from the user, so "10086" gets "tok-10086". It is granted at the broker
    // alone, unlike in issueChatToken.
    const std::string token = "tok-" + userId;
    EXPECT_TRUE(servers.grantChat(userId, token)) << userId;
    return std::make_unique<ChatRoomConnection>("127.0.0.1", servers.brokerPort(), userId, token, limits);
}

}  // namespace kit::testsupport
