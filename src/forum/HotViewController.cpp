#include "src/forum/HotViewController.h"

#include "kit/ui/TabBarController.h"
#include "src/ui/AppShell.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/TabBarBadge.h"
#include "src/ui/WeakSelf.h"

namespace client {

void HotViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("发现");
    back_Btn->hidden = true;
    auto weak = weakSelf<HotViewController>(this);
    topicPostObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        "topicPostNotification", [weak](const kit::Notification&) {
            if (auto self = weak.lock()) self->handlePushInfo();
        });
}

void HotViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto tabs = tabBarController()) hideBadgeOnItemIndex(*tabs->tabBar(), 1);
}

void HotViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    handlePushInfo();
}

void HotViewController::handlePushInfo() {
    auto app = AppShell::shared();
    if (!app) return;
    const kit::Value payload = app->takePushInfo(AppShell::PushTab::Topic);
    if (payload.isNull()) return;
    auto nav = navigationController();
    if (!nav) return;
    switch (payload.get("type").intValue()) {
        case 2002: ScreenRouter::openLive(*nav, payload); break;
        case 2001:
            ScreenRouter::openPost(*nav, kit::Value(payload.get("bizId").integerValue()), payload.get("title").stringValue());
            break;
        case 9:
            switch (payload.get("op_type").intValue()) {
                case 2: ScreenRouter::openTopic(*nav, payload["target"], payload.get("title").stringValue()); break;
                case 1: ScreenRouter::openPost(*nav, payload["target"], ""); break;
                case 3: ScreenRouter::openLive(*nav, payload); break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace client
