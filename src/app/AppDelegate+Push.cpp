// The application delegate's push and notification callbacks: the device
// token and the push client's id, payloads that arrive, local notifications
// while the app is in the background, and opening a notification's tab.

#include <cstdio>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/UserNotificationCenter.h"
#include "src/app/AppDelegate.h"
#include "src/app/BaseTabBarController.h"
#include "src/net/CommonUtils.h"
#include "src/session/CommunityFile.h"
#include "src/ui/TabBarBadge.h"
#include "src/user/NoticeToastView.h"

namespace client {

namespace {

// Payload types of the service's pushes.
constexpr int kCommunityMessage = 6;
// Handled like kTopicOrPost on arrival: a local notification is made only while the app is in the
// background.
constexpr int kNewsArticle = 7;
constexpr int kSystemNotice = 8;
constexpr int kTopicOrPost = 9;
constexpr int kInAppNotice = 10;
constexpr int kNewsReply = 1001;
// This type and kLiveOpened are acted on only when a notification is opened. If one arrives as a
// push client payload, arrivedForUser falls through to its default and does nothing.
constexpr int kPostOpened = 2001;
constexpr int kLiveOpened = 2002;

// The local types carried under "grabeNotification".
constexpr int kLocalNews = 2;
// arrivedForUser picks the local type from the payload type: 7 becomes 2 and 9 becomes 3.
constexpr int kLocalTopic = 3;

constexpr int kUnifiedNotificationsVersion = 10;
constexpr int kSettingsRegistrationVersion = 8;

const unsigned kAlertTypes =
    kit::NotificationSettings::Badge | kit::NotificationSettings::Sound | kit::NotificationSettings::Alert;

// Writes two lower-case hex digits per byte in the token's own order, so the bytes 0x0a 0xff give
// "0aff". An empty token gives an empty string, which pushClientRegistered takes to mean that no
// token has come yet.
std::string hexToken(const kit::Bytes& token) {
    std::string out;
    // Two digits and the terminating zero that snprintf writes.
    char buf[3];
    for (std::uint8_t b : token) {
        std::snprintf(buf, sizeof buf, "%02x", unsigned(b));
        out += buf;
    }
    return out;
}

}  // namespace

// The two version checks are independent, not alternatives. Version 10 and later run both blocks,
// versions 8 and 9 only register the settings and the remote notifications, and anything older
// only registers for remote notifications.
void AppDelegate::registerRemoteNotification() {
    auto& app = kit::Application::shared();
    if (CommonUtils::getIOSVersion() >= kUnifiedNotificationsVersion) {
        auto& center = kit::UserNotificationCenter::current();
        // shared_from_this() needs the delegate to be owned by a shared_ptr already, which
        // launch() ensures with make_shared.
        center.delegate = std::static_pointer_cast<kit::ApplicationDelegate>(shared_from_this());
        center.requestAuthorization(
            kit::UserNotificationCenter::Badge | kit::UserNotificationCenter::Sound | kit::UserNotificationCenter::Alert,
            [](bool, const std::string& error) {
                if (error.empty()) kit::log::line("request authorization succeeded!");
            });
    }
    // From version 10 on the same settings carry the badge, sound and alert permission.
    if (CommonUtils::getIOSVersion() >= kSettingsRegistrationVersion) {
        app.registerForRemoteNotifications();
        app.registerUserNotificationSettings({kAlertTypes, {}});
    } else {
        app.registerForRemoteNotifications();
    }
}

// Runs once the settings are registered and asks for remote registration again, so the token
// callback can be reached more than once in a run.
void AppDelegate::didRegisterUserNotificationSettings(kit::Application& app, const kit::NotificationSettings&) {
    app.registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotifications(kit::Application&, const kit::Bytes& token) {
    // The token is kept as well as sent on, because pushClientRegistered sends it again once the
    // client id is known.
    deviceToken = hexToken(token);
    kit::log::line(kit::log::redacted(kit::Value{{"deviceToken", deviceToken}}));
    kit::PushClient::shared().registerDeviceToken(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(kit::Application&, const std::string& error) {
    kit::log::line("推送注册失败");
    kit::log::line(error);
    // The push client is told with an empty token, while deviceToken keeps whatever an earlier
    // success stored.
    kit::PushClient::shared().registerDeviceToken("");
}

// In the background the answer is false for every version. With the app active, version 9 gives
// true and version 10 gives false; with it inactive, both give true.
bool AppDelegate::isOpening(const kit::Application& app) const {
    const auto state = app.applicationState();
    if (state == kit::Application::State::Background) return false;
    // From version 10 on a notification that arrives in the front is not shown
    // and does nothing; only one the person opens is handled.
    return CommonUtils::getIOSVersion() < kUnifiedNotificationsVersion || state == kit::Application::State::Inactive;
}

void AppDelegate::didReceiveRemoteNotification(kit::Application& app, const kit::Value& userInfo) {
    kit::log::line(kit::log::redacted(userInfo));
    // An empty payload is dropped here, before handleNotificateData, so it does not clear the icon
    // badge either.
    if (!userInfo.isNull() && !userInfo.empty() && isOpening(app)) handleNotificateData(userInfo);
}

void AppDelegate::didReceiveLocalNotification(kit::Application& app, const kit::LocalNotification& n) {
    kit::log::line(kit::log::redacted(n.userInfo));
    // Before version 10 the callback only reports; from 10 on an opened
    // notification goes through the same opening as a remote one.
    if (CommonUtils::getIOSVersion() < kUnifiedNotificationsVersion) return;
    if (!n.userInfo.isNull() && !n.userInfo.empty() && isOpening(app)) handleNotificateData(n.userInfo);
}

// Stores the client id in memory and under "channelid" in the user defaults. The device token and
// the client id come through separate callbacks in no fixed order, so a token that came first is
// sent again at the end; one that comes later is sent by its own callback.
void AppDelegate::pushClientRegistered(const std::string& clientId) {
    clientID = clientId;
    auto& push = kit::PushClient::shared();
    const bool tagged = push.setTags({"iOS"});
    kit::log::printf("setTags: %s", tagged ? "YES" : "NO");
    auto& defaults = kit::UserDefaults::standard();
    defaults.set("channelid", clientId);
    defaults.synchronize();
    if (!deviceToken.empty()) push.registerDeviceToken(deviceToken);
}

void AppDelegate::pushClientFailed(const std::string& description) { kit::log::line(description); }

void AppDelegate::pushPayloadReceived(const std::string& payload, const std::string& /*taskId*/,
                                      const std::string& /*messageId*/, bool offline, const std::string& /*appId*/) {
    // Data that is not JSON gives no payload: its type reads as 0.
    kit::Value message = kit::json::parse(payload).value_or(kit::Value());
    kit::log::line("----->>>" + kit::log::redacted(message) + "推送");
    if (CommonUtils::checkLogin()) return;
    arrivedForUser(message, offline);
}

// Sorts a payload by type into three outcomes: an unread mark with a badge on the user tab, a
// local notification, or a banner inside the app. Unknown types, and a missing type that reads as
// 0, do nothing.
void AppDelegate::arrivedForUser(const kit::Value& payload, bool offline) {
    const int type = payload.get("type").intValue();
    const auto state = kit::Application::shared().applicationState();
    switch (type) {
        case kCommunityMessage:
        case kSystemNotice:
        case kNewsReply:
            // The unread slot follows the type: 6 writes slot 0, 8 writes slot 1 and 1001 writes
            // slot 2.
            CommunityFile::writeUnreadMessage(type == kCommunityMessage ? 0 : type == kSystemNotice ? 1 : 2);
            kit::NotificationCenter::defaultCenter().post("passPostNotification", payload);
            if (tabBar) showBadgeOnItemIndex(*tabBar->tabBar(), BaseTabBarController::kUserTab);
            break;
        case kNewsArticle:
        case kTopicOrPost:
            // addLocalNotification itself refuses only the active state, so this check is what
            // keeps an inactive app from scheduling one.
            if (state == kit::Application::State::Background) {
                addLocalNotification(payload.get("title").stringValue(), type == kNewsArticle ? kLocalNews : kLocalTopic,
                                     payload);
            }
            break;
        case kInAppNotice:
            // The banner needs all four: a payload not marked offline, a news page that has
            // reported itself through newsPageShown(), an active app and a window to draw on.
            if (!offline && isGotoNewsPage && state == kit::Application::State::Active && window) {
                NoticeToastView::showData(payload, window);
            }
            break;
        default:
            break;
    }
}

void AppDelegate::addLocalNotification(const std::string& title, int type, const kit::Value& info) {
    auto& app = kit::Application::shared();
    if (app.applicationState() == kit::Application::State::Active) return;
    kit::log::line(kit::log::redacted(info));
    // convertNullData changes its argument in place, so it works on a copy and the caller's
    // payload stays as it was.
    kit::Value message = info;
    CommonUtils::convertNullData(message);
    kit::LocalNotification n;
    n.fireDate = kit::Clock::now();
    n.alertBody = title;
    n.alertAction = "打开应用";
    n.alertLaunchImage = "Default";
    n.soundName = "msg.caf";
    // The original payload is nested under "message", so its own "type" is not at the top level. A
    // news push ends up as grabeNotification 2 with the type 7 inside "message".
    n.userInfo = kit::Value{{"grabeNotification", type}, {"message", std::move(message)}};
    app.scheduleLocalNotification(std::move(n));
}

void AppDelegate::handleNotificateData(const kit::Value& payload) {
    auto& app = kit::Application::shared();
    // Cleared before the payload is checked, so opening a notification with no usable type still
    // resets the icon badge.
    app.applicationIconBadgeNumber = 0;
    // The app's own local notifications carry no "type": opening one only clears the badge.
    if (!payload.isDict() || !payload.has("type")) return;
    app.setStatusBarHidden(false);
    switch (payload.get("type").intValue()) {
        case kCommunityMessage:
        case kSystemNotice:
        case kNewsReply:
            // The payload is stored before gotoIndex, because the tab's root may ask for it
            // through takePushInfo as soon as it appears. Each tab has one slot, so a newer
            // payload replaces one that was not taken yet.
            mePushInfo = payload;
            gotoIndex(BaseTabBarController::kUserTab);
            break;
        case kNewsArticle:
            newsPushInfo = payload;
            gotoIndex(BaseTabBarController::kNewsTab);
            break;
        case kTopicOrPost:
        case kPostOpened:
        case kLiveOpened:
            topicPushInfo = payload;
            gotoIndex(BaseTabBarController::kDiscoverTab);
            break;
        default:
            break;
    }
}

// Without a tab bar nothing happens, but a payload that handleNotificateData stored beforehand
// stays in its slot.
void AppDelegate::gotoIndex(int index) {
    if (!tabBar) return;
    if (index == tabBar->selectedIndex()) {
        backToRootViewController();
        // Posted for whichever tab is already selected, not just the topic one, since selecting
        // the same tab again need not make its root appear anew.
        kit::NotificationCenter::defaultCenter().post("topicPostNotification");
        tabBar->setSelectedIndex(index);
    } else {
        // The tab's root acts on the stored payload as it appears, and what
        // it opens then must stay: the stack is back at its root first.
        popToRoot(index);
        tabBar->setSelectedIndex(index);
    }
}

void AppDelegate::backToRootViewController() {
    if (tabBar) popToRoot(tabBar->selectedIndex());
}

// Needs tabBar to be set: gotoIndex and backToRootViewController both check it before calling.
void AppDelegate::popToRoot(int index) {
    const auto& tabs = tabBar->viewControllers();
    // Checked before the cast to size_t, where -1 would turn into a huge index. With the four tabs
    // of makeMainInterface, 0 to 3 pass.
    if (index < 0 || index >= int(tabs.size())) return;
    auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tabs[std::size_t(index)]);
    // A stack of one screen is already at its root and is left alone, as is a tab that is not a
    // navigation controller.
    if (nav && nav->viewControllers().size() != 1) nav->popToRootViewController(false);
}

}  // namespace client
