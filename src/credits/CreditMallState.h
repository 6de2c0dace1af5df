#pragma once
// What all mall pages share for the life of the process (one per
// environment): the navigation stack of the first mall page, the presented
// flag, the plain user agent, and the numbers that tell the mall's web views
// apart in notifications.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/NavigationController.h"

namespace client {

struct CreditMallState {
    // Weak: the stack holds the pages, so holding it back would keep them
    // alive for ever once it is thrown away.  Empty while no mall page is on it.
    std::weak_ptr<kit::NavigationController> stack;
    // Set by a page made to be presented; never cleared.
    bool presented = false;
    // The web views' agent without the mall's suffix, read once.
    std::optional<std::string> plainUserAgent;
    std::int64_t lastWebViewId = 0;

    static CreditMallState& current();
};

}  // namespace client
