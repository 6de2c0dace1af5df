#pragma once
// Collected news articles per user (community function 30, "type" 2): the
// collection handlers hand article requests here.

#include <optional>

#include "backend/server/Registry.h"

namespace backend {

// op_type 2 collects "id", op_type 3 takes away every id of "ids"; nothing
// for other ops (they answer with their fixtures).
std::optional<kit::Value> collectArticles(ServiceCall& call);

}  // namespace backend
