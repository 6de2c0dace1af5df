/*
 * Runs the callback from a repeating timer scheduled on construction.
 */
#include "kit/ui/DisplayLink.h"

#include <utility>

namespace kit {

DisplayLink::DisplayLink(std::function<void()> onRefresh)
    : timer_(Timer::scheduled(kRefreshInterval, true, std::move(onRefresh))) {}

}  // namespace kit
