/*
 * Returns the Bundle held by the current Environment, so edits persist there.
 */
#include "kit/foundation/Bundle.h"

#include "kit/foundation/Environment.h"

namespace kit {

Bundle& Bundle::main() {
    return Environment::current().get<Bundle>();
}

}  // namespace kit
