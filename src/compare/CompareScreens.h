#pragma once

namespace client {

// Registers the compare list ("compareList") with the router.
void registerCompareScreens();

}  // namespace client
