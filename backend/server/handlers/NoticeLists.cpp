// The signed-in user's notice lists, paged 20 at a time from "pageid" 1:
// replies to the user's posts and floors (community function 24, op_type 9),
// the user's own replies (op_type 8), each "postFollowTipDetail", and the
// system notices (op_type 16, "sysNotice").  Each person's lists are their
// own.  The two reply lists are read from the posts' floors ("post_floors"),
// newest first, so every row names a floor that is there, with its text and
// writer, and a reply is a notice from the moment it is kept: a floor that
// quotes one of the user's floors, or quotes nothing on one of the user's
// posts, written by someone else, is a reply to the user; every floor the
// user wrote is one of theirs.  A post that is gone takes its floors' rows
// with it.  The system notices are kept in the store's "notice_lists"
// ({"system": {"<uid>": rows}}); a person it does not list has none.  A
// visitor is refused.  A quoted clip ("q_voice", a path on this server) is
// answered with this server's address.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

constexpr std::int64_t kNoticePageSize = 20;

kit::Value withQuotedClipAddress(kit::Value row, const std::string& hostAndPort) {
    const kit::Value& clip = std::as_const(row)["q_voice"];
    if (clip.isString() && !clip.str().empty() && clip.str()[0] == '/') {
        row["q_voice"] = "http://" + hostAndPort + clip.str();
    }
    return row;
}

kit::Value noticePage(ServiceCall& call, const char* listKey,
                      const std::function<std::vector<kit::Value>(Store&, const std::string&)>& rowsOf) {
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const std::int64_t pageId = std::clamp<std::int64_t>(call.request.data["pageid"].integerValue(), 1, INT32_MAX);
    const std::vector<kit::Value> rows = rowsOf(call.store, uid);
    kit::Value page = kit::Value::array();
    const std::int64_t first = (pageId - 1) * kNoticePageSize;
    for (std::int64_t i = first; i < first + kNoticePageSize && i < std::int64_t(rows.size()); ++i) {
        page.push(withQuotedClipAddress(rows[std::size_t(i)], call.hostAndPort));
    }
    kit::Value reply = AccountTable::reply(1, "");
    reply[listKey] = std::move(page);
    return reply;
}

std::vector<kit::Value> systemNotices(Store& store, const std::string& uid) {
    const kit::Value& rows = store.read("notice_lists")["system"][uid];
    return rows.isArray() ? rows.arr() : std::vector<kit::Value>{};
}

// A floor as a notice row: the post it is on, the floor, and the floor it quotes.
kit::Value floorRow(const kit::Value& post, const kit::Value& thread, const kit::Value& floor, const std::string& uid) {
    const kit::Value& quotedImages = floor["qPostFollowImages"];
    return kit::Value{
        {"pid", post["id"]},
        {"p_topic", post["topic"]},
        {"p_content", post["content"]},
        {"p_nickname", post["nickname"]},
        {"p_uid", post["uid"]},
        {"type", post["uid"].stringValue() == uid ? 2 : 1},
        {"p_anonymous_follow", thread.has("anonymousFollow") ? thread["anonymousFollow"].integerValue() : 1},
        {"index", floor["index"]},
        {"pf_uid", floor["uid"]},
        {"pf_nickname", floor["nickname"]},
        {"pf_icon", floor["icon"]},
        {"pf_car_type", floor["car_type"].stringValue()},
        {"pf_content", floor["content"].stringValue()},
        {"favourites", floor["favourites"].integerValue()},
        {"titleIcon", floor["titleIcon"].stringValue()},
        {"title", floor["title"].stringValue()},
        {"time_gap", floor["time_gap"].integerValue()},
        {"postFollowImages", floor["postFollowImages"].isArray() ? floor["postFollowImages"] : kit::Value::array()},
        {"q_index", floor["qIndex"].integerValue()},
        {"q_nickname", floor["qNickname"].stringValue()},
        {"q_content", floor["qContent"].stringValue()},
        {"qDisplay", floor.has("qDisplay") ? floor["qDisplay"].integerValue() : 1},
        {"qPostFollowImages", quotedImages.isArray() ? quotedImages : kit::Value::array()},
        {"q_voice", floor["qVoice"].stringValue()}};
}

// The rows of every floor `wanted` picks (given the floor and the writer of
// the floor it answers: the quoted floor's, else the post's), newest first;
// among floors of one age, the later floor first.
std::vector<kit::Value> floorRows(
    Store& store, const std::string& uid,
    const std::function<bool(const kit::Value& floor, const std::string& answered)>& wanted) {
    const kit::Value& doc = store.read("post_floors");
    std::map<std::int64_t, const kit::Value*> posts;
    const kit::Value& forum = store.read("forum_posts");
    for (const kit::Value& post : forum["posts"].arr()) posts.emplace(post["id"].integerValue(), &post);
    for (const auto& [board, notice] : forum["notices"].dict_()) posts.emplace(notice["id"].integerValue(), &notice);
    for (const kit::Value& id : doc["deleted"].arr()) posts.erase(id.integerValue());
    std::vector<kit::Value> rows;
    for (const auto& [pid, thread] : doc["posts"].dict_()) {
        const auto post = posts.find(kit::Value(pid).integerValue());
        if (post == posts.end()) continue;
        std::map<std::int64_t, std::string> writers;
        for (const kit::Value& f : thread["floors"].arr()) writers[f["index"].integerValue()] = f["uid"].stringValue();
        for (const kit::Value& f : thread["floors"].arr()) {
            const std::int64_t quoted = f["qIndex"].integerValue();
            const auto writer = writers.find(quoted);
            const std::string answered = quoted == 0               ? (*post->second)["uid"].stringValue()
                                         : writer == writers.end() ? ""
                                                                   : writer->second;
            if (wanted(f, answered)) rows.push_back(floorRow(*post->second, thread, f, uid));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const kit::Value& a, const kit::Value& b) {
        if (a["time_gap"].integerValue() != b["time_gap"].integerValue()) {
            return a["time_gap"].integerValue() < b["time_gap"].integerValue();
        }
        return a["index"].integerValue() > b["index"].integerValue();
    });
    return rows;
}

std::vector<kit::Value> repliesTo(Store& store, const std::string& uid) {
    return floorRows(store, uid, [&](const kit::Value& floor, const std::string& answered) {
        return answered == uid && floor["uid"].stringValue() != uid;
    });
}

std::vector<kit::Value> repliesBy(Store& store, const std::string& uid) {
    return floorRows(store, uid,
                     [&](const kit::Value& floor, const std::string&) { return floor["uid"].stringValue() == uid; });
}

const HandlerRegistration repliesToMe("QA_platform", 24, 9, [](ServiceCall& call) {
    return noticePage(call, "postFollowTipDetail", repliesTo);
});
const HandlerRegistration myReplies("QA_platform", 24, 8, [](ServiceCall& call) {
    return noticePage(call, "postFollowTipDetail", repliesBy);
});
const HandlerRegistration systemNoticeList("QA_platform", 24, 16, [](ServiceCall& call) {
    return noticePage(call, "sysNotice", systemNotices);
});

}  // namespace
}  // namespace backend
