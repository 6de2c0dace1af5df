#pragma once

namespace client {

// Registers the compare list ("compareList"), the comparison table
// ("compareTable"), the landed cost and price inquiry ("landedCost",
// "priceInquiry") and the violation page ("violation") with the router.
void registerCompareScreens();

}  // namespace client
