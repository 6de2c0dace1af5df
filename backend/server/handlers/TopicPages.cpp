// The forum's topics (community function 24): op_type 17 pages the topic list
// ("postTheme", 15 a page from "pageid" 1, without the prizes) and op_type 18
// gives one topic ("postThemeDetail", "theme_id") with its prizes inside it
// under "postThemePrizes".  A new post joins the topic its text names
// (Topics::addPost).  A topic's "postcount" is the number of stored posts
// it holds, counted when it is sent, so the figure and the topic's list agree.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "backend/server/Registry.h"
#include "backend/server/handlers/ForumPostPages.h"
#include "backend/server/handlers/Topics.h"

namespace backend {
namespace {

constexpr std::int64_t kTopicPageSize = 15;

const kit::Value& storedTopics(Store& store) { return std::as_const(store.at("topics"))["topics"]; }

std::map<std::int64_t, std::int64_t> postsByTopic(Store& store) {
    std::map<std::int64_t, std::int64_t> held;
    for (const kit::Value& post : ForumPostPages::posts(store).arr()) ++held[post["postThemeId"].integerValue()];
    return held;
}

kit::Value counted(kit::Value topic, const std::map<std::int64_t, std::int64_t>& held) {
    const auto found = held.find(std::as_const(topic)["id"].integerValue());
    topic["postcount"] = found == held.end() ? 0 : found->second;
    return topic;
}

kit::Value topicReply(int status, const char* reason) {
    return kit::Value{{"result", kit::Value{{"status", status}, {"reason", reason}}}};
}

kit::Value topicListPage(ServiceCall& call) {
    const kit::Value& topics = storedTopics(call.store);
    const std::int64_t pageId = std::max<std::int64_t>(1, call.request.data["pageid"].integerValue());
    const auto count = static_cast<std::int64_t>(topics.arr().size());
    // A huge page number is past the end, not a wrapped offset.
    const std::int64_t first = std::min(pageId - 1, count) * kTopicPageSize;
    const auto held = postsByTopic(call.store);
    kit::Value page = kit::Value::array();
    for (std::int64_t i = first; i < count && i < first + kTopicPageSize; ++i) {
        kit::Value topic = counted(topics.arr()[static_cast<std::size_t>(i)], held);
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
        reply["postThemeDetail"] = counted(topic, postsByTopic(call.store));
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
    for (const kit::Value& topic : storedTopics(store).arr()) {
        if (!name.empty() && topic["theme"].stringValue() == name) return topic["id"].integerValue();
    }
    return 0;
}

namespace {

const HandlerRegistration topicList("QA_platform", 24, 17, topicListPage);
const HandlerRegistration topicDetailHandler("QA_platform", 24, 18, topicDetail);

}  // namespace
}  // namespace backend
