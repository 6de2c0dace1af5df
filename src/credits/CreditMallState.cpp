/*
 * Looks the shared state up in the current environment on each call.
 */
#include "src/credits/CreditMallState.h"

#include "kit/foundation/Environment.h"

namespace client {

CreditMallState& CreditMallState::current() { return kit::Environment::current().get<CreditMallState>(); }

}  // namespace client
