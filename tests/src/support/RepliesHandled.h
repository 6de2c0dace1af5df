#pragma once
// Until the client has no request in flight (but the `held` ones the back
// end holds) and no work pending on the background pool: every other reply,
// however late, has been handled and what it handed back to the loop has
// run.  A test that checks that something did NOT happen after a reply
// waits for this instead of for a while of real time, so a slow machine
// cannot end the wait before the reply lands.

#include <algorithm>
#include <cstddef>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"

namespace client::testsupport {

inline bool repliesHandled(std::size_t held = 0, double seconds = kit::testing::kRealWait) {
    auto& loop = kit::RunLoop::main();
    auto idle = [held] { return kit::HttpClient::inFlight() == held && !kit::dispatch::backgroundBusy(); };
    const double deadline = kit::Clock::realSeconds() + seconds;
    // The work a reply hands back may send another request: idle is when none follows.
    do {
        if (!loop.runUntil(idle, std::max(0.0, deadline - kit::Clock::realSeconds()))) return false;
        // What is due now: posted work and zero-delay timers.
        if (kit::Clock::isManual()) {
            loop.advance(0);
        } else {
            loop.runOnce(0);
        }
    } while (!idle());
    return true;
}

}  // namespace client::testsupport
