// Comments on news articles (news function 4, by "ctype" rather than
// op_type): ctype 1 comments on article "comments"."aid", ctype 2 replies
// to its floor "refFloorNum" (quoting that floor's writer and text as the
// article holds them).  The texts arrive percent-escaped.  The comment
// becomes the article's next floor, kept with the article for the run;
// only a signed-in account may comment.  A person's first comment of a run
// earns an achievement; each earns coins and experience.  ctype 3 pages the
// replies to the user's comments; other ctypes answer with the fixture.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/GrowthTitles.h"
#include "backend/server/handlers/Prizes.h"
#include "backend/server/handlers/Wallet.h"
#include "backend/server/handlers/NewsArticleState.h"
#include "backend/server/handlers/NewsReplyNotices.h"

namespace backend {
namespace {

constexpr std::size_t kLongestArticleComment = 500;

const kit::Value* floorNumbered(const kit::Array& floors, std::int64_t floorNum) {
    for (const kit::Value& f : floors) {
        if (f["floorNum"].integerValue() == floorNum) return &f;
    }
    return nullptr;
}

kit::Value commentOnArticle(ServiceCall& call) {
    const kit::Value& data = call.request.data;
    const std::int64_t ctype = data["ctype"].integerValue();
    if (ctype == 3) return news::replyNoticePage(call);
    if (ctype != 1 && ctype != 2) return call.fixture ? *call.fixture : AccountTable::reply(0, "不支持的评论类型");
    const std::string uid = AccountTable::signedInUid(call.request);
    if (uid.empty()) return AccountTable::reply(0, "请先登录");
    const kit::Value& sent = data["comments"];
    const std::int64_t aid = sent["aid"].integerValue();
    if (!news::articleRecord(call.store, aid)) return AccountTable::reply(0, "文章不存在");
    // Decoded and held to the text rule by the server (commentTexts), never blank.
    const std::string text = sent["comment"].stringValue();

    kit::Array& floors = news::floorsOf(call.store, aid);
    const kit::Value user = AccountTable::user(call.store, uid);
    std::int64_t next = 1;
    for (const kit::Value& f : floors) next = std::max(next, f["floorNum"].integerValue() + 1);
    kit::Value floor{{"icon", user["icon"]},     {"nickname", user["nickname"]}, {"carType", ""},
                     {"timeGap", 0},            {"uid", uid},                   {"aid", aid},
                     {"content", text},          {"favorites", 0},               {"floorNum", next},
                     {"refFloorNum", 0},        {"refNickname", ""},            {"refContent", ""},
                     {"titleIcon", ""},         {"title", ""},                  {"statas", 0}};
    if (ctype == 2) {
        const std::int64_t ref = sent["refFloorNum"].integerValue();
        const kit::Value* quoted = floorNumbered(floors, ref);
        if (!quoted) return AccountTable::reply(0, "该评论不存在");
        floor["refFloorNum"] = ref;
        floor["refNickname"] = (*quoted)["nickname"];
        // A deleted floor is quoted without its text.
        floor["refContent"] = (*quoted)["statas"].integerValue() == -1 ? kit::Value("") : (*quoted)["content"];
    }
    floors.push_back(std::move(floor));

    kit::Value awards{{"assets", 2}, {"experiences", 5}};
    GrowthTitles::count(call.store, uid, kCommentingAchievement);
    if (Prizes::countAction(call.store, "news_comments_sent", uid) == 1) {
        awards["achievementTitle"] = "妙笔生花";
        awards["achievementDesc"] = "第一次评论资讯";
    }
    Wallet::award(call.store, uid, awards, "资讯回帖");
    Prizes::grantInAward(call.store, uid, awards, kCommentingAchievement, kAchievementPrizeCoins);
    kit::Value answer = AccountTable::reply(1, "评论成功");
    answer["awards"] = std::move(awards);
    return answer;
}

const TextRules commentTexts{{{"comments.comment", "评论内容", kit::WrittenText::Lines::Many, kLongestArticleComment,
                                TextField::Written::Escaped, "评论内容过长", "评论内容无法识别",
                                TextField::Blank::Refused, "评论内容不能为空"}}};
const HandlerRegistration articleComments("vantrel_news", 4, std::nullopt, commentTexts, commentOnArticle);

}  // namespace
}  // namespace backend
