// Featured questions (main service): function 13 op_type 1 the list in pages
// of 15 ("questions", the fixture's rows with the run's likes and comments
// added to their counts), op_type 2 one question's conversation ("clist", by
// "hot_q_id"), op_type 3 its comments in pages of 10, newest added first
// ("count", "clist"); function 21 a comment ("ctype" 1, at most 150 units
// as the client cuts it) joins its question's list; function 22 op_type 1
// likes questions, a second like of the same user refused.  Kept for the
// run under "question_comments" and "question_likes".
// The growth service's comment experience (function 1, op_type 3) grants 10
// for the first three comments of a user in a run and 0 after that.

#include <algorithm>
#include <string>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {
namespace {

constexpr std::int64_t kListPage = 15;
constexpr std::int64_t kCommentPage = 10;
constexpr std::int64_t kGrantedComments = 3;
constexpr std::int64_t kCommentExperience = 10;
constexpr std::size_t kLongestComment = 150;

kit::Value okReply() { return {{"result", {{"status", 1}, {"reason", ""}}}, {"status", 1}}; }

kit::Value refused(const std::string& message) {
    return {{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", message}};
}

kit::Value& storeDict(Store& store, const char* key) {
    kit::Value& v = store.at(key, [] { return kit::Value::dict(); });
    if (!v.isDict()) v = kit::Value::dict();
    return v;
}

// A page (from 1) of a list; pages past the end are empty.
kit::Value pageOf(const kit::Value& rows, std::int64_t page, std::int64_t size) {
    kit::Value out = kit::Value::array();
    if (page < 1 || !rows.isArray()) return out;
    const std::int64_t from = (page - 1) * size;
    for (std::int64_t i = from; i < from + size && i < std::int64_t(rows.size()); ++i) out.push(rows.get(std::size_t(i)));
    return out;
}

// The fixture's comments of a question, with the run's own ones first.
kit::Value commentsOf(ServiceCall& call, const std::string& id) {
    kit::Value all = kit::Value::array();
    for (const kit::Value& added : storeDict(call.store, "question_comments")[id].arr()) all.push(added);
    const kit::Value& fixture = call.fixture ? *call.fixture : kit::Value::null();
    const kit::Value& own = fixture.get("comments").get(id);
    for (const kit::Value& row : (own.isArray() ? own : fixture.get("clist")).arr()) all.push(row);
    return all;
}

kit::Value questions(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::string id = std::to_string(data["hot_q_id"].integerValue());
    const std::int64_t page = data["pageid"].integerValue();
    switch (data["op_type"].intValue()) {
        case 1: {
            kit::Value rows = call.fixture ? call.fixture->get("questions") : kit::Value::array();
            for (kit::Value& row : rows.arr()) {
                const std::string qid = std::to_string(row.get("id").integerValue());
                const std::int64_t likes = std::int64_t(storeDict(call.store, "question_likes")[qid].size());
                const std::int64_t added = std::int64_t(storeDict(call.store, "question_comments")[qid].size());
                if (likes > 0) row["favourites"] = row.get("favourites").integerValue() + likes;
                if (added > 0) row["comments"] = row.get("comments").integerValue() + added;
            }
            kit::Value reply = okReply();
            reply["questions"] = pageOf(rows, page, kListPage);
            return reply;
        }
        case 2: {
            kit::Value reply = okReply();
            const kit::Value& fixture = call.fixture ? *call.fixture : kit::Value::null();
            const kit::Value& own = fixture.get("conversations").get(id);
            reply["clist"] = own.isArray() ? own : fixture.get("clist");
            return reply;
        }
        case 3: {
            const kit::Value all = commentsOf(call, id);
            kit::Value reply = okReply();
            reply["count"] = std::int64_t(all.size());
            reply["clist"] = pageOf(all, page, kCommentPage);
            return reply;
        }
        default: return AccountTable::reply(0, "不支持的操作");
    }
}

kit::Value comment(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::string uid = AccountTable::requestUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const kit::Value& body = data["comments"];
    // Decoded and held to the text rule by the server (commentTexts), never blank.
    const std::string text = body["contents"].stringValue();
    const std::string id = std::to_string(kit::leadingInteger(body["id"].stringValue()));
    kit::Value& list = storeDict(call.store, "question_comments")[id];
    if (!list.isArray()) list = kit::Value::array();
    const kit::Value user = AccountTable::user(call.store, uid);
    kit::Value row{{"id", std::int64_t(9000 + list.size())},
                   {"uid", uid},
                   {"nickname", user.get("nickname").stringValue()},
                   {"icon", user.get("icon").stringValue()},
                   {"contents", text},
                   {"time_gap", 0}};
    list.arr().insert(list.arr().begin(), std::move(row));
    return call.fixture ? *call.fixture : okReply();
}

kit::Value like(ServiceCall& call) {
    const std::string uid = AccountTable::requestUid(call.request);
    kit::Value& likes = storeDict(call.store, "question_likes");
    const kit::Value& ids = call.request.data["favor_ids"];
    if (!ids.isArray() || ids.empty()) return refused("参数错误");
    for (const kit::Value& raw : ids.arr()) {
        const kit::Value& who = likes[std::to_string(kit::leadingInteger(raw.stringValue()))];
        for (const kit::Value& liked : who.arr()) {
            if (liked.stringValue() == uid) return refused("您已经赞过了");
        }
    }
    for (const kit::Value& raw : ids.arr()) {
        kit::Value& who = likes[std::to_string(kit::leadingInteger(raw.stringValue()))];
        if (!who.isArray()) who = kit::Value::array();
        who.push(uid);
    }
    return okReply();
}

kit::Value commentExperience(ServiceCall& call) {
    const std::string uid = AccountTable::requestUid(call.request);
    kit::Value& granted = storeDict(call.store, "question_experience")[uid];
    const std::int64_t before = granted.integerValue();
    granted = before + 1;
    kit::Value reply = okReply();
    reply["awards"] = kit::Value{{"experiences", before < kGrantedComments ? kCommentExperience : 0}, {"assets", 0}};
    return reply;
}

const HandlerRegistration questionList("QA_platform", 13, 1, questions);
const HandlerRegistration questionDetail("QA_platform", 13, 2, questions);
const HandlerRegistration questionComments("QA_platform", 13, 3, questions);
const TextRules commentTexts{{{"comments.contents", "评论", kit::WrittenText::Lines::Many, kLongestComment,
                                TextField::Written::Escaped, "评论太长了", {}, TextField::Blank::Refused,
                                "评论不能为空"}},
                              refused};
const HandlerRegistration questionComment("QA_platform", 21, std::nullopt, commentTexts, comment);
const HandlerRegistration questionLike("QA_platform", 22, 1, like);
const HandlerRegistration commentGrowth("experiences_scores", 1, 3, commentExperience);

}  // namespace
}  // namespace backend
