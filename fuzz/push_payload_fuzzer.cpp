// Push payloads as the push client hands them to the app for a signed-in
// user: the app in the front, inactive or in the background, online or
// offline; local notifications the payload leads to are then opened, and the
// payload may also come back as a remote notification the person opens.
//
// Input: one byte of circumstances, then the payload.
//   bits 0-1  application state: active, inactive, background (3 too)
//   bit 2     delivered as an offline message
//   bit 3     the news page is showing (in-app notices show only then)
//   bit 4     the payload is also opened as a remote notification

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/Json.h"
#include "kit/services/PushClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Application.h"
#include "kit/ui/Toast.h"
#include "kit/ui/ViewController.h"
#include "src/app/AppDelegate.h"
#include "src/app/BaseNavigationController.h"
#include "src/app/BaseTabBarController.h"
#include "src/session/Users.h"
#include "src/user/NoticeToastView.h"

namespace {

using State = kit::Application::State;

// Long enough for the notice banner's five-second steps and its fade.
constexpr double kQuietSeconds = 30;

struct PushApp {
    std::shared_ptr<client::BaseTabBarController> tabs;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<client::AppDelegate> app;
    std::size_t windowViews = 0;
};

PushApp& pushApp() {
    static PushApp* p = [] {
        auto* made = new PushApp;
        made->tabs = std::make_shared<client::BaseTabBarController>();
        std::vector<std::shared_ptr<kit::ViewController>> stacks;
        for (int i = 0; i < 4; ++i) {
            stacks.push_back(
                std::make_shared<client::BaseNavigationController>(std::make_shared<kit::ViewController>()));
        }
        made->tabs->setViewControllers(stacks);
        made->tabs->setSelectedIndex(client::BaseTabBarController::kCarTab);
        made->driver = std::make_unique<kit::testing::Driver>(made->tabs);
        made->app = std::make_shared<client::AppDelegate>();
        made->app->window = made->driver->window();
        made->app->tabBar = made->tabs;
        client::Users::updateSignInRecord(
            kit::Value{{"user_info", kit::Value{{"uid", "10201"}, {"nickname", "小鹿跑跑"}}}});
        kit::PushClient::shared().start("pushfuzzapp", "pushfuzzkey", "pushfuzzsecret", made->app);
        kit::Application::shared().becomeActive();
        made->driver->settle();
        made->windowViews = made->driver->window()->subviews().size();
        return made;
    }();
    return *p;
}

void putAppIn(State state) {
    auto& a = kit::Application::shared();
    if (a.applicationState() == State::Background) a.moveToForeground();
    a.becomeActive();
    if (state == State::Inactive) a.resignActive();
    if (state == State::Background) a.moveToBackground();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzsupport::setUp();
    PushApp& p = pushApp();
    auto& application = kit::Application::shared();

    const std::uint8_t flags = data[0];
    const State states[] = {State::Active, State::Inactive, State::Background, State::Background};
    const bool offline = flags & 0x04;
    const bool openAsRemote = flags & 0x10;
    const std::string payload(fuzzsupport::bytesOf(data + 1, size - 1));

    // Each input starts on the same tab, so a crash reproduces from its input alone.
    p.tabs->setSelectedIndex(client::BaseTabBarController::kCarTab);
    p.app->isGotoNewsPage = flags & 0x08;
    putAppIn(states[flags & 0x03]);
    kit::PushClient::shared().deliverPayload(payload, offline);
    p.driver->settle();

    if (openAsRemote) {
        application.receiveRemoteNotification(kit::json::parse(payload).value_or(kit::Value()));
        p.driver->settle();
    }
    // The person opens whatever the payload left among the delivered notifications.
    std::vector<kit::LocalNotification> shown = application.deliveredLocalNotifications();
    for (const auto& n : application.scheduledLocalNotifications()) shown.push_back(n);
    application.cancelAllLocalNotifications();
    for (const auto& n : shown) application.openLocalNotification(n);
    p.driver->settle();

    fuzzsupport::answerAlerts();
    fuzzsupport::check(application.deliveredLocalNotifications().empty(), "opened notifications leave the list");
    fuzzsupport::settle(kQuietSeconds);
    client::NoticeToastView::reset();
    kit::Toast::reset();
    putAppIn(State::Active);
    p.driver->settle();
    fuzzsupport::check(p.driver->window()->subviews().size() == p.windowViews, "nothing is left on the window");
    return 0;
}
