/*
 * Runs the application's life cycle and its notifications on one Application object per
 * Environment, made on first use. State changes after launch go through setState, which stores the
 * new state, calls the delegate and then posts the matching notification. Local notifications wait
 * on main run loop timers until deliver() either hands them to the delegate or keeps them for the
 * person to open. System events come in as method calls, and those that don't fit the current
 * state return without telling anyone.
 */
#include "kit/ui/Application.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Text.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/Image.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ProgressHUDView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/Toast.h"
#include "kit/ui/View.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {
// The slot belongs to the current Environment, so switching environments switches applications. It
// holds null until shared() fills it.
std::unique_ptr<Application>& instance() {
    struct Slot {
        std::unique_ptr<Application> value;
    };
    return Environment::current().get<Slot>().value;
}

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    return colon == std::string::npos ? std::string() : text::toLower(url.substr(0, colon));
}
}  // namespace

Application& Application::shared() {
    // The constructor is private, so std::make_unique could not call it.
    if (!instance()) instance().reset(new Application());
    return *instance();
}

void Application::reset() {
    // Timers go before the object does: a callback left behind would call shared(), make a new
    // application and deliver an old notification into it.
    if (instance()) {
        for (auto& s : instance()->scheduled_) RunLoop::main().cancel(s.timer);
    }
    instance().reset();
    View::endEditingEverywhere();
    Window::resetAll();
    Keyboard::reset();
    AlertBase::resetAll();
    ProgressHUDView::reset();
    ProgressHUD::setObserver(nullptr);
    ProgressHUD::reset();
    Toast::reset();
    WebView::resetPageLoader();
    NavigationBar::appearance() = {};
    TabBar::appearance() = {};
    Image::clearCache();
}

// The state is stored first, so the delegate and the observers already read the new one: inside
// willResignActive, applicationState() is Inactive.
void Application::setState(State s, void (ApplicationDelegate::*call)(Application&), const char* notification) {
    state_ = s;
    // shared_ptr has no ->* operator, hence the raw pointer.
    if (delegate_) (delegate_.get()->*call)(*this);
    NotificationCenter::defaultCenter().post(notification);
}

// Looks at the slot directly, so asking does not create an application.
bool Application::isLaunching() {
    const auto& app = instance();
    return app && app->launching_;
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, Value launchOptions) {
    delegate_ = std::move(delegate);
    // Set directly, without callbacks; it also keeps becomeActive() below from returning early if
    // the state was Active before.
    state_ = State::Inactive;
    launching_ = true;
    bool ok = delegate_ ? delegate_->didFinishLaunching(*this, launchOptions) : true;
    // Cleared before the notification goes out, so its observers no longer count as launching.
    launching_ = false;
    NotificationCenter::defaultCenter().post(didFinishLaunchingNotification);
    becomeActive();
    // The delegate's answer is only passed back: the app becomes active even when it is false.
    return ok;
}

void Application::resignActive() {
    if (state_ != State::Active) return;
    setState(State::Inactive, &ApplicationDelegate::willResignActive, willResignActiveNotification);
}

// Accepts Active too, but then willResignActive is skipped; moveToBackground() keeps the full
// order.
void Application::enterBackground() {
    if (state_ == State::Background) return;
    setState(State::Background, &ApplicationDelegate::didEnterBackground, didEnterBackgroundNotification);
}

// Stops at Inactive; becomeActive() takes the second step.
void Application::enterForeground() {
    if (state_ != State::Background) return;
    setState(State::Inactive, &ApplicationDelegate::willEnterForeground, willEnterForegroundNotification);
}

void Application::becomeActive() {
    if (state_ == State::Active) return;
    setState(State::Active, &ApplicationDelegate::didBecomeActive, didBecomeActiveNotification);
}

// Leaves the state as it was; only the delegate and observers hear of it.
void Application::terminate() {
    if (delegate_) delegate_->willTerminate(*this);
    NotificationCenter::defaultCenter().post(willTerminateNotification);
}

void Application::moveToBackground() {
    resignActive();
    enterBackground();
}

void Application::moveToForeground() {
    enterForeground();
    becomeActive();
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication, const Value& annotation) {
    // Without a delegate the URL counts as not handled.
    return delegate_ && delegate_->openURL(*this, url, sourceApplication, annotation);
}

void Application::openLocalNotification(const LocalNotification& n) {
    auto it = std::find(delivered_.begin(), delivered_.end(), n);
    if (it != delivered_.end()) delivered_.erase(it);
    // Does nothing unless the app is in the background, so an inactive app goes straight to the
    // delegate call.
    enterForeground();
    // The delegate hears of it while the app is still inactive, as on the platform.
    if (delegate_) delegate_->didReceiveLocalNotification(*this, n);
    becomeActive();
}

void Application::completeRemoteRegistration(const Bytes& deviceToken) {
    // Set before the call, so the delegate already sees the app as registered.
    remoteRegistered_ = true;
    if (delegate_) delegate_->didRegisterForRemoteNotifications(*this, deviceToken);
}

void Application::failRemoteRegistration(const std::string& error) {
    remoteRegistered_ = false;
    if (delegate_) delegate_->didFailToRegisterForRemoteNotifications(*this, error);
}

void Application::receiveRemoteNotification(const Value& userInfo) {
    if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo);
}

bool Application::canOpenURL(const std::string& url) const {
    static const std::set<std::string> builtIn = {"http", "https", "tel", "telprompt", "sms", "mailto",
                                                  "itms-apps", "itms-services", "app-settings"};
    std::string scheme = schemeOf(url);
    // Both sets hold lower-case schemes, matching what schemeOf returns.
    return !scheme.empty() && (builtIn.count(scheme) || installedSchemes_.count(scheme));
}

bool Application::openURL(const std::string& url) {
    // Recorded even when nothing can open it; the result alone tells the difference.
    opened_.push_back(url);
    return canOpenURL(url);
}

void Application::setInstalledScheme(const std::string& scheme, bool installed) {
    if (installed) {
        installedSchemes_.insert(text::toLower(scheme));
    } else {
        installedSchemes_.erase(text::toLower(scheme));
    }
}

void Application::deliver(const LocalNotification& n) {
    if (state_ == State::Active) {
        if (delegate_) delegate_->didReceiveLocalNotification(*this, n);
    } else {
        delivered_.push_back(n);
        // A badge number of 0 leaves the icon's badge unchanged.
        if (n.applicationIconBadgeNumber) applicationIconBadgeNumber = n.applicationIconBadgeNumber;
    }
}

void Application::scheduleLocalNotification(LocalNotification n) {
    // A fire date already past gives no wait: due at 100 with the clock at 130, the delay is
    // max(0, -30) = 0.
    double delay = std::max(0.0, n.fireDate - Clock::now());
    auto id = RunLoop::main().schedule(delay, [n] {
        auto& app = Application::shared();
        auto& list = app.scheduled_;
        // Taken off the list before delivery, so a delegate that asks for the scheduled
        // notifications no longer finds this one.
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& s) { return s.notification == n; }), list.end());
        app.deliver(n);
    });
    // The callback holds its own copy, so n can be moved here.
    scheduled_.push_back({std::move(n), id});
}

void Application::presentLocalNotificationNow(LocalNotification n) { deliver(n); }

void Application::cancelLocalNotification(const LocalNotification& n) {
    // Goes through the whole list, as several entries may equal n; each timer is cancelled while
    // its entry still holds the id.
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->notification == n) {
            RunLoop::main().cancel(it->timer);
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
}

void Application::cancelAllLocalNotifications() {
    for (auto& s : scheduled_) RunLoop::main().cancel(s.timer);
    scheduled_.clear();
}

std::vector<LocalNotification> Application::scheduledLocalNotifications() const {
    std::vector<LocalNotification> out;
    for (auto& s : scheduled_) out.push_back(s.notification);
    return out;
}

void Application::registerUserNotificationSettings(NotificationSettings settings) {
    settings_ = std::move(settings);
    // The platform answers on a later turn.
    RunLoop::main().post([] {
        // Settings are read when this runs, so after two quick registrations both answers carry
        // the later ones.
        auto& app = Application::shared();
        if (app.delegate_) app.delegate_->didRegisterUserNotificationSettings(app, app.settings_);
    });
}

// Only notes the request; the answer comes through completeRemoteRegistration() or
// failRemoteRegistration().
void Application::registerForRemoteNotifications() { remoteRequested_ = true; }

// The animated flag is ignored here and in setStatusBarHidden: the value changes at once.
void Application::setStatusBarStyle(StatusBarStyle s, bool) { statusBarStyle_ = s; }

void Application::setStatusBarHidden(bool hidden, bool) { statusBarHidden_ = hidden; }

std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::windows(); }

}  // namespace kit
