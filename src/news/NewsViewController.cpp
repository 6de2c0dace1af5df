#include "src/news/NewsViewController.h"

#include "src/session/CommunityFile.h"
#include "src/ui/AppShell.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

void NewsViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("资讯");
    back_Btn->hidden = true;
    // The first run's board tree, so the composer has tag groups before the forum is seen.
    CommunityFile::writeCommunityPlate(kit::Value());
    if (checkVersion) checkVersion();
    auto weak = weakSelf<NewsViewController>(this);
    topicPostObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        "topicPostNotification", [weak](const kit::Notification&) {
            if (auto self = weak.lock()) self->handlePushInfo();
        });
}

void NewsViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    handlePushInfo();
    if (auto app = AppShell::shared()) app->newsPageShown();
}

void NewsViewController::handlePushInfo() {
    auto app = AppShell::shared();
    if (!app) return;
    const kit::Value payload = app->takePushInfo(AppShell::PushTab::News);
    if (payload.isNull()) return;
    if (auto nav = navigationController()) ScreenRouter::openArticle(*nav, payload);
}

}  // namespace client
