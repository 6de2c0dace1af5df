// Push payloads as a signed-in user (or a visitor) receives them while the
// app is active, inactive or in the background, and as they are opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/PushClient.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Application.h"
#include "kit/ui/UserNotificationCenter.h"
#include "src/app/AppDelegate.h"
#include "src/app/BaseNavigationController.h"
#include "src/app/BaseTabBarController.h"
#include "src/posts/PostScreens.h"
#include "src/session/CommunityFile.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/TabBarBadge.h"
#include "src/user/NoticeToastView.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;
using State = kit::Application::State;

// Drives push payloads through a real AppDelegate behind a four-tab window and checks what the
// user would notice: unread counters, the tab badge, local notifications, the banner and the
// selected tab. Payloads take two paths: push() sends JSON text through PushClient, as on arrival,
// while systemHandsOver() gives the delegate an already parsed Value, as when a notification is
// opened. What a payload does depends on sign-in, application state and isGotoNewsPage, so a test
// sets these before it delivers. The table tests call TearDown() and SetUp() for each row, which
// gives each row a new delegate, tab bar and driver.
class PushNotificationTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();

        tabs = std::make_shared<BaseTabBarController>();
        std::vector<std::shared_ptr<kit::ViewController>> stacks;
        // Four stacks, because the tests address tabs up to index 3. Each is a navigation
        // controller with a blank root, so a stack popped to its root has exactly one controller.
        for (int i = 0; i < 4; ++i) {
            stacks.push_back(std::make_shared<BaseNavigationController>(std::make_shared<kit::ViewController>()));
        }
        tabs->setViewControllers(stacks);
        // The car tab is the starting point. Tests which expect that nothing is opened compare the
        // selected index with it afterwards.
        tabs->setSelectedIndex(BaseTabBarController::kCarTab);
        driver = std::make_unique<kit::testing::Driver>(tabs);

        app = std::make_shared<AppDelegate>();
        app->window = driver->window();
        app->tabBar = tabs;
        // Passing app here makes it the push client's delegate, so it is given its window and tab
        // bar first. The client id that the first test reads comes from this start.
        kit::PushClient::shared().start(kit::Settings::string("push.app_id"), kit::Settings::string("push.app_key"),
                                        kit::Settings::string("push.app_secret"), app);
        kit::Application::shared().becomeActive();
        driver->settle();

        // The table tests run SetUp again on the same fixture object, so the records of the
        // previous row have to be emptied by hand. The observers are added after launch has
        // settled, so the records hold what the test itself causes.
        passPosted.clear();
        topicPosted = 0;
        passPost = kit::NotificationCenter::defaultCenter().addObserver(
            "passPostNotification", [this](const kit::Notification& n) { passPosted.push_back(n.object); });
        topicPost = kit::NotificationCenter::defaultCenter().addObserver(
            "topicPostNotification", [this](const kit::Notification&) { ++topicPosted; });
    }

    void TearDown() override {
        // The driver goes before the base class tears down. The tab bar and the delegate stay in
        // their members until the next SetUp replaces them or the fixture ends.
        driver.reset();
        ClientTest::TearDown();
    }

    // Stores a user record with uid 10201. A test that doesn't call this runs as a visitor.
    static void signIn() {
        Users::updateSignInRecord(Value{{"user_info", Value{{"uid", "10201"}, {"nickname", "小鹿跑跑"}}}});
    }

    // Active does nothing here: it relies on SetUp having activated the app. It can't bring the
    // app back from the background, so tests that need that call enterForeground themselves.
    void putAppIn(State state) {
        auto& a = kit::Application::shared();
        if (state == State::Inactive) a.resignActive();
        if (state == State::Background) a.moveToBackground();
        driver->settle();
    }

    // The offline flag goes to the client with the payload. It matters for type 10, which shows a
    // banner in the active app when online but not when offline.
    void push(const std::string& json, bool offline = false) {
        kit::PushClient::shared().deliverPayload(json, offline);
        driver->settle();
    }

    // The badge is a view in the tab bar whose tag is the base plus the tab's index, so index 3 is
    // the user tab.
    bool userTabBadged() const { return tabs->tabBar()->viewWithTag(kTabBadgeTagBase + 3) != nullptr; }
    // Joins delivered and scheduled notifications, so an expected count of one also catches a
    // payload that is both shown at once and scheduled for later.
    static std::vector<kit::LocalNotification> localNotifications() {
        auto& a = kit::Application::shared();
        std::vector<kit::LocalNotification> all = a.deliveredLocalNotifications();
        for (auto& n : a.scheduledLocalNotifications()) all.push_back(n);
        return all;
    }
    // The system hands an opened (or arriving) remote notification to the delegate.
    void systemHandsOver(const Value& userInfo) {
        app->didReceiveRemoteNotification(kit::Application::shared(), userInfo);
        driver->settle();
    }

    std::shared_ptr<BaseTabBarController> tabs;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<AppDelegate> app;
    kit::ObserverToken passPost, topicPost;
    // Pass posts are kept with their objects so that the payload can be compared; for topic posts
    // the number is enough.
    std::vector<Value> passPosted;
    int topicPosted = 0;
};

TEST_F(PushNotificationTest, PushClientIdAndDeviceTokenAreKeptAndHandedOn) {
    // Checked first because the comparisons below would also hold if every copy of the id were
    // empty.
    EXPECT_FALSE(app->clientID.empty());
    EXPECT_EQ(app->clientID, kit::PushClient::shared().clientId());
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("channelid"), app->clientID);
    EXPECT_EQ(Users::cliendID(), app->clientID);
    EXPECT_EQ(kit::PushClient::shared().tags(), std::vector<std::string>{"iOS"});

    // Each byte becomes two lower-case hex digits with the leading zero kept: 0x0a gives "0a" and
    // 0x01 gives "01", so four bytes make eight characters.
    app->didRegisterForRemoteNotifications(kit::Application::shared(), {0x0a, 0xbc, 0xff, 0x01});
    EXPECT_EQ(app->deviceToken, "0abcff01");
    EXPECT_EQ(kit::PushClient::shared().deviceToken(), "0abcff01");
    // The device token must not appear in any captured log line, whether alone or inside a longer
    // message.
    for (const auto& line : kit::log::captured()) EXPECT_EQ(line.find("0abcff01"), std::string::npos) << line;

    // A failed registration has to clear the token stored a moment ago, so that the client doesn't
    // go on using the old one.
    app->didFailToRegisterForRemoteNotifications(kit::Application::shared(), "no network");
    EXPECT_EQ(kit::PushClient::shared().deviceToken(), "");
}

TEST_F(PushNotificationTest, RegistersForBadgeSoundAndAlertThenForRemoteNotifications) {
    app->registerRemoteNotification();
    auto& a = kit::Application::shared();
    EXPECT_TRUE(a.remoteRegistrationRequested());
    // The types are bit flags compared for equality, so an extra type fails the test just as a
    // missing one does.
    EXPECT_EQ(a.currentUserNotificationSettings().types, kit::NotificationSettings::Badge |
                                                             kit::NotificationSettings::Sound |
                                                             kit::NotificationSettings::Alert);
    EXPECT_FALSE(kit::UserNotificationCenter::current().isAsking()) << "no such prompt before version 10";
}

TEST_F(PushNotificationTest, FromVersionTenThePersonIsAskedAndAnAnswerIsLogged) {
    struct Case {
        bool granted;
        std::string error;
        bool logged;
    };
    // The second row is the telling one: a refusal without an error still logs the success line.
    // That line means the prompt completed, not that permission was given; only an error text
    // keeps it out.
    for (const Case& c : std::vector<Case>{{true, "", true}, {false, "", true}, {false, "prompt failed", false}}) {
        SCOPED_TRACE(c.error + (c.granted ? " granted" : " refused"));
        kit::Bundle::main().systemVersion = "10.3";
        // A new center for each row, because the previous row has already answered its prompt. The
        // log is emptied for the same reason: an earlier success line would satisfy the search
        // below.
        kit::UserNotificationCenter::current() = kit::UserNotificationCenter();
        kit::log::clearCaptured();
        app->registerRemoteNotification();
        auto& center = kit::UserNotificationCenter::current();
        ASSERT_TRUE(center.isAsking());
        EXPECT_EQ(center.requestedOptions(), kit::UserNotificationCenter::Badge | kit::UserNotificationCenter::Sound |
                                                 kit::UserNotificationCenter::Alert);
        // The center holds its delegate weakly, so the pointer is locked before it is compared
        // with the app.
        EXPECT_EQ(center.delegate.lock(), std::static_pointer_cast<kit::ApplicationDelegate>(app));
        // Remote registration goes on while the prompt shows.
        EXPECT_TRUE(kit::Application::shared().remoteRegistrationRequested());
        ASSERT_TRUE(center.answerAuthorization(c.granted, c.error));
        const auto lines = kit::log::captured();
        const bool logged =
            std::find(lines.begin(), lines.end(), "request authorization succeeded!") != lines.end();
        EXPECT_EQ(logged, c.logged);
    }
}

// One row of the arrival table: a payload, the conditions it arrives under, and the effects
// expected. Zero, false and "0,0,0" state that the effect must be absent, so each row also checks
// what should not happen.
struct Arrival {
    const char* name;
    std::string json;
    State state;
    bool offline;
    std::string counters;  // community, system, news
    bool passPost;
    bool badge;
    // Otherwise the number stored under "grabeNotification" in the local notification. It is not
    // the payload's own type: a type 7 payload gives 2 and a type 9 payload gives 3.
    int localType;  // 0: none
    bool banner;
};

TEST_F(PushNotificationTest, PayloadsArrivingForASignedInUser) {
    const std::vector<Arrival> cases = {
        {"6 active", R"({"type":6,"title":"新回复"})", State::Active, false, "1,0,0", true, true, 0, false},
        {"6 as a string in the background", R"({"type":"6","title":"新回复"})", State::Background, false, "1,0,0",
         true, true, 0, false},
        {"8 inactive", R"({"type":8,"title":"系统通知"})", State::Inactive, false, "0,1,0", true, true, 0, false},
        {"1001 active", R"({"type":1001})", State::Active, false, "0,0,1", true, true, 0, false},
        {"1001 in the background", R"({"type":1001})", State::Background, true, "0,0,1", true, true, 0, false},
        {"7 active", R"({"type":7,"title":"新车上市","articleType":2})", State::Active, false, "0,0,0", false, false,
         0, false},
        {"7 inactive", R"({"type":7,"title":"新车上市"})", State::Inactive, false, "0,0,0", false, false, 0, false},
        {"7 in the background", R"({"type":7,"title":"新车上市"})", State::Background, false, "0,0,0", false, false,
         2, false},
        {"9 in the background", R"({"type":9,"title":"热门话题","op_type":2,"target":12})", State::Background, false,
         "0,0,0", false, false, 3, false},
        {"9 active", R"({"type":9,"title":"热门话题"})", State::Active, false, "0,0,0", false, false, 0, false},
        {"10 active", R"({"type":10,"content":"系统维护通知"})", State::Active, false, "0,0,0", false, false, 0, true},
        {"10 active but offline", R"({"type":10,"content":"x"})", State::Active, true, "0,0,0", false, false, 0,
         false},
        {"10 inactive", R"({"type":10,"content":"x"})", State::Inactive, false, "0,0,0", false, false, 0, false},
        {"10 in the background", R"({"type":10,"content":"x"})", State::Background, false, "0,0,0", false, false, 0,
         false},
        {"2001 in the background", R"({"type":2001,"bizId":5})", State::Background, false, "0,0,0", false, false, 0,
         false},
        {"2002 active", R"({"type":2002})", State::Active, false, "0,0,0", false, false, 0, false},
        {"unknown type", R"({"type":42,"title":"?"})", State::Background, false, "0,0,0", false, false, 0, false},
        {"not JSON", "type=6", State::Active, false, "0,0,0", false, false, 0, false},
        {"a JSON array", "[6,8]", State::Active, false, "0,0,0", false, false, 0, false},
        {"no type", R"({"title":"无类型"})", State::Background, false, "0,0,0", false, false, 0, false},
        {"empty data", "", State::Active, false, "0,0,0", false, false, 0, false},
        // A counted type, but nested past the parser's bound: refused whole.
        {"nested 20,000 deep", R"({"type":6,"title":"x","extra":)" + std::string(20000, '[') + std::string(20000, ']') +
                                   "}",
         State::Active, false, "0,0,0", false, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counters, badges and notifications from one row would spoil the next, so the whole
        // fixture is restarted.
        TearDown();
        SetUp();
        signIn();
        // Set on every row, so that a missing banner is due to the payload or the application
        // state and not to this flag. It must follow SetUp, which creates a new delegate.
        app->isGotoNewsPage = true;
        putAppIn(c.state);

        push(c.json, c.offline);

        EXPECT_EQ(CommunityFile::getUnreadString(), c.counters);
        // Fatal on a mismatch, because the next step reads element 0. The same holds for the local
        // notifications further down.
        ASSERT_EQ(passPosted.size(), c.passPost ? 1u : 0u);
        if (c.passPost) {
            // The posted object is the whole parsed payload with its value types unchanged, so a
            // type sent as the string "6" is still a string here.
            EXPECT_EQ(passPosted[0], *kit::json::parse(c.json));
        }
        EXPECT_EQ(userTabBadged(), c.badge);
        auto locals = localNotifications();
        ASSERT_EQ(locals.size(), c.localType ? 1u : 0u);
        if (c.localType) {
            const auto& n = locals[0];
            Value payload = *kit::json::parse(c.json);
            EXPECT_EQ(n.alertBody, payload["title"].stringValue());
            EXPECT_EQ(n.alertAction, "打开应用");
            EXPECT_EQ(n.alertLaunchImage, "Default");
            EXPECT_EQ(n.soundName, "msg.caf");
            // The original payload travels under "message". For the type 9 row, userInfo is 3
            // under "grabeNotification" plus the payload with its op_type and target.
            EXPECT_EQ(n.userInfo, (Value{{"grabeNotification", c.localType}, {"message", payload}}));
        }
        auto banners = driver->findIf([](kit::View& v) { return v.className() == "NoticeToastView"; }, true);
        EXPECT_EQ(!banners.empty(), c.banner);
        // Arrival never opens anything.
        EXPECT_EQ(tabs->selectedIndex(), BaseTabBarController::kCarTab);
    }
}

TEST_F(PushNotificationTest, LocalNotificationFiresAtOnceAndCarriesTheCleanedPayload) {
    signIn();
    putAppIn(State::Background);
    push(R"({"type":7,"title":"新车上市","cover":null})");
    const auto& delivered = kit::Application::shared().deliveredLocalNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(kit::Application::shared().scheduledLocalNotifications().empty());
    // A JSON null arrives as an empty string in the stored payload, so code reading userInfo finds
    // a string under "cover".
    EXPECT_EQ(delivered[0].userInfo["message"]["cover"], Value(""));
}

TEST_F(PushNotificationTest, TheBannerWaitsForTheNewsHome) {
    signIn();
    // Pushed before isGotoNewsPage is set, so nothing may show. The same payload is sent again
    // after the flag is set, which leaves the flag as the only difference between the two.
    push(R"({"type":10,"content":"系统维护通知"})");
    EXPECT_FALSE(driver->seesContaining("系统维护通知"));
    app->isGotoNewsPage = true;
    push(R"({"type":10,"content":"系统维护通知"})");
    EXPECT_TRUE(driver->sees("系统维护通知"));
}

// Over a post the banner covers the author line for its five seconds on the
// clock, then fades and leaves the window.
TEST_F(PushNotificationTest, TheBannerLeavesThePostScreenAfterItsFiveSeconds) {
    signIn();
    app->isGotoNewsPage = true;
    // The router finds the screen by the name "post", so the post screens must be registered
    // before the push below.
    registerPostScreens();
    auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tabs->selectedViewController());
    ASSERT_TRUE(nav);
    auto post = ScreenRouter::push(*nav, "post", "帖子详情", Value{{"postID", 6002}, {"postUID", "10122"}});
    ASSERT_TRUE(post);
    driver->advance(0.5);
    // The post's requests must finish first, so that the clock steps below measure the banner and
    // not a screen still loading.
    ASSERT_TRUE(driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; }));
    driver->advance(1);

    push(R"({"type":10,"content":"今晚系统维护"})");
    auto banner = driver->first<NoticeToastView>();
    ASSERT_TRUE(banner);
    // The banner hangs on the window, not on the post's view, so it lies above whichever screen is
    // visible.
    EXPECT_EQ(banner->superview(), driver->window());
    // The steps bracket the limit: at 4.9 seconds the text is still seen, at 5.0 it no longer
    // counts as seen, and 0.3 seconds later the view has left the window.
    driver->advance(4.9);
    EXPECT_TRUE(driver->sees("今晚系统维护"));
    driver->advance(0.1);
    EXPECT_FALSE(driver->sees("今晚系统维护"));
    driver->advance(0.3);
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_EQ(driver->visibleController(), post);
}

TEST_F(PushNotificationTest, AVisitorGetsNothingFromAnyPayload) {
    // With the flag set and no sign-in, the missing user is what has to stop the banner.
    app->isGotoNewsPage = true;
    // Active comes first because putAppIn can move the app to the background but not back. The
    // payloads of both rounds add up, and the checks after the loops cover them together.
    for (State state : {State::Active, State::Background}) {
        putAppIn(state);
        for (const char* json : {R"({"type":6})", R"({"type":8})", R"({"type":1001})", R"({"type":7,"title":"a"})",
                                 R"({"type":9,"title":"b"})", R"({"type":10,"content":"c"})", R"({"type":2001})",
                                 R"({"type":2002})"}) {
            push(json);
        }
    }
    EXPECT_TRUE(passPosted.empty());
    EXPECT_FALSE(userTabBadged());
    EXPECT_TRUE(localNotifications().empty());
    EXPECT_EQ(driver->findIf([](kit::View& v) { return v.className() == "NoticeToastView"; }, true).size(), 0u);
    EXPECT_EQ(tabs->selectedIndex(), BaseTabBarController::kCarTab);
}

// One row of the opening table: the payload, the tab it leads to, and the AppDelegate member that
// must hold it afterwards. A null member pointer goes with tab -1, for payloads that open nothing.
struct Opening {
    const char* name;
    Value payload;
    int tab;  // -1: stays
    Value AppDelegate::*stored;
};

TEST_F(PushNotificationTest, OpeningANotificationGoesToItsTabAtTheRoot) {
    const std::vector<Opening> cases = {
        {"6", Value{{"type", 6}}, 3, &AppDelegate::mePushInfo},
        {"8", Value{{"type", "8"}}, 3, &AppDelegate::mePushInfo},
        {"1001", Value{{"type", 1001}}, 3, &AppDelegate::mePushInfo},
        {"7", Value{{"type", 7}, {"articleType", 2}}, 0, &AppDelegate::newsPushInfo},
        {"9", Value{{"type", 9}, {"op_type", 2}, {"target", 12}}, 1, &AppDelegate::topicPushInfo},
        {"2001", Value{{"type", 2001}, {"bizId", 5}}, 1, &AppDelegate::topicPushInfo},
        {"2002", Value{{"type", 2002}}, 1, &AppDelegate::topicPushInfo},
        {"10", Value{{"type", 10}, {"content", "x"}}, -1, nullptr},
        {"unknown", Value{{"type", 3}}, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const int target = c.tab < 0 ? BaseTabBarController::kCarTab : c.tab;
        driver->push(std::make_shared<kit::ViewController>(), false);
        // The target tab is two screens deep too.
        auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tabs->viewControllers()[target]);
        // Root plus two makes three controllers, so a final count of 1 proves that the stack was
        // popped and not merely selected.
        nav->pushViewController(std::make_shared<kit::ViewController>(), false);
        nav->pushViewController(std::make_shared<kit::ViewController>(), false);
        // Starts above zero so that the reset is visible. It is expected on every row, including
        // types that open nothing.
        kit::Application::shared().applicationIconBadgeNumber = 4;
        putAppIn(State::Inactive);

        systemHandsOver(c.payload);

        EXPECT_EQ(kit::Application::shared().applicationIconBadgeNumber, 0);
        EXPECT_EQ(tabs->selectedIndex(), target);
        if (c.stored) {
            EXPECT_EQ((*app).*(c.stored), c.payload);
            EXPECT_EQ(nav->viewControllers().size(), 1u);
        } else {
            EXPECT_TRUE(app->mePushInfo.isNull() && app->newsPushInfo.isNull() && app->topicPushInfo.isNull());
        }
        // The topic notification is posted only when its tab is already selected, as the next test
        // shows. Here the opening itself switches tabs, so even the topic rows expect none.
        EXPECT_EQ(topicPosted, 0);
    }
}

TEST_F(PushNotificationTest, OpeningOnTheSelectedTabPopsWithoutAnimationAndTellsTheRoot) {
    tabs->setSelectedIndex(BaseTabBarController::kDiscoverTab);
    driver->settle();
    for (int i = 0; i < 2; ++i) driver->push(std::make_shared<kit::ViewController>(), false);
    auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tabs->selectedViewController());
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    // The root finds its payload when it hears the notification.
    Value seen;
    // Copies the payload during the notification itself, which fails if the delegate posts first
    // and stores topicPushInfo afterwards.
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        "topicPostNotification", [&](const kit::Notification&) { seen = app->topicPushInfo; });

    // Calls the handler directly and does not settle, so the checks below see the state at its
    // return: the stack must already be at its root with no animation running.
    app->handleNotificateData(Value{{"type", 9}, {"op_type", 1}, {"target", 77}});

    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(kit::View::animationsInFlight(), 0);
    EXPECT_EQ(topicPosted, 1);
    EXPECT_EQ(seen["target"].intValue(), 77);
    EXPECT_EQ(tabs->selectedIndex(), BaseTabBarController::kDiscoverTab);
}

TEST_F(PushNotificationTest, AnOpenedLocalNotificationOnlyClearsTheBadge) {
    kit::Bundle::main().systemVersion = "10.3";
    signIn();
    putAppIn(State::Background);
    push(R"({"type":9,"title":"热门话题","target":12})");
    ASSERT_EQ(kit::Application::shared().deliveredLocalNotifications().size(), 1u);
    kit::Application::shared().applicationIconBadgeNumber = 2;

    // The person opens it: the app comes forward, still inactive when told.
    auto& a = kit::Application::shared();
    a.enterForeground();
    app->didReceiveLocalNotification(a, a.deliveredLocalNotifications()[0]);
    driver->settle();

    EXPECT_EQ(kit::Application::shared().applicationIconBadgeNumber, 0);
    EXPECT_EQ(tabs->selectedIndex(), BaseTabBarController::kCarTab);
    // The payload was a type 9, which as a remote notification would be stored here. A local one
    // must leave it null.
    EXPECT_TRUE(app->topicPushInfo.isNull());
}

TEST_F(PushNotificationTest, FromVersionTenANotificationInTheFrontIsNotOpened) {
    kit::Bundle::main().systemVersion = "10.3";
    // The same payload is handed over in three states: active, in the background, then inactive
    // after enterForeground. Only the last one may switch to the news tab.
    systemHandsOver(Value{{"type", 7}});
    EXPECT_EQ(tabs->selectedIndex(), BaseTabBarController::kCarTab);
    putAppIn(State::Background);
    systemHandsOver(Value{{"type", 7}});
    EXPECT_EQ(tabs->selectedIndex(), BaseTabBarController::kCarTab);
    kit::Application::shared().enterForeground();
    systemHandsOver(Value{{"type", 7}});
    EXPECT_EQ(tabs->selectedIndex(), BaseTabBarController::kNewsTab);
}

}  // namespace
}  // namespace client
