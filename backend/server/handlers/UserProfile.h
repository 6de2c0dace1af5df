#pragma once
// A user's profile reply (QA platform, function 4) before the live rooms add
// the anchor's own record and the asker's relation.

#include "backend/server/Registry.h"

namespace backend {

// The fixture's record with what the account table knows of the asked user
// laid over it, so a changed nickname, signature, age, avatar or phone shows
// at the next load, and the boards the user manages.
kit::Value userProfileReply(ServiceCall& call);

}  // namespace backend
