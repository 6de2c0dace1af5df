#pragma once
// Collected news articles per user (community function 30, "type" 2): the
// collection handlers hand article requests here.

#include <cstdint>
#include <functional>
#include <optional>

#include "backend/server/Registry.h"

namespace backend {

// op_type 1 lists a page of "pageid", op_type 2 collects "id", op_type 3
// takes away every id of "ids"; nothing for other ops.
std::optional<kit::Value> collectArticles(ServiceCall& call);
// Page `pageId` (from 1, 15 a page) of what `find` gives for `ids` in order,
// leaving out ids it knows nothing of.
kit::Value collectedPage(const kit::Value& ids, std::int64_t pageId,
                         const std::function<std::optional<kit::Value>(std::int64_t)>& find);
// Takes every id that `gone` names (a number or a decimal text) out of `ids`.
void removeNamedIds(kit::Value& ids, const kit::Value& gone);

}  // namespace backend
