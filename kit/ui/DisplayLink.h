#pragma once
// A call once per screen refresh (sixty a second on kit's clock), from the
// moment it is made until its owner stops it or lets it go.  The owner may
// stop it from inside the call.

#include <functional>

#include "kit/foundation/Timer.h"

namespace kit {

class DisplayLink {
public:
    static constexpr double kRefreshInterval = 1.0 / 60;

    explicit DisplayLink(std::function<void()> onRefresh);
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    void invalidate() { timer_.invalidate(); }
    bool isRunning() const { return timer_.isValid(); }

private:
    Timer timer_;
};

}  // namespace kit
