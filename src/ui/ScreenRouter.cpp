#include "src/ui/ScreenRouter.h"

#include "src/ui/RoutedScreen.h"

namespace client {

namespace {

void push(kit::NavigationController& nav, const std::string& target, const std::string& title, kit::Value data) {
    auto screen = std::make_shared<RoutedScreen>(target, std::move(data));
    screen->setTitle(title);
    // The app's stacks hide the tab bar for anything above the root in their
    // willShow hook, so a plain push gets the same rule as theirs.
    nav.pushViewController(screen, true);
}

kit::Value idAndTitle(const kit::Value& id, const std::string& title) {
    kit::Value data = kit::Value::dict();
    data["id"] = id;
    data["title"] = title;
    return data;
}

}  // namespace

void ScreenRouter::openPost(kit::NavigationController& nav, const kit::Value& postId, const std::string& title) {
    push(nav, "post", title.empty() ? "帖子详情" : title, idAndTitle(postId, title));
}

void ScreenRouter::openTopic(kit::NavigationController& nav, const kit::Value& topicId, const std::string& title) {
    push(nav, "topic", title.empty() ? "话题" : title, idAndTitle(topicId, title));
}

void ScreenRouter::openLive(kit::NavigationController& nav, const kit::Value& payload) {
    push(nav, "live", "直播", payload);
}

void ScreenRouter::openArticle(kit::NavigationController& nav, const kit::Value& payload) {
    const int kind = payload["articleType"].intValue();
    const std::string target = kind == 2 ? "article2" : kind == 4 ? "article4" : "article";
    push(nav, target, "文章", payload);
}

void ScreenRouter::openMessageCenter(kit::NavigationController& nav) {
    push(nav, "messageCenter", "消息中心", kit::Value::dict());
}

}  // namespace client
