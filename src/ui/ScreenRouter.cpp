/*
 * Looks a target name up in tables of makers and openers and puts the resulting screen on a
 * navigation stack or presents it modally. A push tries an opener first and otherwise goes through
 * make, which falls back to a RoutedScreen. The open functions at the end translate a post, topic,
 * live room, article or message centre into a target, a heading and a data value, then push.
 * Registration has to come before the lookup for a target to get its own screen.
 */
#include "src/ui/ScreenRouter.h"

#include <map>

#include "kit/foundation/Environment.h"
#include "src/ui/RoutedScreen.h"

namespace client {

namespace {

// The tables are kept in the current Environment, so registrations belong to that environment. A
// target may appear in both: push then prefers the opener, while make and present look at byTarget
// alone.
struct Makers {
    std::map<std::string, ScreenRouter::Maker> byTarget;
    std::map<std::string, ScreenRouter::Opener> openers;
};

Makers& makers() { return kit::Environment::current().get<Makers>(); }

kit::Value idAndTitle(const kit::Value& id, const std::string& title) {
    kit::Value data = kit::Value::dict();
    data["id"] = id;
    data["title"] = title;
    return data;
}

}  // namespace

void ScreenRouter::registerScreen(const std::string& target, Maker maker) {
    makers().byTarget[target] = std::move(maker);
}

void ScreenRouter::registerOpener(const std::string& target, Opener opener) {
    makers().openers[target] = std::move(opener);
}

// True for a target that has just an opener as well, although make would answer that target with a
// placeholder.
bool ScreenRouter::hasScreen(const std::string& target) {
    return makers().byTarget.count(target) != 0 || makers().openers.count(target) != 0;
}

std::shared_ptr<kit::ViewController> ScreenRouter::make(const std::string& target, const std::string& title,
                                                        const kit::Value& data) {
    std::shared_ptr<kit::ViewController> screen;
    auto found = makers().byTarget.find(target);
    // An empty maker, or one that returns null, also falls through to the placeholder, so the
    // result is never null. The title goes to the placeholder alone; a registered screen names
    // itself.
    if (found != makers().byTarget.end() && found->second) screen = found->second(data);
    if (!screen) {
        screen = std::make_shared<RoutedScreen>(target, data);
        screen->setTitle(title);
    }
    return screen;
}

std::shared_ptr<kit::ViewController> ScreenRouter::push(kit::NavigationController& nav, const std::string& target,
                                                        const std::string& title, const kit::Value& data) {
    auto opener = makers().openers.find(target);
    // The opener now decides what reaches the stack and when. It is not given the title, and the
    // null result tells the caller there is no screen to work on yet.
    if (opener != makers().openers.end() && opener->second) {
        opener->second(nav, data);
        return nullptr;
    }
    auto screen = make(target, title, data);
    // The app's stacks hide the tab bar for anything above the root in their
    // willShow hook, so a plain push gets the same rule as theirs.
    nav.pushViewController(screen, true);
    return screen;
}

std::shared_ptr<kit::ViewController> ScreenRouter::pushTitled(kit::NavigationController& nav,
                                                              const std::string& target, const std::string& title,
                                                              const kit::Value& data) {
    auto screen = push(nav, target, title, data);
    // An opener took the target, so there is nothing to put the heading on.
    if (!screen) return nullptr;
    // Loaded first, so its own title cannot come after the opener's.
    screen->view();
    screen->setTitle(title);
    return screen;
}

std::shared_ptr<kit::ViewController> ScreenRouter::present(kit::ViewController& from, const std::string& target,
                                                           const std::string& title, const kit::Value& data,
                                                           bool withNavigation) {
    // Goes straight to make, so a registered opener is not consulted here.
    auto screen = make(target, title, data);
    std::shared_ptr<kit::ViewController> shown = screen;
    if (withNavigation) shown = std::make_shared<kit::NavigationController>(screen);
    from.presentViewController(shown, true);
    // Returns the inner screen even when a navigation controller was wrapped around it, so the
    // caller can set it up directly.
    return screen;
}

void ScreenRouter::openPost(kit::NavigationController& nav, const kit::Value& postId, const std::string& title) {
    // The fallback heading is for display; the data keeps the title as passed, even when empty.
    // openTopic does the same.
    push(nav, "post", title.empty() ? "帖子详情" : title, idAndTitle(postId, title));
}

void ScreenRouter::openTopic(kit::NavigationController& nav, const kit::Value& topicId, const std::string& title) {
    push(nav, "topic", title.empty() ? "话题" : title, idAndTitle(topicId, title));
}

void ScreenRouter::openLive(kit::NavigationController& nav, const kit::Value& payload) {
    push(nav, "live", "直播", payload);
}

void ScreenRouter::openArticle(kit::NavigationController& nav, const kit::Value& payload) {
    const int kind = payload.get("articleType").intValue();
    // Types 2 and 4 have targets of their own; another value, such as 3, opens "article".
    const std::string target = kind == 2 ? "article2" : kind == 4 ? "article4" : "article";
    push(nav, target, "文章", payload);
}

void ScreenRouter::openMessageCenter(kit::NavigationController& nav) {
    push(nav, "messageCenter", "消息中心", kit::Value::dict());
}

}  // namespace client
