// The forum's topics (community function 24): op_type 17 pages the topic list
// ("postTheme", 15 a page from "pageid" 1, without the prizes) and op_type 18
// gives one topic ("postThemeDetail", "theme_id") with its prizes inside it
// under "postThemePrizes".  A new post joins the topic its text names
// (Topics::addPost).
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/Topics.h"

namespace backend {
namespace {

constexpr std::int64_t kTopicPageSize = 15;

const kit::Value& storedTopics(Store& store) { return std::as_const(store.at("topics"))["topics"]; }

kit::Value topicReply(int status, const char* reason) {
    return kit::Value{{"result", kit::Value{{"status", status}, {"reason", reason}}}};
}

kit::Value topicListPage(ServiceCall& call) {
    const kit::Value& topics = storedTopics(call.store);
    const std::int64_t pageId = std::max<std::int64_t>(1, call.request.data["pageid"].integerValue());
    const auto count = static_cast<std::int64_t>(topics.arr().size());
    // A huge page number is past the end, not a wrapped offset.
    const std::int64_t first = std::min(pageId - 1, count) * kTopicPageSize;
    kit::Value page = kit::Value::array();
    for (std::int64_t i = first; i < count && i < first + kTopicPageSize; ++i) {
        kit::Value topic = topics.arr()[static_cast<std::size_t>(i)];
        topic.erase("postThemePrizes");
        page.push(std::move(topic));
    }
    kit::Value reply = topicReply(1, "");
    reply["postTheme"] = std::move(page);
    return reply;
}

kit::Value topicDetail(ServiceCall& call) {
    const std::int64_t id = call.request.data["theme_id"].integerValue();
    for (const kit::Value& topic : storedTopics(call.store).arr()) {
        if (topic["id"].integerValue() != id) continue;
        kit::Value reply = topicReply(1, "");
        reply["postThemeDetail"] = topic;
        return reply;
    }
    return topicReply(0, "话题不存在");
}

}  // namespace

std::int64_t Topics::addPost(Store& store, const std::string& content) {
    if (content.size() < 3 || content[0] != '#') return 0;
    const std::size_t close = content.find('#', 1);
    if (close == std::string::npos) return 0;
    const std::string name = content.substr(1, close - 1);
    for (kit::Value& topic : store.at("topics")["topics"].arr()) {
        if (name.empty() || std::as_const(topic)["theme"].stringValue() != name) continue;
        topic["postcount"] = std::as_const(topic)["postcount"].integerValue() + 1;
        return std::as_const(topic)["id"].integerValue();
    }
    return 0;
}

namespace {

const HandlerRegistration topicList("QA_platform", 24, 17, topicListPage);
const HandlerRegistration topicDetailHandler("QA_platform", 24, 18, topicDetail);

}  // namespace
}  // namespace backend
