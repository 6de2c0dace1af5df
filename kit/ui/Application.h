#pragma once
// The running application: its delegate and life-cycle state, the URLs it
// opens and receives, local and remote notifications, the icon badge and the
// status bar.  System events (home button, a notification opened, a URL
// handed back) are driven from outside through the methods marked so.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/ui/InterfaceStyle.h"
#include "kit/ui/LocalNotification.h"

namespace kit {

class Environment;

class Application;
class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application&, const Value& /*launchOptions*/) { return true; }
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void didBecomeActive(Application&) {}
    virtual void willTerminate(Application&) {}
    virtual bool openURL(Application&, const std::string& /*url*/, const std::string& /*sourceApplication*/,
                         const Value& /*annotation*/) {
        return false;
    }
    virtual void didReceiveLocalNotification(Application&, const LocalNotification&) {}
    virtual void didRegisterUserNotificationSettings(Application&, const NotificationSettings&) {}
    virtual void didRegisterForRemoteNotifications(Application&, const Bytes& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotifications(Application&, const std::string& /*error*/) {}
    virtual void didReceiveRemoteNotification(Application&, const Value& /*userInfo*/) {}
};

class Application {
public:
    enum class State { Active, Inactive, Background };

    // Notification names posted to the default centre as the state changes.
    static constexpr const char* didFinishLaunchingNotification = "kit.applicationDidFinishLaunching";
    static constexpr const char* willResignActiveNotification = "kit.applicationWillResignActive";
    static constexpr const char* didEnterBackgroundNotification = "kit.applicationDidEnterBackground";
    static constexpr const char* willEnterForegroundNotification = "kit.applicationWillEnterForeground";
    static constexpr const char* didBecomeActiveNotification = "kit.applicationDidBecomeActive";
    static constexpr const char* willTerminateNotification = "kit.applicationWillTerminate";
    // Opened with openURL, it shows this app's own page of the platform's settings.
    static constexpr const char* openSettingsURL = "app-settings:";

    static Application& shared();
    // Fresh state for the whole view layer: the application, windows, first
    // responder, keyboard, alerts, HUD view, toasts and bar appearances.
    static void reset();

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    // Launches: didFinishLaunching, then the app becomes active.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, Value launchOptions = {});
    State applicationState() const { return state_; }
    // Inside the delegate's didFinishLaunching: the system's launch image is
    // still what the screen shows.
    static bool isLaunching();

    // ---- System events ----
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    // The home button: resign active, then background.
    void moveToBackground();
    // Back to the app: foreground, then active.
    void moveToForeground();
    // Another app hands a URL to this one.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = "", const Value& annotation = {});
    // A person opens a delivered local notification (the app comes forward).
    void openLocalNotification(const LocalNotification& n);
    void completeRemoteRegistration(const Bytes& deviceToken);
    void failRemoteRegistration(const std::string& error);
    void receiveRemoteNotification(const Value& userInfo);

    // ---- URLs the app opens ----
    // Recorded; true when a handler for the scheme is there.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    // Marks another app (by URL scheme, such as "weixin") as installed.
    void setInstalledScheme(const std::string& scheme, bool installed);
    const std::vector<std::string>& openedURLs() const { return opened_; }

    // ---- Local notifications ----
    // Delivered when the clock passes the fire date: the delegate hears of it
    // while the app is active; otherwise it waits among the delivered ones.
    void scheduleLocalNotification(LocalNotification n);
    void presentLocalNotificationNow(LocalNotification n);
    void cancelLocalNotification(const LocalNotification& n);
    void cancelAllLocalNotifications();
    std::vector<LocalNotification> scheduledLocalNotifications() const;
    // Shown to the person while the app was not active.
    const std::vector<LocalNotification>& deliveredLocalNotifications() const { return delivered_; }

    // ---- Remote notifications ----
    void registerUserNotificationSettings(NotificationSettings settings);
    const NotificationSettings& currentUserNotificationSettings() const { return settings_; }
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return remoteRegistered_; }
    bool remoteRegistrationRequested() const { return remoteRequested_; }

    // ---- Status bar, badge, indicators ----
    int applicationIconBadgeNumber = 0;
    bool networkActivityIndicatorVisible = false;
    bool idleTimerDisabled = false;
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle s, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false);

    std::shared_ptr<Window> keyWindow() const;
    std::vector<std::shared_ptr<Window>> windows() const;

private:
    friend class ::kit::Environment;
    Application() = default;
    void deliver(const LocalNotification& n);
    void setState(State s, void (ApplicationDelegate::*call)(Application&), const char* notification);

    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::Inactive;
    bool launching_ = false;
    std::vector<std::string> opened_;
    std::set<std::string> installedSchemes_;
    struct Scheduled {
        LocalNotification notification;
        TimerId timer;
    };
    std::vector<Scheduled> scheduled_;
    std::vector<LocalNotification> delivered_;
    NotificationSettings settings_;
    bool remoteRequested_ = false;
    bool remoteRegistered_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
};

}  // namespace kit
