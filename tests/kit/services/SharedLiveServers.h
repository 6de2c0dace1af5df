#pragma once
// The chat broker and the RTMP server, started once per test program (on
// the main thread, where gtest runs tests) and stopped at its exit, and the
// settings that point the services at them.

#include <string>

#include "backend/server/LiveServers.h"

namespace kit::testsupport {

// Started on first use; a failure to start fails the calling test.
backend::LiveServers& sharedLiveServers();
// Points "messaging.chat_server" and the live stream settings of the
// current environment at the servers.
void useLiveServers(const backend::LiveServers& servers);

}  // namespace kit::testsupport
