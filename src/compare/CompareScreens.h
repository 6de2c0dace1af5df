#pragma once

namespace client {

// Registers the compare list ("compareList") and the comparison table
// ("compareTable") with the router.
void registerCompareScreens();

}  // namespace client
