#pragma once
// Asks the server for the board tree: the signed-in user's list of boards
// (a manager's has a fourth group), folded into its groups.  The community
// home, the zones screen and a composer opened before either share it.

#include <functional>

#include "kit/foundation/Value.h"

namespace client {

class BoardTreeRequest {
public:
    // `done` gets the folded tree; an error reply, a root alone or a
    // failed request never reach it.  The caller stores the tree.
    static void fetch(std::function<void(const kit::Value& tree)> done, std::function<void()> failed = {});
};

}  // namespace client
