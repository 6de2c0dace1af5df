/*
 * Opens web pages in the app's page screen and checks which web view is built, where the title
 * comes from, how the progress bar behaves and which pages may call into the app. The open helper
 * creates a screen, configures it and pushes it; a page loader set in SetUp answers each request
 * with a title made from the address. Tests that need a load to stay unfinished call
 * leavePagesLoading before open and end the load themselves. The bridge tests use CheerPage, which
 * publishes the script object after a load, and compare pages of the two hosts in the settings
 * with pages from elsewhere.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>

#include <gtest/gtest.h>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Settings.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressView.h"
#include "src/ui/AdvertViewController.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using kit::testing::Driver;

constexpr const char* kServiceHost = "127.0.0.1:18080";
constexpr const char* kWebHost = "www.vantrel.test";

class WebHomeScreen : public kit::ViewController {};

// The car-club cheer page as the forum builds it: the older web view, and
// the bridge published once a page has loaded.
class CheerPage : public AdvertViewController {
public:
    // Set before the screen is pushed, because the push builds the web view. The callback below
    // belongs to the older view.
    CheerPage() { onlyUIWebView = true; }
    void webViewDidFinishLoad(kit::WebView& view) override {
        // Runs after each load, so published speaks of the latest page only and turns false again
        // when the page moves to another host.
        AdvertViewController::webViewDidFinishLoad(view);
        published = publishScriptBridge(view);
    }
    // Reached from the page through the script object's functions of the same names; the counters
    // show that a call got as far as the app.
    void plateCheerUp() override { ++cheers; }
    void plateCheerUpShare() override { ++shares; }
    bool published = false;
    int cheers = 0;
    int shares = 0;
};

class WebPageTest : public testsupport::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Starts from the present settings and replaces only the two hosts, so the rest of the
        // configuration stays as it was.
        kit::Value settings = kit::Settings::all();
        settings["backend"]["host"] = kServiceHost;
        settings["backend"]["web_host"] = kWebHost;
        kit::Settings::set(settings);
        // Every page answers with a title made from its address.
        kit::WebView::setPageLoader([](const kit::URLRequest& r) {
            // With the address in the title, a test can tell from the navigation title which page
            // has been loaded.
            return std::optional<kit::WebPage>(kit::WebPage{"页面:" + r.url, "<html></html>", std::nullopt});
        });
    }

    // Opens the page as a screen does: created, configured, pushed.
    template <class Screen = AdvertViewController>
    std::shared_ptr<Screen> open(const std::string& url, const std::type_identity_t<std::function<void(Screen&)>>& configure = {}) {
        // std::type_identity_t keeps configure out of template deduction, so a lambda converts to
        // the std::function, and Screen comes from the explicit argument or the default. A test
        // may call open repeatedly; each call replaces nav and driver.
        nav = std::make_shared<kit::NavigationController>(std::make_shared<WebHomeScreen>());
        driver = std::make_unique<Driver>(nav);
        auto screen = std::make_shared<Screen>();
        screen->adUrl = url;
        // Has to come before the push, which builds the web view: a switch such as onlyUIWebView
        // would come too late afterwards.
        if (configure) configure(*screen);
        EXPECT_TRUE(driver->push(screen));
        // Lets the transition finish, so that the times a test measures later don't include it.
        driver->advance(kit::ViewController::transitionDuration);
        return screen;
    }

    // The older web view reads the title by a script; the page answers it.
    static void answerTitleScript(kit::WebView& page) {
        // The evaluator is stored in the page itself, and a shared_ptr inside it would keep the
        // page alive for good. The page must already be owned by a shared_ptr, or shared_from_this
        // throws std::bad_weak_ptr.
        std::weak_ptr<kit::WebView> weak = std::static_pointer_cast<kit::WebView>(page.shared_from_this());
        page.scriptEvaluator = [weak](const std::string& script) {
            auto p = weak.lock();
            // The title is read when the script runs, not when the evaluator is installed, so a
            // later setTitle counts. Other scripts get an empty value.
            return script == "document.title" && p ? kit::Value(p->title()) : kit::Value();
        };
    }

    // On the screen, faded out or not.
    std::shared_ptr<kit::ProgressView> progressBar() const {
        // An empty result is normal: in article mode there is no bar, and the caller gets nullptr.
        auto all = driver->findIf([](kit::View& v) { return dynamic_cast<kit::ProgressView*>(&v) != nullptr; }, true);
        return all.empty() ? nullptr : std::static_pointer_cast<kit::ProgressView>(all.front());
    }
    static void leavePagesLoading() {
        // The loader returns no page, so a load stays open until the test calls finishLoad.
        kit::WebView::setPageLoader([](const kit::URLRequest&) { return std::optional<kit::WebPage>(); });
    }

    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<Driver> driver;
};

TEST_F(WebPageTest, ThePlatformVersionAndTheOlderViewSwitchChooseTheKindOfWebView) {
    struct Case {
        const char* version;
        bool onlyOlder;
        bool expectOlder;
    } cases[] = {{"9.3.4", false, false}, {"7.1.2", false, true}, {"9.3.4", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.onlyOlder ? " only older" : ""));
        // The version has to be in place before open, because the kind of web view is chosen while
        // the screen is pushed.
        kit::Bundle::main().systemVersion = c.version;
        auto screen = open("http://www.vantrel.test/rules", [&](AdvertViewController& s) { s.onlyUIWebView = c.onlyOlder; });
        auto page = c.expectOlder ? screen->webView : screen->wkWebView;
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(c.expectOlder ? screen->wkWebView : screen->webView, nullptr);
        // The page starts below the top 64 points and fills the rest of the 667-point screen: 667
        // - 64 = 603.
        EXPECT_EQ(page->frame(), kit::Rect(0, 64, 375, 603));
        EXPECT_EQ(page->backgroundColor.description(), "#F5F5F5");
        ASSERT_EQ(page->loadedRequests().size(), 1u);
        EXPECT_EQ(page->loadedRequests()[0].url, "http://www.vantrel.test/rules");
    }
}

TEST_F(WebPageTest, AFixedTitleNameNeverGivesWayToThePagesTitle) {
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "older view" : "newer view");
        auto screen = open("http://www.vantrel.test/coins", [&](AdvertViewController& s) {
            s.titleName = "托凡币";
            s.onlyUIWebView = older;
        });
        auto page = older ? screen->webView : screen->wkWebView;
        driver->settle();
        EXPECT_FALSE(page->isLoading());
        // The page tries to bring in its own title in two ways: by changing it while it stands,
        // and by a new load, whose title would be 页面: and the address. Neither may replace the
        // fixed name.
        page->setTitle("别的标题");
        page->userTapLink("http://www.vantrel.test/other");
        driver->settle();
        EXPECT_TRUE(driver->sees("托凡币"));
        EXPECT_FALSE(driver->seesContaining("页面:"));
        EXPECT_FALSE(driver->sees("别的标题"));
    }
}

TEST_F(WebPageTest, WithoutATitleNameTheNewerViewShowsThePagesTitleAsItChanges) {
    auto screen = open("http://www.vantrel.test/level");
    driver->settle();
    EXPECT_TRUE(driver->sees("页面:http://www.vantrel.test/level"));

    // No load takes place here; the newer view passes a title on as soon as it changes.
    screen->wkWebView->setTitle("我的等级");
    EXPECT_TRUE(driver->sees("我的等级"));
}

TEST_F(WebPageTest, WithoutATitleNameTheOlderViewAsksThePageForItsTitleAfterEachLoad) {
    // Keeps the first load open until the evaluator is installed. Otherwise the load could finish
    // and ask for the title with nobody to answer.
    leavePagesLoading();
    auto screen = open("http://www.vantrel.test/expert", [](AdvertViewController& s) { s.onlyUIWebView = true; });
    auto page = screen->webView;
    answerTitleScript(*page);
    page->finishLoad("专业认证");
    driver->settle();
    EXPECT_TRUE(driver->sees("专业认证"));
    EXPECT_EQ(page->evaluatedScripts(), std::vector<std::string>{"document.title"});

    // A title change the page makes between loads shows at the next load.
    page->setTitle("认证说明");
    EXPECT_FALSE(driver->sees("认证说明"));
    ASSERT_TRUE(driver->followLink("http://www.vantrel.test/expert/apply"));
    // Without an argument the title stays as set above, and the script asked after this load
    // returns it.
    page->finishLoad();
    driver->settle();
    EXPECT_TRUE(driver->sees("认证说明"));
}

TEST_F(WebPageTest, TheProgressBarFollowsTheLoadAndFadesOutWhenItIsDone) {
    leavePagesLoading();
    auto screen = open("http://www.vantrel.test/mall");
    auto bar = progressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame(), kit::Rect(0, 64, 375, 2));

    screen->wkWebView->setEstimatedProgress(0.6);
    EXPECT_DOUBLE_EQ(bar->progress(), 0.6);
    EXPECT_DOUBLE_EQ(bar->alpha, 1);

    screen->wkWebView->finishLoad("积分商城");
    EXPECT_DOUBLE_EQ(bar->progress(), 1);
    // Delay and fade take 0.3 + 0.3 = 0.6 s. At 0.59 s the bar is still full; at 0.61 s it is gone
    // and its progress is back at 0, so the next load doesn't begin with a full bar.
    driver->advance(0.59);
    EXPECT_DOUBLE_EQ(bar->progress(), 1) << "the fade ends 0.3 s after a 0.3 s delay";
    driver->advance(0.02);
    EXPECT_DOUBLE_EQ(bar->progress(), 0);
    EXPECT_DOUBLE_EQ(bar->alpha, 0);

    // The next page's load shows the bar again.
    ASSERT_TRUE(driver->followLink("http://www.vantrel.test/mall/goods"));
    EXPECT_DOUBLE_EQ(bar->alpha, 1);
    EXPECT_GT(bar->progress(), 0);
}

TEST_F(WebPageTest, TheProgressBarIsShownOnlyWhileTheScreenIsOnTop) {
    auto screen = open("http://www.vantrel.test/duty");
    auto bar = progressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::LightContent);

    ASSERT_TRUE(driver->push(std::make_shared<WebHomeScreen>()));
    driver->advance(kit::ViewController::transitionDuration);
    // The test holds the bar itself, so it can still be examined after the screen has taken it out
    // of its superview.
    EXPECT_EQ(bar->superview(), nullptr);
}

TEST_F(WebPageTest, ArticleModeCoversTheScreenWithoutProgressBarAndItsRoundButtonGoesBack) {
    auto screen = open<AdvertViewController>("http://news.example.org/a/1",
                                             [](AdvertViewController& s) { s.isNewsGoto = true; });
    auto page = screen->wkWebView;
    ASSERT_NE(page, nullptr);
    // All 667 points, where an ordinary page leaves the top 64 free.
    EXPECT_EQ(page->frame(), kit::Rect(0, 0, 375, 667));
    const auto& subviews = screen->view()->subviews();
    // Later subviews lie over earlier ones, so a greater index is nearer to the viewer. The order
    // wanted is navigation view, page, back button; the button could not be tapped under the page.
    auto indexOf = [&](const std::shared_ptr<kit::View>& v) { return std::find(subviews.begin(), subviews.end(), v) - subviews.begin(); };
    EXPECT_GT(indexOf(page), indexOf(screen->navigationView)) << "the page lies over the navigation view";
    EXPECT_EQ(progressBar(), nullptr);

    ASSERT_NE(screen->myBackBtn, nullptr);
    EXPECT_EQ(screen->myBackBtn->frame(), kit::Rect(14, 25, 40, 40));
    EXPECT_EQ(screen->myBackBtn->backgroundImage(kit::ControlState::Normal)->name(), "ne_detail_back");
    EXPECT_GT(indexOf(screen->myBackBtn), indexOf(page));

    ASSERT_TRUE(driver->tap(screen->myBackBtn));
    driver->advance(kit::ViewController::transitionDuration);
    // Only the home screen is left, so the button has popped the article.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(WebPageTest, AnAppStoreLinkInTheNewerViewOpensTheStoreAndStillNavigates) {
    auto screen = open("http://www.vantrel.test/download");
    driver->settle();
    const std::string store = std::string(AdvertViewController::kAppStorePagePrefix) + "cn/app/id100200300";
    ASSERT_TRUE(driver->followLink(store));
    // The address goes to the application, and the web view follows the link as well: opening the
    // store does not cancel the navigation.
    EXPECT_EQ(kit::Application::shared().openedURLs(), std::vector<std::string>{store});
    EXPECT_EQ(screen->wkWebView->url(), store);

    ASSERT_TRUE(driver->followLink("http://www.vantrel.test/other"));
    // Still one entry: an ordinary link is not handed to the application.
    EXPECT_EQ(kit::Application::shared().openedURLs().size(), 1u);
}

TEST_F(WebPageTest, AnAddressThatIsNoAddressLoadsNothing) {
    // In turn: nothing at all, words with spaces, an address without a scheme, and one with
    // characters outside ASCII that are not percent-encoded.
    for (const char* bad : {"", "not an address", "www.vantrel.test/x", "http://www.vantrel.test/中文"}) {
        SCOPED_TRACE(bad);
        auto screen = open(bad);
        // The web view is created all the same; it just gets no request.
        EXPECT_TRUE(screen->wkWebView->loadedRequests().empty());
    }
}

TEST_F(WebPageTest, TheServicesPageReachesTheAppThroughTheBridge) {
    const std::string address = std::string("http://") + kServiceHost + "/club/cheer?plate=12";
    auto screen = open<CheerPage>(address);
    ASSERT_NE(screen->webView, nullptr);
    // Lets the load finish; CheerPage publishes the bridge only then.
    driver->settle();
    ASSERT_TRUE(screen->published);
    // jsContext is a weak reference to the web view that carries the bridge, so it is locked
    // before comparing.
    EXPECT_EQ(screen->jsContext.lock(), screen->webView);

    // A result with a value means that the object and its function were found. The counters then
    // show that each call reached its own method once.
    EXPECT_TRUE(screen->webView->callScriptObject("vantrel", "plateCheerUp").has_value());
    EXPECT_TRUE(screen->webView->callScriptObject("vantrel", "plateCheerUpShare").has_value());
    EXPECT_EQ(screen->cheers, 1);
    EXPECT_EQ(screen->shares, 1);
}

TEST_F(WebPageTest, APageFromAnotherHostGetsNoBridge) {
    auto screen = open<CheerPage>("http://cheer.example.com/club/cheer");
    driver->settle();
    EXPECT_FALSE(screen->published);
    // An empty result: the page has no object of that name, so the call ends there and no method
    // of the screen runs.
    EXPECT_FALSE(screen->webView->callScriptObject("vantrel", "plateCheerUp").has_value());
    EXPECT_EQ(screen->cheers, 0);
    EXPECT_TRUE(screen->jsContext.expired());
}

TEST_F(WebPageTest, LeavingTheServiceForAnotherHostTakesTheBridgeAway) {
    auto screen = open<CheerPage>("http://www.vantrel.test/club/cheer");
    driver->settle();
    ASSERT_TRUE(screen->published);

    // The same web view goes on to a foreign host. The end of that load calls publishScriptBridge
    // again, which now returns false, and the object published for the earlier page has to be gone
    // as well.
    ASSERT_TRUE(driver->followLink("http://ads.example.net/landing"));
    driver->settle();
    EXPECT_FALSE(screen->published);
    EXPECT_FALSE(screen->webView->callScriptObject("vantrel", "plateCheerUp").has_value());
    EXPECT_EQ(screen->cheers, 0);
}

TEST_F(WebPageTest, TheBasePagePublishesNoBridgeEvenForTheService) {
    auto screen = open<AdvertViewController>("http://www.vantrel.test/rules",
                                             [](AdvertViewController& s) { s.onlyUIWebView = true; });
    // Host and kind of web view are the same as for a page that gets the bridge. Only the call to
    // publishScriptBridge is absent, since the base screen doesn't make it.
    driver->settle();
    EXPECT_FALSE(screen->webView->hasScriptObject("vantrel"));
}

TEST_F(WebPageTest, OnlyTheServicesOwnHostsCountAsServicePages) {
    // Scheme, host and port all have to match. Upper case, a dot after the host and a written
    // default port (80 for http, 443 for https) make no difference. The host must match as a
    // whole: a longer name that merely contains it is another host, and so is what follows an @,
    // because the part before it is user information. The service's name in a query or fragment
    // doesn't count, nor do schemes other than http and https.
    struct Case {
        const char* url;
        bool service;
    } cases[] = {
        {"http://127.0.0.1:18080/club", true},
        {"http://www.vantrel.test/club", true},
        {"https://WWW.Vantrel.Test/club", true},
        {"http://www.vantrel.test:80/club", true},
        {"https://www.vantrel.test:443/club", true},
        {"http://www.vantrel.test./club", true},
        {"http://127.0.0.1:18081/club", false},
        {"http://127.0.0.1/club", false},
        {"http://www.vantrel.test:8080/club", false},
        {"http://evil.www.vantrel.test/club", false},
        {"http://www.vantrel.test.evil.com/club", false},
        {"http://www.vantrel.test@evil.com/club", false},
        {"http://evil.com\\@www.vantrel.test/club", false},
        {"http://evil.com/?next=http://www.vantrel.test/", false},
        {"http://evil.com#www.vantrel.test", false},
        {"ftp://www.vantrel.test/club", false},
        {"javascript://www.vantrel.test/%0aalert(1)", false},
        {"file:///www.vantrel.test/club", false},
        {"www.vantrel.test/club", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdvertViewController::isServicePage(c.url), c.service) << c.url;
    }
}

}  // namespace
}  // namespace client
