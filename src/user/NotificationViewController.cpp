/*
 * Builds the notification settings page as rows of a SettingForm and ties them to the stored
 * choices. The switches take their state once, when the view loads, and write each change back at
 * once; the two choice rows push a screen of their own and get their text anew at each appearance.
 * Changes made while checkLogin() returns false also raise the pending flag, which the upload on
 * leaving the page looks at.
 */
#include "src/user/NotificationViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "src/net/CommonUtils.h"
#include "src/session/LoginNecessary.h"
#include "src/session/UserSetting.h"
#include "src/ui/WeakSelf.h"
#include "src/user/NoticeChoice.h"
#include "src/user/NoticeChoiceController.h"
#include "src/user/NoticeSettingUpload.h"
#include "src/user/SettingForm.h"

namespace client {

namespace {
constexpr const char* kNotificationPageName = "New_Message_Notification_Page";
}  // namespace

void NotificationViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    initView();
}

void NotificationViewController::initView() {
    LoginNecessary::getPrivacySetting();
    setTitle("新消息通知");
    SettingForm form(*view());
    scrollView = form.scroll;
    // The controls belong to this controller through views_, so a handler holding it strongly
    // would form a cycle and neither would be freed.
    auto weak = weakSelf<NotificationViewController>(this);

    // The types form a bit set; 0 means that no kind of notification is allowed.
    const bool allowed = kit::Application::shared().currentUserNotificationSettings().types != 0;
    statusLab = form.valueRow("接收新消息通知", allowed ? "已开启" : "已关闭", {});
    form.gap();
    auto discuss = form.switchRow("帖子回复通知");
    auto comment = form.switchRow("资讯评论回复通知");
    // The stored values are put in before the targets are added, so setting them cannot run the
    // handlers. A stored value other than 0 shows as on.
    discuss->setOn(UserSetting::getUserDiscussReplySet() != 0);
    comment->setOn(UserSetting::getUserCommentReplySet() != 0);
    discuss->addTarget(this, kit::ControlEvent::ValueChanged, [weak](kit::Control& sender) {
        if (auto self = weak.lock()) self->discussClicked(static_cast<kit::Switch&>(sender));
    });
    comment->addTarget(this, kit::ControlEvent::ValueChanged, [weak](kit::Control& sender) {
        if (auto self = weak.lock()) self->commentClicked(static_cast<kit::Switch&>(sender));
    });
    discussSwitch = discuss;
    commentSwitch = comment;
    form.gap();
    // Both choice rows start with an empty text, which viewWillAppear() fills in.
    liveStatuLab = form.valueRow("直播通知", "", [weak] {
        if (auto self = weak.lock()) self->liveClicked();
    });
    receiveDynamicLab = form.valueRow("新动态通知", "", [weak] {
        if (auto self = weak.lock()) self->listenDynamicClicked();
    });
    form.gap();
    auto voice = form.switchRow("声音");
    auto shake = form.switchRow("振动");
    for (const auto& s : {voice, shake}) {
        s->addTarget(this, kit::ControlEvent::ValueChanged, [weak] {
            if (auto self = weak.lock()) self->setSwitch();
        });
    }
    voiceSwitch = voice;
    shakeSwitch = shake;
    form.finish();
    // The form is local to this method, and the outlets are weak; this copy keeps the views owned
    // after it ends.
    views_ = form.views;
}

void NotificationViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Read here and not at load, so that a choice made on a pushed screen shows on return.
    if (auto label = liveStatuLab.lock()) label->setText(NoticeChoice::live().shownText());
    if (auto label = receiveDynamicLab.lock()) label->setText(NoticeChoice::receiveDynamic().shownText());
}

void NotificationViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kNotificationPageName);
}

void NotificationViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    NoticeSettingUpload::uploadIfPending();
}

void NotificationViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kNotificationPageName);
}

// The switch is stored as 1 or 0 whatever checkLogin() returns; only the flag depends on it. The 1
// written to the flag is the value uploadIfPending() tests for.
void NotificationViewController::discussClicked(kit::Switch& sender) {
    if (!CommonUtils::checkLogin()) UserSetting::updateUserSettingWithStatus(1);
    UserSetting::discussReplySetWithStatus(sender.isOn() ? 1 : 0);
}

void NotificationViewController::commentClicked(kit::Switch& sender) {
    if (!CommonUtils::checkLogin()) UserSetting::updateUserSettingWithStatus(1);
    UserSetting::commentReplySetWithStatus(sender.isOn() ? 1 : 0);
}

void NotificationViewController::liveClicked() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<LiveSetViewController>(), true);
}

void NotificationViewController::listenDynamicClicked() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<ListenDynamicController>(), true);
}

}  // namespace client
