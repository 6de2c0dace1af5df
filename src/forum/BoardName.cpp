/*
 * Builds a board's display name, adding the suffix only where the name lacks it.
 */
#include "src/forum/BoardName.h"

#include "kit/foundation/Text.h"

namespace client {

std::string boardDisplayName(const std::string& name, bool club) {
    const std::string suffix = club ? "车友会" : "专区";
    return kit::text::endsWith(name, suffix) ? name : name + suffix;
}

}  // namespace client
