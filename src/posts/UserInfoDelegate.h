#pragma once
// Told when a person taps someone's avatar or comment: the user id as the
// reply gave it (empty or missing when the row named no one).

#include "kit/foundation/Value.h"

namespace client {

class UserInfoDelegate {
public:
    virtual ~UserInfoDelegate() = default;
    virtual void clickUserHead(const kit::Value& uid) = 0;
};

}  // namespace client
