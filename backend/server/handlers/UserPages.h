#pragma once
// A user's page asks for the post count and latest post with QA_platform 24
// op 6 and "atype"; the forum's op 6 handler hands such a request here.

#include <optional>

#include "backend/server/Registry.h"

namespace backend {

// The count and latest post the profile of "pf_uid" carries, or nothing when
// the request has no "atype" or the user has no profile (the forum's own
// posts answer then).
std::optional<kit::Value> profileLatestPost(ServiceCall& call);

}  // namespace backend
