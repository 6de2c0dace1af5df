// The boards the caller follows (community function 24, op_type 14), in the
// order followed, from the follow state the board pages change (op_type 10):
// "postUserTags" [{"id", "tag", "tagIcon"}].  A visitor follows nothing.

#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Boards.h"

namespace backend {
namespace {

kit::Value followedBoards(ServiceCall& call) {
    const std::string uid = AccountTable::signedInUid(call.request);
    kit::Value list = kit::Value::array();
    for (std::int64_t id : Boards::followed(call.store, uid)) {
        const kit::Value card = Boards::userInfo(call.store, uid, id);
        // A followed board the store no longer knows is left out.
        if (card.isNull()) continue;
        list.push(kit::Value{{"id", id}, {"tag", card["tag"]}, {"tagIcon", card["tagIcon"]}});
    }
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"postUserTags", std::move(list)}};
}

const HandlerRegistration followedBoardsHandler("QA_platform", 24, 14, followedBoards);

}  // namespace
}  // namespace backend
