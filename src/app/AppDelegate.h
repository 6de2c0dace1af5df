#pragma once
// The one application delegate: runs the launch sequence, owns the window
// and the tab bar controller, holds the flags and stored push payloads that
// the tab roots read, and answers the life-cycle callbacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/services/MessagingClient.h"
#include "kit/services/PushClient.h"
#include "kit/services/WeChatRequest.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/Window.h"
#include "src/ui/AppShell.h"

namespace client {

class AdvertisementViewController;
class BaseTabBarController;

class AppDelegate : public kit::ApplicationDelegate,
                    public kit::TabBarControllerDelegate,
                    public kit::PushClientDelegate,
                    public kit::MessagingConnectionDelegate,
                    public kit::WeChatApiDelegate,
                    public kit::AlertViewDelegate,
                    public AppShell,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // The screen-lock names the system reports.
    static constexpr const char* kLockComplete = "com.apple.springboard.lockcomplete";
    static constexpr const char* kLockState = "com.apple.springboard.lockstate";
    // The launch options' key for the push payload the app was opened with.
    static constexpr const char* kRemoteNotificationOption = "remoteNotification";

    // The delegate of the shared application (nullptr before a launch).
    static std::shared_ptr<AppDelegate> shared();

    // The main interface as the app ships it: the tab bar controller with the
    // four navigation stacks and their root screens.
    static std::shared_ptr<BaseTabBarController> makeMainInterface();
    // Launches with a window the platform made, whose root is the main
    // interface (tests boot that window through the driver).
    static std::shared_ptr<AppDelegate> launch(std::shared_ptr<kit::Window> window,
                                               const kit::Value& launchOptions = {});
    // Makes the window of the main screen's size with the main interface, then launches.
    static std::shared_ptr<AppDelegate> launch(const kit::Value& launchOptions = {});

    // ---- State other screens read and write (main thread only) ----
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<BaseTabBarController> tabBar;
    // -1 unknown, 0 not reachable, 1 cellular, 2 Wi-Fi; 0 until the first report.
    std::int64_t networkStatus = 0;
    bool isGotoNewsPage = false;
    bool update_Car = false;
    // The last opened push payload per tab; null once the tab root has acted on it.
    kit::Value newsPushInfo;
    kit::Value topicPushInfo;
    kit::Value mePushInfo;
    std::string clientID;
    std::string deviceToken;
    std::string wxCode;
    std::string wxToken;
    std::string wxOpenid;
    std::function<void(const kit::Value&)> block;

    // ---- Launch and life cycle ----
    bool didFinishLaunching(kit::Application& app, const kit::Value& launchOptions) override;
    unsigned supportedInterfaceOrientationsForWindow() const;
    void willResignActive(kit::Application& app) override;
    void didBecomeActive(kit::Application& app) override;
    void willTerminate(kit::Application& app) override;
    // A background fetch: the completion is told whether new data came (always yes).
    void performFetch(const std::function<void(bool newData)>& completion);

    void initApplication();
    void getCommonSet();
    void traceNetWork();
    void startSdkWith(const std::string& appId, const std::string& appKey, const std::string& appSecret);
    // Makes vc the window's root with a 0.5-second cross-dissolve.
    void restoreRootViewController(const std::shared_ptr<kit::ViewController>& vc);

    // The system's screen-lock notifications (kLockComplete, kLockState).
    // kit has no system-wide notification centre, so whoever stands in for
    // the system (the demo shell, tests) calls this with the name.
    void screenLockNotification(const std::string& name);

    // ---- What the tab roots ask of the shell ----
    kit::Value takePushInfo(PushTab tab) override;
    void newsPageShown() override { isGotoNewsPage = true; }
    bool takeUserInfoChanged() override;
    void userInfoChanged() override { update_Car = true; }
    std::int64_t currentNetworkStatus() const override { return networkStatus; }
    void restoreRootToTabBar() override;

    // The messaging client's connection status: nothing to do.
    void messagingStatusChanged(kit::MessagingStatus) override {}

private:
    static void configurationReceived(AdvertisementViewController& splash, const kit::Value& reply);

    // ==== Push and notifications (AppDelegate+Push.cpp), URL hand-back and
    // ==== WeChat responses (AppDelegate+URL.cpp): declarations below. ====
public:
    // ---- Push and notifications ----
    // Asks for badge, sound and alert permission and registers for remote notifications.
    void registerRemoteNotification();
    // An opened notification's payload: clears the app badge, stores the
    // payload for its tab and brings that tab up at its root.
    void handleNotificateData(const kit::Value& payload);
    // Brings the tab up at its root; an already selected tab also
    // hears "topicPostNotification".
    void gotoIndex(int index);
    void backToRootViewController();
    // Pops the stack of tab `index` to its root, without animation.
    void popToRoot(int index);
    // Schedules a notification that fires at once; nothing while the app is active.
    void addLocalNotification(const std::string& title, int type, const kit::Value& info);

    void didRegisterUserNotificationSettings(kit::Application& app, const kit::NotificationSettings&) override;
    void didRegisterForRemoteNotifications(kit::Application& app, const kit::Bytes& token) override;
    void didFailToRegisterForRemoteNotifications(kit::Application& app, const std::string& error) override;
    // A remote notification the system hands over (arrived in the front, or opened).
    void didReceiveRemoteNotification(kit::Application& app, const kit::Value& userInfo) override;
    // A local notification delivered in the front, or opened by the person.
    void didReceiveLocalNotification(kit::Application& app, const kit::LocalNotification& n) override;

    void pushClientRegistered(const std::string& clientId) override;
    void pushClientFailed(const std::string& description) override;
    // A payload from the push service: counters, badges, local notifications, the notice banner.
    void pushPayloadReceived(const std::string& payload, const std::string& taskId, const std::string& messageId,
                             bool offline, const std::string& appId) override;

    // ---- URL hand-back ----
    // QQ's hand-back first, then WeChat's; any other address is refused.
    bool openURL(kit::Application& app, const std::string& url, const std::string& sourceApplication,
                 const kit::Value& annotation) override;
    bool handleOpenURL(const std::string& url);
    // WeChat's answer to a share, a login authorisation or a payment.
    void onResp(const kit::WeChatResponse& response);
    void weChatResponse(const kit::WeChatResponse& response) override { onResp(response); }
    // The login model's completion for the WeChat user information.
    void finishWxRegister(std::function<void(const kit::Value&)> completion) override;
    // Reports a finished share to the growth service and shows what it earned.
    void userHonourIncrease();
    // The login code for a token, then the token for the user information.
    void getAccess_token();
    void getUserInfo();

private:
    void arrivedForUser(const kit::Value& payload, bool offline);
    // Not in the background and, from system version 10 on, opened rather than shown in the front.
    bool isOpening(const kit::Application& app) const;
    // Drops token and user-information replies of an earlier login.
    std::uint64_t wxLogin_ = 0;
};

}  // namespace client
