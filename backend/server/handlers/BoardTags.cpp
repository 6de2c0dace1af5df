// The board tags (community function 24, op_type 11).  "flag" 0 answers the
// board tree of "store/board_tree.json" as the flat pre-order list the
// client folds, with nested-set bounds and a root first; a manager ("role" 1)
// also gets the groups marked "managerOnly".  "flag" 1 answers the hot
// boards of the fixture, each with "focus" 1 when the signed-in caller
// follows it.  The tree and the fixture name boards by id alone: a board's
// name and icon are its own record's (Boards.h); only the groups, which are
// no boards, carry their names in the tree.
#include <cstdint>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/Boards.h"

namespace backend {
namespace {

// Appends the node and its descendants; returns the next free bound.
std::int64_t flattenBoard(Store& store, const kit::Value& node, std::int64_t left, kit::Value& out) {
    const std::size_t at = out.size();
    kit::Value entry = node;
    entry.erase("tags");
    entry.erase("managerOnly");
    if (const auto board = Boards::board(store, node["id"].integerValue())) entry["tag"] = (*board)["tag"];
    out.push(std::move(entry));
    std::int64_t next = left + 1;
    for (const kit::Value& child : node["tags"].arr()) next = flattenBoard(store, child, next, out);
    out.at(at)["tagLeft"] = left;
    out.at(at)["tagRight"] = next;
    return next + 1;
}

kit::Value boardTree(ServiceCall& call, bool manager) {
    kit::Value root{{"tag", "全部"}, {"id", 1}, {"tags", kit::Value::array()}};
    for (const kit::Value& group : call.store.at("board_tree")["groups"].arr()) {
        if (group["managerOnly"].integerValue() == 1 && !manager) continue;
        root["tags"].push(group);
    }
    kit::Value flat = kit::Value::array();
    flattenBoard(call.store, root, 1, flat);
    return flat;
}

kit::Value hotBoards(ServiceCall& call) {
    const std::string uid = AccountTable::signedInUid(call.request);
    kit::Value hot = kit::Value::array();
    if (!call.fixture) return hot;
    for (const kit::Value& board : (*call.fixture)["hotTags"].arr()) {
        const std::int64_t id = board["id"].integerValue();
        const kit::Value card = Boards::userInfo(call.store, uid, id);
        // A board the store does not know is no tile.
        if (card.isNull()) continue;
        hot.push(kit::Value{{"tag", card["tag"]},
                            {"id", id},
                            {"tagIcon", card["tagIcon"]},
                            {"focus", card["followStatus"]}});
    }
    return hot;
}

kit::Value boardTags(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    kit::Value tags = data["flag"].integerValue() == 1 ? hotBoards(call)
                                                       : boardTree(call, data["role"].integerValue() == 1);
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"postTags", std::move(tags)}};
}

const HandlerRegistration boardTagsHandler("QA_platform", 24, 11, boardTags);

}  // namespace
}  // namespace backend
