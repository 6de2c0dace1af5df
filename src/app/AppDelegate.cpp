/*
 * Builds the main interface, starts the application delegate and swaps the window's root between
 * the splash screen and the tab bar. Both launch() forms end in didFinishLaunching, which
 * registers the screens, sets up the services and handles a push payload the app was opened with.
 * initApplication must run while the tab bar controller is still the window's root, because it
 * takes tabBar from there; getCommonSet then puts the splash in its place, and restoreRootToTabBar
 * brings the stored tab bar back. The tab roots collect what was left for them, such as push
 * payloads, through the take functions, which empty the store as they read it.
 */
#include "src/app/AppDelegate.h"

#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Settings.h"
#include "kit/net/Reachability.h"
#include "kit/services/Analytics.h"
#include "kit/services/VideoPlayerService.h"
#include "kit/services/WeChatApi.h"
#include "kit/ui/NavigationBar.h"
#include "src/app/AdvertisementViewController.h"
#include "src/app/AppUpdate.h"
#include "src/app/BaseNavigationController.h"
#include "src/app/BaseTabBarController.h"
#include "src/app/UserNavigationViewController.h"
#include "src/cars/CarViewController.h"
#include "src/forum/HotViewController.h"
#include "src/cars/CarScreens.h"
#include "src/compare/CompareScreens.h"
#include "src/live/LiveScreens.h"
#include "src/credits/CreditsScreens.h"
#include "src/forum/ZoneScreens.h"
#include "src/posts/PostScreens.h"
#include "src/forum/ForumScreens.h"
#include "src/forum/PlateInfoScreens.h"
#include "src/user/UserScreens.h"
#include "src/live/LiveListScreens.h"
#include "src/media/MediaScreens.h"
#include "src/net/CommonUtils.h"
#include "src/net/WebService.h"
#include "src/posts/ComposeScreens.h"
#include "src/posts/QuestionScreens.h"
#include "src/news/NewsScreens.h"
#include "src/news/ImageNewsScreens.h"
#include "src/news/NewsViewController.h"
#include "src/news/SearchScreens.h"
#include "src/session/AccountScreens.h"
#include "src/session/CommonConfig.h"
#include "src/session/LoginNecessary.h"
#include "src/session/SessionTransportHost.h"
#include "src/session/Users.h"
#include "src/user/UserViewController.h"

namespace client {

namespace {

constexpr double kRootTransitionSeconds = 0.5;

// Hands back the same controller it was given, so a stack can be titled inside the list that
// makeMainInterface passes on.
std::shared_ptr<kit::NavigationController> tab(std::shared_ptr<kit::NavigationController> nav, const char* title) {
    nav->tabBarItem()->setTitle(title);
    return nav;
}

// Sets the permission types and leaves the other settings at their defaults.
kit::NotificationSettings badgeSoundAlert() {
    kit::NotificationSettings settings;
    settings.types = kit::NotificationSettings::Badge | kit::NotificationSettings::Sound |
                     kit::NotificationSettings::Alert;
    return settings;
}

}  // namespace

// The cast also gives nullptr when the application's delegate is of another class, so callers have
// to check the result.
std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(kit::Application::shared().delegate());
}

std::shared_ptr<BaseTabBarController> AppDelegate::makeMainInterface() {
    auto tabs = std::make_shared<BaseTabBarController>();
    auto news = std::make_shared<NewsViewController>();
    news->checkVersion = [] { AppUpdate::checkVersion(); };
    // The order here decides the tab indexes. It must agree with the constants of
    // BaseTabBarController, such as kNewsTab and kUserTab, because gotoIndex and popToRoot use
    // those as positions in this list.
    tabs->setViewControllers({
        tab(std::make_shared<BaseNavigationController>(news), "资讯"),
        tab(std::make_shared<BaseNavigationController>(std::make_shared<HotViewController>()), "发现"),
        tab(std::make_shared<BaseNavigationController>(std::make_shared<CarViewController>()), "选车"),
        tab(std::make_shared<UserNavigationViewController>(std::make_shared<UserViewController>()), "我的"),
    });
    tabs->setSelectedIndex(BaseTabBarController::kNewsTab);
    return tabs;
}

std::shared_ptr<AppDelegate> AppDelegate::launch(std::shared_ptr<kit::Window> window,
                                                 const kit::Value& launchOptions) {
    // Requests read the signed-in user and the stored configuration through the host.
    SessionTransportHost::install();
    auto delegate = std::make_shared<AppDelegate>();
    // Set before the launch, because initApplication and didFinishLaunching use window without
    // checking it.
    delegate->window = std::move(window);
    kit::Application::shared().launch(delegate, launchOptions);
    return delegate;
}

std::shared_ptr<AppDelegate> AppDelegate::launch(const kit::Value& launchOptions) {
    const auto& screen = kit::Screen::main();
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, screen.width, screen.height});
    // The tab bar controller has to be the root here already: initApplication finds it by looking
    // at the window's root.
    window->setRootViewController(makeMainInterface());
    return launch(std::move(window), launchOptions);
}

kit::Value AppDelegate::takePushInfo(PushTab tab) {
    // A reference to the chosen slot, so the exchange below empties the member itself. A second
    // call for the same tab gets null until another notification is opened.
    kit::Value& stored = tab == PushTab::News ? newsPushInfo : tab == PushTab::Topic ? topicPushInfo : mePushInfo;
    return std::exchange(stored, kit::Value());
}

// Reading clears the flag, so one userInfoChanged() is reported once, to whoever asks first.
bool AppDelegate::takeUserInfoChanged() { return std::exchange(update_Car, false); }

// Does nothing when initApplication found no tab bar controller, since restoreRootViewController
// ignores a null one.
void AppDelegate::restoreRootToTabBar() { restoreRootViewController(tabBar); }

bool AppDelegate::didFinishLaunching(kit::Application& app, const kit::Value& launchOptions) {
    // No uncaught-exception handler: one that did nothing would change nothing.
    // The screen-lock notifications arrive through screenLockNotification().
    registerAccountScreens();
    // Must stay ahead of getCommonSet, which replaces the window's root, and of
    // handleNotificateData, which can only switch tabs once tabBar is set.
    initApplication();
    registerMediaScreens();
    registerCompareScreens();
    registerCarScreens();
    registerPostComposeScreens();
    registerQuestionScreens();
    registerCreditsScreens();
    registerPostScreens();
    registerForumScreens();
    registerNewsScreens();
    registerImageNewsScreens();
    registerSearchScreens();
    registerUserScreens();
    registerPlateInfoScreens();
    registerLiveScreens();
    registerZoneScreens();
    registerLiveListScreens();
    getCommonSet();
    kit::log::printf("%s", kit::Sandbox::documentPath("me.plist").c_str());
    // The app was started by opening a push. The payload is stored and its tab selected while the
    // splash is the root, so the tab is ready when the tab bar returns.
    if (launchOptions.isDict() && launchOptions.has(kRemoteNotificationOption)) {
        const kit::Value& payload = launchOptions[kRemoteNotificationOption];
        if (payload.isDict()) handleNotificateData(payload);
    }
    window->makeKeyAndVisible();
    kit::Analytics::setCrashReportEnabled(true);
    kit::Analytics::start(kit::Settings::string("analytics.app_id"), "iOS");
    // The push client is started with this object as its delegate before
    // registerRemoteNotification asks again for a device token.
    startSdkWith(kit::Settings::string("push.app_id"), kit::Settings::string("push.app_key"),
                 kit::Settings::string("push.app_secret"));
    registerRemoteNotification();
    auto& player = kit::VideoPlayerService::shared();
    player.start();
    player.setFileLogLevel(0);
    player.setConsoleLogLevel(0);
    (void)app;
    return true;
}

// Prepares what the rest of the launch relies on: the tab bar, the messaging client, WeChat,
// network monitoring, the navigation bar's look and the notification settings. It needs window to
// be set and this object to be owned by a shared_ptr.
void AppDelegate::initApplication() {
    auto& app = kit::Application::shared();
    app.applicationIconBadgeNumber = 0;

    // Null when the window's root is another kind of controller. gotoIndex, the user tab badge and
    // restoreRootToTabBar then do nothing.
    tabBar = std::dynamic_pointer_cast<BaseTabBarController>(window->rootViewController());
    // Holds back the in-app notice banner until the news page reports itself through
    // newsPageShown().
    isGotoNewsPage = false;
    if (tabBar) tabBar->delegate = std::static_pointer_cast<kit::TabBarControllerDelegate>(shared_from_this());
    window->backgroundColor = kit::Color::white();

    auto& messaging = kit::MessagingClient::shared();
    messaging.init(kit::Settings::string("messaging.app_key"));
    messaging.setConnectionStatusDelegate(std::static_pointer_cast<kit::MessagingConnectionDelegate>(shared_from_this()));

    // A user id shorter than two characters counts as signed out: "0" goes to the guest branch,
    // "42" to the signed-in one.
    if (Users::getUID().size() >= 2) {
        LoginNecessary::UserLoginRongClound();
        LoginNecessary::getPrivacySetting();
        LoginNecessary::checkPrivacySetting();
    } else {
        kit::log::line("用户未登录，游客模式");
    }

    kit::WeChatApi::registerApp(kit::Settings::string("wechat.app_id"));
    traceNetWork();

    // The appearance object holds the shared look of the navigation bars, so it is set up here,
    // before the splash or the tab bar is shown.
    auto& bar = kit::NavigationBar::appearance();
    bar.titleTextAttributes.font = kit::Font::system(19);
    bar.titleTextAttributes.color = kit::Color::white();
    bar.tintColor = kit::Color::white();
    bar.barTintColor = kit::Color::rgb(4, 19, 27, 1);

    // From version 8 on, registering the settings leads to didRegisterUserNotificationSettings,
    // which in turn asks for remote notifications. Older versions ask for them directly.
    if (CommonUtils::getIOSVersion() >= 8) {
        app.registerUserNotificationSettings(badgeSoundAlert());
    } else {
        app.registerForRemoteNotifications();
    }
    if (kit::Value(kit::Bundle::main().systemVersion).floatValue() >= 8) {
        app.registerUserNotificationSettings(badgeSoundAlert());
        app.registerForRemoteNotifications();
    } else {
        app.registerForRemoteNotifications();
    }
}

void AppDelegate::traceNetWork() {
    // The monitor is shared and keeps the block, so the block holds only a weak pointer; a strong
    // one would keep the delegate alive for as long as the monitor has it.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    auto& monitor = kit::Reachability::shared();
    monitor.setStatusChangeBlock([weak](kit::Reachability::Status status) {
        auto self = weak.lock();
        if (!self) return;
        // Stored as the enum's number, which is what currentNetworkStatus() hands to other
        // screens.
        self->networkStatus = static_cast<std::int64_t>(status);
        switch (status) {
            case kit::Reachability::Status::Unknown: kit::log::line("未识别的网络"); break;
            case kit::Reachability::Status::NotReachable: kit::log::line("不可达的网络(未连接)"); break;
            case kit::Reachability::Status::ViaWWAN: kit::log::line("2G,3G,4G...的网络"); break;
            case kit::Reachability::Status::ViaWiFi: kit::log::line("wifi的网络"); break;
        }
    });
    // Started after the block is set, so that the first report is not missed.
    monitor.startMonitoring();
}

// Shows the splash without waiting for the configuration. The success callback shares ownership of
// the splash, so a late reply still reaches a live object even if the window has moved on to
// another root. When the request fails, the splash gets neither the first-start flag nor an
// advertisement address.
void AppDelegate::getCommonSet() {
    auto splash = std::make_shared<AdvertisementViewController>();
    WebService::getCommonConfigsuccess(
        [splash](kit::Value reply, kit::Value) { configurationReceived(*splash, reply); },
        [](const kit::HttpError&) {});
    restoreRootViewController(splash);
}

void AppDelegate::configurationReceived(AdvertisementViewController& splash, const kit::Value& reply) {
    bool firstStart = false;
    // The reply is stored before the advertisement address is asked for, and firstStart is filled
    // in by this call; it stays false unless the call changes it.
    CommonConfig::storeConfigurationReply(reply, firstStart);
    splash.setIsFirstIn(firstStart);
    // No advertisement address is passed on as an empty string.
    splash.setAdvertiment(CommonConfig::getAdUrl().value_or(""));
}

void AppDelegate::startSdkWith(const std::string& appId, const std::string& appKey, const std::string& appSecret) {
    auto& push = kit::PushClient::shared();
    push.start(appId, appKey, appSecret, std::static_pointer_cast<kit::PushClientDelegate>(shared_from_this()));
    push.runBackground(true);
    push.setLocationService(true, true);
}

// Switches the push client along with the root: the tab bar controller resumes it, while another
// root, such as the splash, only allows it to run in the background. A null controller or a
// missing window leaves both the root and the push client untouched.
void AppDelegate::restoreRootViewController(const std::shared_ptr<kit::ViewController>& vc) {
    if (!vc || !window) return;
    if (std::dynamic_pointer_cast<BaseTabBarController>(vc)) {
        kit::PushClient::shared().resume();
    } else {
        kit::PushClient::shared().runBackground(true);
    }
    // Set before the transition starts, so that it is in place when the window makes the change.
    vc->modalTransitionStyle = kit::ModalTransitionStyle::CrossDissolve;
    window->transitionToRootViewController(vc, kRootTransitionSeconds);
}

// The orientations are bit flags joined into one mask; upside-down portrait is left out.
unsigned AppDelegate::supportedInterfaceOrientationsForWindow() const {
    return kit::Orientation::Portrait | kit::Orientation::LandscapeLeft | kit::Orientation::LandscapeRight;
}

void AppDelegate::willResignActive(kit::Application&) {
    kit::log::line("即将进入后台");
    auto& center = kit::NotificationCenter::defaultCenter();
    // screenLockNotification posts the same name, so locking the screen can send it twice and
    // observers have to cope with a repeat.
    center.post("HideView");
    center.post("column_enterBack");
}

void AppDelegate::didBecomeActive(kit::Application&) {}

void AppDelegate::willTerminate(kit::Application& app) { app.cancelAllLocalNotifications(); }

void AppDelegate::performFetch(const std::function<void(bool newData)>& completion) {
    kit::PushClient::shared().resume();
    // Answers at once and does not wait for the resumed push client to receive anything. An empty
    // completion is allowed.
    if (completion) completion(true);
}

void AppDelegate::screenLockNotification(const std::string& name) {
    if (name == kLockComplete) {
        kit::log::line("locked.");
        kit::NotificationCenter::defaultCenter().post("HideView");
    } else {
        // Reached for kLockState and also for a name that is not known; nothing is posted, so
        // views stay as they are.
        kit::log::line("lock state changed.");
    }
}

}  // namespace client
