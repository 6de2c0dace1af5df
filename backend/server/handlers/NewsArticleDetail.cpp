// An article's detail (news function 2): op_type 1 answers the article
// ("article") with its three most liked floors ("hotComments"), op_type 2 a
// page of its floors, newest first, 20 a page from "page_id" 1 ("comments").
// An unknown article is answered without "article" and with no floors.
// Deleted floors ("statas" -1) stay in the pages, as the service sends them.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "backend/server/Registry.h"
#include "backend/server/handlers/NewsArticleState.h"

namespace backend {
namespace {

constexpr std::int64_t kFloorsPerCommentPage = 20;
constexpr std::size_t kHotFloors = 3;

kit::Value detailReply() { return {{"result", {{"status", 1}, {"reason", ""}}}}; }

kit::Value articleDetail(ServiceCall& call) {
    const std::int64_t aid = call.request.data["aid"].integerValue();
    kit::Value reply = detailReply();
    auto article = news::articleRecord(call.store, aid);
    if (!article) {
        reply["hotComments"] = kit::Value::array();
        return reply;
    }
    reply["article"] = std::move(*article);
    std::vector<kit::Value> liked;
    for (const kit::Value& f : news::floorsOf(call.store, aid)) {
        if (f["statas"].integerValue() != -1 && f["favorites"].integerValue() > 0) liked.push_back(f);
    }
    std::stable_sort(liked.begin(), liked.end(), [](const kit::Value& a, const kit::Value& b) {
        return a["favorites"].integerValue() > b["favorites"].integerValue();
    });
    kit::Value hot = kit::Value::array();
    for (std::size_t i = 0; i < liked.size() && i < kHotFloors; ++i) hot.push(std::move(liked[i]));
    reply["hotComments"] = std::move(hot);
    return reply;
}

kit::Value commentPage(ServiceCall& call) {
    const std::int64_t aid = call.request.data["aid"].integerValue();
    const std::int64_t page = std::max<std::int64_t>(1, call.request.data["page_id"].integerValue());
    kit::Value shown = kit::Value::array();
    if (news::articleRecord(call.store, aid)) {
        const kit::Array& floors = news::floorsOf(call.store, aid);
        const std::int64_t count = std::int64_t(floors.size());
        for (std::int64_t k = (page - 1) * kFloorsPerCommentPage; k < page * kFloorsPerCommentPage && k < count; ++k) {
            shown.push(floors[std::size_t(count - 1 - k)]);
        }
    }
    kit::Value reply = detailReply();
    reply["comments"] = std::move(shown);
    return reply;
}

const HandlerRegistration newsArticle("vantrel_news", 2, 1, articleDetail);
const HandlerRegistration newsCommentPage("vantrel_news", 2, 2, commentPage);

}  // namespace
}  // namespace backend
