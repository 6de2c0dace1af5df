// The community home acting on an opened push message: a post, a topic or a
// live room.  The stored payload is taken (and so cleared) before anything
// opens, so each message opens its target once.

#include "src/forum/HotViewController.h"
#include "src/session/LoginGate.h"
#include "src/ui/AppShell.h"
#include "src/ui/ScreenRouter.h"

namespace client {

void HotViewController::topicNewsNotificate() {
    auto app = AppShell::shared();
    if (!app) return;
    const kit::Value payload = app->takePushInfo(AppShell::PushTab::Topic);
    if (!payload.isDict()) return;
    auto nav = navigationController();
    if (!nav) return;
    const auto openPost = [&](const kit::Value& id) {
        // The message title stands in for the post's until the post arrives.
        const std::string title = payload.get("title").stringValue();
        pushToDiscussDetail(std::int32_t(id.intValue()), "", 0, "", title, title, false);
    };
    const kit::Value& target = payload["target"];
    switch (payload.get("type").intValue()) {
        case 2002: enterLive(payload); break;
        case 2001:
            if (payload.get("bizId").integerValue() > 0) openPost(payload["bizId"]);
            break;
        case 9:
            // A target that reads as no id (text, 0 or below) opens nothing.
            if (target.integerValue() <= 0) break;
            switch (payload.get("op_type").intValue()) {
                case 2: ScreenRouter::openTopic(*nav, kit::Value(target.integerValue()), payload.get("title").stringValue()); break;
                case 1: openPost(target); break;
                case 3: enterLive(payload); break;
                default: break;
            }
            break;
        default: break;
    }
}

void HotViewController::enterLive(const kit::Value& payload) {
    const kit::Value& id = payload.get("type").intValue() == 9 ? payload["target"] : payload["bizId"];
    if (id.integerValue() <= 0) return;
    if (LoginGate::checkLoginToRegisterPage(*this)) return;
    auto nav = navigationController();
    if (!nav) return;
    ScreenRouter::openLive(*nav, kit::Value{{"vodStyle", 0}, {"liveID", std::to_string(id.integerValue())}});
}

}  // namespace client
