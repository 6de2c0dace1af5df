#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/NavigationBar.h"
#include "src/app/AdvertisementViewController.h"
#include "src/forum/TopicHomeController.h"
#include "src/news/DetailsViewController.h"
#include "src/posts/DiscussDetailController.h"
#include "src/session/PlistStore.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

using testsupport::AppTest;

// Looks for the text as a substring of any captured log line, so a check need not know the whole
// line.
bool logged(const std::string& text) {
    auto lines = kit::log::captured();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Gives the index of the first captured line holding the text, or the number of lines if there is
// none. A missing text thus counts as coming after every line, and an expectation that it comes
// before another one fails.
std::size_t logIndex(const std::string& text) {
    auto lines = kit::log::captured();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) return i;
    }
    return lines.size();
}

TEST_F(AppTest, AFirstLaunchStartsEveryServiceWithTheSettingsAndShowsTheLaunchImage) {
    launch();

    // The splash is the root at once; the tab bar is kept for later.
    auto splash = std::dynamic_pointer_cast<AdvertisementViewController>(root());
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(app->tabBar, nullptr);
    EXPECT_EQ(splash->advertisementStatus(), AdvertisementViewController::LaunchImage);
    EXPECT_EQ(splash->imageView()->image->name(), "750x1334");
    EXPECT_EQ(splash->modalTransitionStyle, kit::ModalTransitionStyle::CrossDissolve);
    // Both values are still at their start here: the news page flag is expected to be set once the
    // tab bar shows, and the network status once the driver has let a report through. The end of
    // this test checks them again.
    EXPECT_FALSE(app->isGotoNewsPage);
    EXPECT_EQ(app->networkStatus, 0);

    EXPECT_TRUE(kit::PerformanceAgent::started());
    // The expected identifiers are read from the same settings as the app uses, so changing a
    // setting does not break the test.
    EXPECT_EQ(kit::PerformanceAgent::appId(), kit::Settings::string("performance.app_id"));
    EXPECT_EQ(kit::MessagingClient::shared().appKey(), kit::Settings::string("messaging.app_key"));
    EXPECT_TRUE(kit::MessagingClient::shared().connectTokens().empty());
    EXPECT_EQ(kit::WeChatApi::registeredAppId(), kit::Settings::string("wechat.app_id"));
    EXPECT_TRUE(kit::Analytics::started());
    EXPECT_TRUE(kit::Analytics::crashReportEnabled());
    EXPECT_EQ(kit::Analytics::appId(), kit::Settings::string("analytics.app_id"));
    EXPECT_EQ(kit::Analytics::channel(), "iOS");
    auto& push = kit::PushClient::shared();
    EXPECT_TRUE(push.started());
    EXPECT_EQ(push.appId(), kit::Settings::string("push.app_id"));
    EXPECT_TRUE(push.runsInBackground());
    EXPECT_TRUE(push.locationServiceEnabled());
    EXPECT_TRUE(push.locationUserVerify());
    EXPECT_TRUE(kit::VideoPlayerService::shared().started());
    EXPECT_EQ(kit::VideoPlayerService::shared().fileLogLevel(), 0);
    EXPECT_EQ(kit::VideoPlayerService::shared().consoleLogLevel(), 0);
    auto& application = kit::Application::shared();
    EXPECT_EQ(application.currentUserNotificationSettings().types, 7u);
    EXPECT_TRUE(application.remoteRegistrationRequested());
    EXPECT_EQ(application.applicationIconBadgeNumber, 0);
    EXPECT_TRUE(driver->window()->isKeyWindow());
    EXPECT_EQ(kit::NavigationBar::appearance().barTintColor, kit::Color::rgb(4, 19, 27));

    // Visitor first, then the documents path, in the sequence's order.
    EXPECT_LT(logIndex("用户未登录，游客模式"), logIndex("me.plist"));
    // No secret reaches the log.
    EXPECT_FALSE(logged(kit::Settings::string("push.app_secret")));
    EXPECT_FALSE(logged(kit::Settings::string("wechat.app_secret")));

    // The configuration request went out.
    auto config = backend().waitForRequest([](const auto& r) { return r.funid == 9; });
    ASSERT_TRUE(config.has_value());
    EXPECT_TRUE(config->signValid);
    // The reply is handled before the clock moves, so the timed steps below start from a settled
    // state.
    ASSERT_TRUE(waitForReplies());

    // The launch image for 1.5 s, then the tab bar with a 0.5 s cross-dissolve.
    driver->advance(1.4);
    EXPECT_EQ(root(), splash);
    // 1.4 + 0.2 = 1.6 s, just past the 1.5 s end. Checking on both sides of it catches a splash
    // that ends early as well as one that ends late.
    driver->advance(0.2);
    EXPECT_TRUE(rootIsTabBar());
    EXPECT_EQ(push.resumeCount(), 1);
    // Brings the total to 2.1 s, past the end of the cross-dissolve at 1.5 + 0.5 = 2.0 s, so the
    // visible controller is the one inside the tab bar.
    driver->advance(0.5);
    EXPECT_EQ(driver->visibleController()->className(), "NewsViewController");
    EXPECT_EQ(app->networkStatus, 2);
    EXPECT_TRUE(app->isGotoNewsPage);
    EXPECT_TRUE(PlistStore::exists("firstInStatus.plist"));
}

TEST_F(AppTest, TheConfigurationReplyIsStoredCleanedWithTheRunningVersion) {
    // The scripted reply must be in place before launch() sends the request. It mixes nulls with a
    // version that differs from the running one, so both kinds of cleaning show in the stored
    // file.
    backend().script(backend::Operation(0, 9),
                     kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}},
                                {"configs", kit::Value{{"loading_ad_page_url", nullptr},
                                                       {"Version", "9.9.9"},
                                                       {"secretary_uid", "10000"},
                                                       {"downurl", "http://www.vantrel.test/download"},
                                                       {"downurl_info", nullptr}}}});
    launch();
    ASSERT_TRUE(waitForReplies());

    auto stored = kit::plist::readFile(kit::Sandbox::documentPath("commonConfig.plist"));
    ASSERT_TRUE(stored.has_value());
    // The reply said "9.9.9"; the stored value is the bundle's short version, which AppTest::SetUp
    // sets to "2.1.0".
    EXPECT_EQ((*stored)["Version"].stringValue(), "2.1.0");
    // The null has to be stored as a string, so the type is checked as well as the text.
    EXPECT_TRUE((*stored)["loading_ad_page_url"].isString());
    EXPECT_EQ((*stored)["loading_ad_page_url"].stringValue(), "");
    auto& defaults = kit::UserDefaults::standard();
    // Three values are also copied to the defaults under other keys: secretary_uid to "Vantrel",
    // downurl to "qrcode" and downurl_info to "qrcode_info", the last with its null turned into an
    // empty string.
    EXPECT_EQ(defaults.get("Vantrel").stringValue(), "10000");
    EXPECT_EQ(defaults.get("qrcode").stringValue(), "http://www.vantrel.test/download");
    EXPECT_EQ(defaults.get("qrcode_info").stringValue(), "");
}

TEST_F(AppTest, AFailedConfigurationRequestKeepsWhatAnEarlierRunStored) {
    storeConfig(kit::Value{{"secretary_uid", "10000"}, {"cversionname", "2.0.0"}});
    backend().injectFault(backend::Operation(0, 9), backend::Fault{backend::Fault::Kind::Http500});
    launch();
    // Proves that the request did go out, so the kept value below is not explained by a launch
    // that never asked.
    ASSERT_TRUE(backend().waitForRequest([](const auto& r) { return r.funid == 9; }).has_value());
    ASSERT_TRUE(waitForReplies());
    // The version comes from the cversionname stored before the launch, which the failed request
    // must leave alone.
    EXPECT_EQ(CommonConfig::getNewVersion(), "2.0.0");
    driver->advance(2);
    EXPECT_TRUE(rootIsTabBar());
}

TEST_F(AppTest, TheFirstRunStoresTheAdvertAndTheNextRunShowsItsPage) {
    launch();
    // Without this wait the run could end before the reply is stored, and the next run would have
    // no advert to show.
    ASSERT_TRUE(waitForReplies());
    driver->advance(2);
    ASSERT_TRUE(rootIsTabBar());
    ASSERT_TRUE(PlistStore::exists("commonConfig.plist"));

    relaunch();
    // This pointer keeps the splash alive after the tab bar replaces it as root, so its countdown
    // can still be read at the end.
    auto splash = std::dynamic_pointer_cast<AdvertisementViewController>(root());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->advertisementStatus(), AdvertisementViewController::AdvertPage);
    ASSERT_NE(splash->webView(), nullptr);
    EXPECT_EQ(splash->webView()->request().url, CommonConfig::getAdHtml());
    EXPECT_FALSE(splash->webView()->scrollView()->bounces);
    EXPECT_EQ(splash->countDown()->text(), "4");
    // The left edge is 375 - 93 = 282 and the right edge 282 + 74 = 356, which leaves 19 points to
    // the side of the screen.
    EXPECT_EQ(splash->skipButton()->frame(), (kit::Rect{375 - 93, 30, 74, 27}));
    driver->advance(1);
    EXPECT_EQ(splash->countDown()->text(), "3");
    // 1 + 2.9 = 3.9 s: three whole seconds have passed, so the number is 4 - 3 = 1 and the splash
    // is still up. The next 0.2 s crosses the end at 4 s.
    driver->advance(2.9);
    EXPECT_EQ(root(), splash);
    EXPECT_EQ(splash->countDown()->text(), "1");
    driver->advance(0.2);
    EXPECT_EQ(splash->countDown()->text(), "0");
    EXPECT_TRUE(rootIsTabBar());
}

TEST_F(AppTest, ResigningActivePostsHideViewBeforeColumnEnterBack) {
    launch();
    std::vector<std::string> posted;
    auto& center = kit::NotificationCenter::defaultCenter();
    // Both observers append to one list, which therefore records the order of the posts and not
    // just that they happened. They are added after launch(), so nothing posted during the launch
    // is counted.
    auto a = center.addObserver("HideView", [&](const kit::Notification& n) { posted.push_back(n.name); });
    auto b = center.addObserver("column_enterBack", [&](const kit::Notification& n) { posted.push_back(n.name); });

    kit::Application::shared().resignActive();
    EXPECT_EQ(posted, (std::vector<std::string>{"HideView", "column_enterBack"}));
    EXPECT_TRUE(logged("即将进入后台"));

    posted.clear();
    // A change of lock state is logged but posts nothing; the completed lock posts HideView alone,
    // without column_enterBack.
    app->screenLockNotification(AppDelegate::kLockState);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(logged("lock state changed."));
    app->screenLockNotification(AppDelegate::kLockComplete);
    EXPECT_EQ(posted, (std::vector<std::string>{"HideView"}));
    // The earlier line "lock state changed." does not contain this text, so it cannot satisfy the
    // check.
    EXPECT_TRUE(logged("locked."));
}

TEST_F(AppTest, NetworkStatusIsZeroUntilTheFirstReportThenFollowsIt) {
    // Set before launch(), which does not reset the services, so this is the status the first
    // report carries.
    kit::Reachability::shared().simulate(kit::Reachability::Status::ViaWWAN);
    launch();
    EXPECT_EQ(app->networkStatus, 0);
    // The report arrives while the driver settles, which is why the status is still 0 just before.
    driver->settle();
    EXPECT_EQ(app->networkStatus, 1);
    EXPECT_TRUE(logged("2G,3G,4G...的网络"));
    const std::vector<std::pair<kit::Reachability::Status, const char*>> reports{
        {kit::Reachability::Status::NotReachable, "不可达的网络(未连接)"},
        {kit::Reachability::Status::ViaWiFi, "wifi的网络"},
        {kit::Reachability::Status::Unknown, "未识别的网络"},
    };
    for (auto& [status, text] : reports) {
        kit::Reachability::shared().simulate(status);
        driver->settle();
        // The delegate's number is expected to equal the enumerator's own value, so reordering the
        // enumeration would change what networkStatus means.
        EXPECT_EQ(app->networkStatus, static_cast<int>(status));
        EXPECT_TRUE(logged(text));
    }
}

TEST_F(AppTest, TerminatingCancelsLocalNotificationsAndAFetchResumesPush) {
    launch();
    kit::LocalNotification n;
    // An hour ahead, so the notification is still pending at termination and the empty list comes
    // from cancelling, not from firing.
    n.fireDate = kit::Clock::now() + 3600;
    kit::Application::shared().scheduleLocalNotification(n);
    kit::Application::shared().terminate();
    EXPECT_TRUE(kit::Application::shared().scheduledLocalNotifications().empty());

    // The count is taken just before the fetch, so the check measures the one resume the fetch
    // adds, whatever the launch did.
    int resumed = kit::PushClient::shared().resumeCount();
    bool newData = false;
    app->performFetch([&](bool d) { newData = d; });
    EXPECT_TRUE(newData);
    EXPECT_EQ(kit::PushClient::shared().resumeCount(), resumed + 1);
    EXPECT_EQ(app->supportedInterfaceOrientationsForWindow(),
              kit::Orientation::Portrait | kit::Orientation::Landscape);
}

// A launch from an opened push lands on the payload's tab, whose root acts on it.
TEST_F(AppTest, ALaunchFromAPushLandsOnItsTabWhenTheSplashEnds) {
    struct Case {
        kit::Value payload;
        int tab;
        const char* route;
    };
    // The payloads give numbers both as integers and as text: type 7 beside type "2001", and bizId
    // "77", which must arrive as the integer 77.
    const std::vector<Case> cases{
        {kit::Value{{"type", 7}, {"articleType", 1}, {"title", "新闻"}}, 0, "article"},
        {kit::Value{{"type", "2001"}, {"bizId", "77"}, {"title", "帖子"}}, 1, "post"},
        {kit::Value{{"type", 9}, {"op_type", 2}, {"target", 12}, {"title", "话题"}}, 1, "topic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // Each case is a new run in the same sandbox, with the payload passed under the launch
        // option for remote notifications.
        relaunch(kit::Value{{AppDelegate::kRemoteNotificationOption, c.payload}});
        ASSERT_NE(std::dynamic_pointer_cast<AdvertisementViewController>(root()), nullptr);
        // The tab is already chosen while the splash is still the root; the check after the splash
        // makes sure that its end does not reset the choice.
        EXPECT_EQ(app->tabBar->selectedIndex(), c.tab);
        // Later runs may show the advert page that the first run stored.
        driver->advance(AdvertisementViewController::kAdvertSeconds + 0.5);
        ASSERT_TRUE(rootIsTabBar());
        EXPECT_EQ(app->tabBar->selectedIndex(), c.tab);
        if (std::string(c.route) == "article") {
            // Articles open the article page.
            EXPECT_NE(driver->visibleController<DetailsViewController>(), nullptr);
        } else if (std::string(c.route) == "post") {
            // Posts open their detail screen.
            auto post = driver->visibleController<DiscussDetailController>();
            // Stops here on null, since the next line reads through the pointer.
            ASSERT_NE(post, nullptr);
            EXPECT_EQ(post->postID, 77);
        } else {
            // Topics open the topic page on the payload's target.
            auto topic = driver->visibleController<TopicHomeController>();
            ASSERT_NE(topic, nullptr);
            EXPECT_EQ(topic->topicTempID, 12);
        }
        // Both held payloads must be empty once the page has opened, whichever of them the case
        // used; one left over could be acted on again.
        EXPECT_TRUE(app->newsPushInfo.isNull());
        EXPECT_TRUE(app->topicPushInfo.isNull());
        // Lets this run's requests finish before the next relaunch() destroys the app.
        ASSERT_TRUE(waitForReplies());
    }
}

}  // namespace
}  // namespace client
