#include "kit/foundation/Bundle.h"

namespace kit {

Bundle& Bundle::main() {
    static Bundle b;
    return b;
}

}  // namespace kit
