#pragma once
// A user's profile reply (QA platform, function 4) before the live rooms add
// the anchor's own record and the asker's relation.

#include "backend/server/Registry.h"

namespace backend {

// The store's record of the asked user ("userid"): the fields it keeps, the
// counts of its follows and fans rows and the asker's relation; the
// fixture's record gives only the shape.  A user the store lacks is
// answered "用户不存在" (status 0).
kit::Value userProfileReply(ServiceCall& call);

}  // namespace backend
