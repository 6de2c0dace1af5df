#pragma once
// The chat broker and the RTMP server, started once per test program (on
// the main thread, where gtest runs tests) and stopped at its exit, and the
// settings that point the services at them.

#include <memory>
#include <string>

#include "backend/server/LiveServers.h"
#include "kit/services/ChatRoomConnection.h"

namespace kit::testsupport {

// Started on first use; a failure to start fails the calling test.
backend::LiveServers& sharedLiveServers();
// Points "messaging.chat_server" and the live stream settings of the
// current environment at the servers.
void useLiveServers(const backend::LiveServers& servers);
// The messaging service and the servers' broker both take the token for the user.
void issueChatToken(backend::LiveServers& servers, const std::string& token, const std::string& userId);
// A connection (not yet connected) of a user the broker takes.
std::unique_ptr<ChatRoomConnection> chatMember(backend::LiveServers& servers, const std::string& userId,
                                               ChatHandOverLimits limits = {});

}  // namespace kit::testsupport
