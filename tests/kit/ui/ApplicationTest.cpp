/*
 * The application is driven through launch, background, foreground, links and local notifications,
 * and the delegate's log shows which callbacks came and in what order. State changes also reach
 * the notification centre. A scheduled notification fires when the clock is advanced to its date;
 * one presented in the background waits in the delivered list until it is opened. The application
 * object is shared, so each test installs its own delegate or works without one.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

class AppDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const Value& options) override {
        log.push_back("launch " + options["url"].stringValue());
        return true;
    }
    void willResignActive(Application&) override { log.push_back("resign"); }
    void didEnterBackground(Application&) override { log.push_back("background"); }
    void willEnterForeground(Application&) override { log.push_back("foreground"); }
    void didBecomeActive(Application&) override { log.push_back("active"); }
    bool openURL(Application&, const std::string& url, const std::string&, const Value&) override {
        log.push_back("open " + url);
        return url.rfind("wx", 0) == 0;
    }
    void didReceiveLocalNotification(Application& app, const LocalNotification& n) override {
        // The state is read during the callback, so the log shows whether the application was
        // already active when the notification arrived.
        log.push_back("local " + n.alertBody + (app.applicationState() == Application::State::Active ? " active" : " inactive"));
    }
    std::vector<std::string> log;
};

using ApplicationTest = testsupport::UITest;

TEST_F(ApplicationTest, LifeCycleReachesTheDelegateAndTheNotificationCentre) {
    auto delegate = std::make_shared<AppDelegate>();
    auto& app = Application::shared();
    int resigned = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(Application::willResignActiveNotification,
                                                                 [&](const Notification&) { ++resigned; });
    app.launch(delegate, Value{{"url", "x://a"}});
    app.moveToBackground();
    app.moveToBackground();  // already there: nothing more
    app.moveToForeground();
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"launch x://a", "active", "resign", "background", "foreground",
                                                       "active"}));
    // Two moves to the background post only one notification, just as the log holds a single
    // "resign".
    EXPECT_EQ(resigned, 1);
    EXPECT_TRUE(app.handleOpenURL("wx123://oauth?code=1"));
    EXPECT_FALSE(app.handleOpenURL("other://"));
}

TEST_F(ApplicationTest, LocalNotificationsFireOnTheClockAndWaitWhileInBackground) {
    auto delegate = std::make_shared<AppDelegate>();
    auto& app = Application::shared();
    app.launch(delegate);
    // The launch entries are dropped so that the comparisons below see only what the notifications
    // cause.
    delegate->log.clear();

    LocalNotification soon;
    soon.fireDate = Clock::now() + 60;
    soon.alertBody = "有新回复";
    soon.userInfo = Value{{"type", 7}};
    app.scheduleLocalNotification(soon);
    // The copy differs only in its text and shares the fire date, so cancelling has to tell the
    // two apart. The log after the clock moves shows that the right one was left.
    LocalNotification cancelled = soon;
    cancelled.alertBody = "取消";
    app.scheduleLocalNotification(cancelled);
    app.cancelLocalNotification(cancelled);
    EXPECT_EQ(app.scheduledLocalNotifications().size(), 1u);

    RunLoop::main().advance(60);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"local 有新回复 active"}));
    EXPECT_TRUE(app.scheduledLocalNotifications().empty());

    delegate->log.clear();
    app.moveToBackground();
    app.presentLocalNotificationNow(soon);
    ASSERT_EQ(app.deliveredLocalNotifications().size(), 1u);
    // Opening it brings the application forward first. The delegate gets the notification between
    // "foreground" and "active", hence "inactive" in the log.
    app.openLocalNotification(app.deliveredLocalNotifications()[0]);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"resign", "background", "foreground", "local 有新回复 inactive",
                                                       "active"}));
    EXPECT_TRUE(app.deliveredLocalNotifications().empty());
}

TEST_F(ApplicationTest, OpensOnlyUrlsSomethingCanHandleButRecordsEveryTry) {
    auto& app = Application::shared();
    EXPECT_TRUE(app.canOpenURL("https://example.com"));
    EXPECT_TRUE(app.openURL("tel://10086"));
    EXPECT_FALSE(app.openURL("weixin://"));
    app.setInstalledScheme("weixin", true);
    // The scheme is matched without regard to case.
    EXPECT_TRUE(app.canOpenURL("WeiXin://app"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"tel://10086", "weixin://"}));
}

}  // namespace
}  // namespace kit
