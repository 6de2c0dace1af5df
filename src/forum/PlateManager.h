#pragma once
// One manager of a board role, as the board details list them.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

struct PlateManager {
    std::string uid;
    std::string nickname;
    std::string iconAddress;

    // Reads "uid", "nickname" and "icon"; a number reads as its digits and
    // anything else that is not text as empty.
    static std::shared_ptr<PlateManager> initWithData(const kit::Value& data);
};

}  // namespace client
