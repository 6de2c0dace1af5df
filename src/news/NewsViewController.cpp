#include "src/news/NewsViewController.h"

#include "src/app/AppDelegate.h"
#include "src/app/AppUpdate.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

void NewsViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("资讯");
    back_Btn->hidden = true;
    AppUpdate::checkVersion();
    auto weak = weakSelf<NewsViewController>(this);
    topicPostObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        "topicPostNotification", [weak](const kit::Notification&) {
            if (auto self = weak.lock()) self->handlePushInfo();
        });
}

void NewsViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    handlePushInfo();
    if (auto app = AppDelegate::shared()) app->isGotoNewsPage = true;
}

void NewsViewController::handlePushInfo() {
    auto app = AppDelegate::shared();
    if (!app || app->newsPushInfo.isNull()) return;
    const kit::Value payload = app->newsPushInfo;
    app->newsPushInfo = kit::Value();
    if (auto nav = navigationController()) ScreenRouter::openArticle(*nav, payload);
}

}  // namespace client
