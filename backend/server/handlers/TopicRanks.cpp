// A topic's heat ranking (community function 24, op_type 19, "theme_id"),
// seeded from "store/topic_ranks.json": {"ranks": {"<topic id>": [ranked
// users hottest first: "uid", "nickname" (empty once the post is gone),
// "icon", "heat", "pid", "anonymous", "ptpid" (the prize won, 0 none)]}}.
// "postThemeUserRank" starts with the caller's best place (rank 0 when the
// caller is not ranked or is a visitor), then every ranked user with its
// place.  A topic that is not in "store/topics.json" is refused (status 0).
// The entry of a post that is gone names nobody (uid "0", no name or
// picture), whoever wrote it: the store's people are shown by their uids.

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

bool knownTopic(Store& store, std::int64_t id) {
    for (const kit::Value& topic : std::as_const(store.at("topics"))["topics"].arr()) {
        if (topic["id"].integerValue() == id) return true;
    }
    return false;
}

// The caller's own entry when not ranked: the account's name and avatar, no post.
kit::Value unrankedEntry(Store& store, const std::string& uid) {
    const kit::Value account = AccountTable::user(store, uid);
    return kit::Value{{"rank", 0},
                      {"uid", uid},
                      {"nickname", uid.empty() ? "" : account["nickname"].stringValue()},
                      {"icon", uid.empty() ? "" : account["icon"].stringValue()},
                      {"heat", 0},
                      {"pid", 0},
                      {"anonymous", 0},
                      {"ptpid", 0}};
}

kit::Value topicHeatRanking(ServiceCall& call) {
    const std::int64_t id = call.request.data["theme_id"].integerValue();
    if (!knownTopic(call.store, id)) {
        return kit::Value{{"result", kit::Value{{"status", 0}, {"reason", "话题不存在"}}}};
    }
    const std::string caller = AccountTable::signedInUid(call.request);
    const kit::Value& stored = std::as_const(call.store.at("topic_ranks"))["ranks"][std::to_string(id)];
    std::set<std::int64_t> posts;
    for (const kit::Value& post : call.store.read("forum_posts")["posts"].arr()) {
        posts.insert(post["pid"].integerValue());
    }
    kit::Value list = kit::Value::array();
    list.push(kit::Value());
    for (std::size_t i = 0; i < stored.arr().size(); ++i) {
        kit::Value entry = stored.arr()[i];
        entry["rank"] = static_cast<std::int64_t>(i + 1);
        const bool callers = !caller.empty() && entry["uid"].stringValue() == caller;
        if (!posts.count(entry["pid"].integerValue())) {
            entry["uid"] = "0";
            entry["nickname"] = "";
            entry["icon"] = "";
        }
        if (list.arr()[0].isNull() && callers) list.arr()[0] = entry;
        list.push(std::move(entry));
    }
    if (list.arr()[0].isNull()) list.arr()[0] = unrankedEntry(call.store, caller);
    kit::Value reply{{"result", kit::Value{{"status", 1}, {"reason", ""}}}};
    reply["postThemeUserRank"] = std::move(list);
    return reply;
}

const HandlerRegistration topicHeatRankingHandler("QA_platform", 24, 19, topicHeatRanking);

}  // namespace
}  // namespace backend
