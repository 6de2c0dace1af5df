// A post's floors (community function 24, op_type 2), 15 a page from
// "pageid" 1, kept for the run in the store under "post_floors" (seeded from
// "store/post_floors.json"): {"posts": {"<pid>": {"floors": [...], "hot":
// [...], "anonymousFollow": 0 or 1}}, "deleted": [pids]}.  "flag" 1 adds the
// post itself ("postDetail", from the forum's posts).  A deleted or unknown
// post is answered without "postFollowDetails"; the fixture's post answers
// with the fixture.  Clip paths on this server
// are answered with its address, as the post lists do.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "backend/server/Registry.h"

namespace backend {
namespace {

constexpr std::int64_t kFloorsPerPage = 15;

void addressClip(kit::Value& row, const std::string& hostAndPort) {
    const kit::Value& clip = std::as_const(row)["voice"];
    if (clip.isString() && !clip.str().empty() && clip.str()[0] == '/') row["voice"] = "http://" + hostAndPort + clip.str();
}

// A post of the lists, or a board's notice post (the boards list those too).
const kit::Value* findPost(Store& store, std::int64_t pid) {
    const kit::Value& doc = std::as_const(store.at("forum_posts"));
    for (const kit::Value& post : doc["posts"].arr()) {
        if (post["id"].integerValue() == pid) return &post;
    }
    for (const auto& [board, notice] : doc["notices"].dict_()) {
        if (notice["id"].integerValue() == pid) return &notice;
    }
    return nullptr;
}

bool isDeleted(const kit::Value& doc, std::int64_t pid) {
    for (const kit::Value& id : doc["deleted"].arr()) {
        if (id.integerValue() == pid) return true;
    }
    return false;
}

kit::Value floorPage(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::int64_t pid = data["pid"].integerValue();
    const std::int64_t page = std::max<std::int64_t>(1, data["pageid"].integerValue());
    kit::Value& doc = call.store.at("post_floors");
    const kit::Value* post = findPost(call.store, pid);
    // The fixture's own post answers for itself.
    if (!post && call.fixture && (*call.fixture)["postDetail"]["id"].integerValue() == pid) return *call.fixture;
    if (!post || isDeleted(doc, pid)) {
        return {{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", "帖子不存在"}};
    }
    const kit::Value& entry = std::as_const(doc)["posts"][std::to_string(pid)];
    const kit::Array empty;
    const kit::Array& floors = entry["floors"].isArray() ? entry["floors"].arr() : empty;
    kit::Value shown = kit::Value::array();
    const std::int64_t first = (page - 1) * kFloorsPerPage;
    for (std::int64_t i = first; i < first + kFloorsPerPage && i < std::int64_t(floors.size()); ++i) {
        kit::Value row = floors[std::size_t(i)];
        addressClip(row, call.hostAndPort);
        shown.push(std::move(row));
    }
    kit::Value hot = kit::Value::array();
    for (const kit::Value& h : entry["hot"].arr()) {
        kit::Value row = h;
        addressClip(row, call.hostAndPort);
        hot.push(std::move(row));
    }
    kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}},
                     {"status", 1},
                     {"follow_count", std::int64_t(floors.size())},
                     {"anonymousFollow", entry.has("anonymousFollow") ? entry["anonymousFollow"].integerValue() : 1},
                     {"postFollowDetails", std::move(shown)},
                     {"hotPostFollowDetails", std::move(hot)}};
    if (data["flag"].integerValue() == 1) {
        kit::Value detail = *post;
        addressClip(detail, call.hostAndPort);
        reply["postDetail"] = std::move(detail);
    }
    return reply;
}

const HandlerRegistration postFloors("QA_platform", 24, 2, floorPage);

}  // namespace
}  // namespace backend
