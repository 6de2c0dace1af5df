// The hosted credit mall from the router's "creditMall": signed in through
// the stand-in's redirects, its pages stacked and unstacked by the words on
// their links, its title, share button and agent, and its failures.

#include "tests/src/credits/CreditMallTest.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/BarButtonItem.h"
#include "src/credits/CreditMallState.h"
#include "src/net/DuibaRequest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client::credits_test {
namespace {

using kit::text::endsWith;
using kit::text::startsWith;

// An address with its random tokens in place: the session ("sid=S") and an
// exchange's order ("order=T").
std::string withoutTokens(const std::string& url) {
    static const std::regex sid("sid=[0-9a-f]{32}");
    static const std::regex order("order=[0-9a-f]{32}");
    return std::regex_replace(std::regex_replace(url, sid, "sid=S"), order, "order=T");
}

TEST_F(CreditMallTest, TheMallOpensSignedInThroughTheHookWithItsTitleAndShareButton) {
    record({"duiba-autologin-visit", "duiba-share-click"});
    auto home = openMall();
    ASSERT_TRUE(home);

    // Each hop went through the hook: the signed address, the auto-login, the home.
    const auto& loads = home->webView->loadedRequests();
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_TRUE(startsWith(loads[0].url, base() + "/experiences_scores/duiba_login?data="));
    // The signed login's session is carried on: the same token, the user named nowhere.
    const std::string sid = kit::text::split(loads[1].url, "sid=").back();
    EXPECT_EQ(withoutTokens(loads[1].url), base() + "/mall/autoLogin/autologin?sid=S");
    EXPECT_EQ(loads[2].url, base() + "/mall/index.html?sid=" + sid);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, "duiba-autologin-visit");
    EXPECT_EQ(posted[0].userInfo.get("webView").integerValue(), home->webView->identity());

    EXPECT_EQ(shownTitle(*home), "托凡币商城");
    // The mall knows its visitor: no login link, and the goods mall's prices.
    EXPECT_FALSE(onPage("登录后兑换更多好礼"));
    EXPECT_TRUE(onPage("6800 托凡币"));
    EXPECT_FALSE(onPage("16800"));
    EXPECT_FALSE(home->activity->isAnimating());
    EXPECT_TRUE(home->activity->hidden);
    ASSERT_TRUE(home->shareButton);
    EXPECT_EQ(home->navigationItem().rightBarButtonItem(), home->shareButton);
    EXPECT_EQ(home->shareButton->title, "分享");
    EXPECT_EQ(home->shareUrl, "http://mall.vantrel.test/mall/index.html");
    EXPECT_EQ(home->shareTitle, "托凡币商城");

    // The bar holding the item stays hidden; the screen's own bar offers it.
    ASSERT_TRUE(driver->tap("分享")) << driver->lastError();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].name, "duiba-share-click");
    EXPECT_EQ(posted[1].userInfo,
              (kit::Value{{"shareUrl", "http://mall.vantrel.test/mall/index.html"},
                          {"shareThumbnail", "http://img.vantrel.test/goods/share.jpg"},
                          {"shareTitle", "托凡币商城"},
                          {"shareSubtitle", "车友专享，托凡币兑好礼"}}));

    // The signed address and its parts reach no log line.
    const auto& growth = kit::Settings::get("backend.services").at(1);
    const std::string data = kit::text::split(kit::text::split(loads[0].url, "data=")[1], "&")[0];
    for (const auto& line : kit::log::captured()) {
        for (const std::string& secret : {std::string("duiba_login"), std::string("sign="), data,
                                          growth.get("pkey").stringValue(), std::string("10086"), sid,
                                          std::string("113.433383")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(CreditMallTest, GoodsPagesStackAndTheWordsTakeThePersonBackWithOrWithoutARefresh) {
    // This test's own mall: the 行车记录仪 link carries "dbnewopen" twice.
    backend().withStore([](backend::Store& store) {
        store.at("credit_mall")["goods"].at(1)["words"] = "dbnewopen&from=dbnewopen";
    });
    auto home = openMall();
    ASSERT_TRUE(home);
    ASSERT_TRUE(driver->tapLink("车载香薰")) << driver->lastError();
    auto goods = settled();
    ASSERT_NE(goods, home);
    EXPECT_EQ(withoutTokens(goods->webView->url()), base() + "/mall/goods/1.html?sid=S&none");
    EXPECT_EQ(shownTitle(*goods), "车载香薰");
    EXPECT_EQ(home->navigationItem().backBarButtonItem()->title, "返回");
    // The first page alone carries out the words.
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("dbnewopen"), 1u);

    ASSERT_TRUE(driver->tapLink("立即兑换"));
    auto exchange = settled();
    EXPECT_EQ(withoutTokens(exchange->webView->url()), base() + "/mall/exchange.html?sid=S&id=1&none");
    ASSERT_EQ(nav->viewControllers().size(), 4u);

    // Back with a refresh: the goods page reloads the address it was given as it appears.
    ASSERT_TRUE(driver->tapLink("确认兑换，返回商品页"));
    EXPECT_EQ(settled(), goods);
    EXPECT_EQ(withoutTokens(goods->webView->url()), base() + "/mall/goods/1.html?sid=S&order=T&none");
    EXPECT_FALSE(goods->needRefreshUrl.has_value());
    EXPECT_TRUE(onPage("兑换成功，订单已提交"));

    // Back without: the home keeps its page.
    const auto homeLoads = home->webView->loadedRequests().size();
    ASSERT_TRUE(driver->tapLink("返回上一页"));
    EXPECT_EQ(settled(), home);
    EXPECT_EQ(home->webView->loadedRequests().size(), homeLoads);

    // "dbnewopen" twice: only the first becomes "none", so the new page's own
    // load meets the second and opens one more page.
    ASSERT_TRUE(driver->tapLink("行车记录仪"));
    EXPECT_EQ(withoutTokens(settled()->webView->url()), base() + "/mall/goods/2.html?sid=S&none&from=none");
    ASSERT_EQ(nav->viewControllers().size(), 4u);
    EXPECT_EQ(withoutTokens(std::dynamic_pointer_cast<CreditWebViewController>(nav->viewControllers()[2])->request.url),
              base() + "/mall/goods/2.html?sid=S&none&from=dbnewopen");
    // A page without a share description shows no share button.
    ASSERT_TRUE(driver->tapLink("回到商城首页"));
    EXPECT_EQ(settled(), home) << nav->viewControllers().size() << " " << top()->webView->url() << driver->tree();
    EXPECT_EQ(home->webView->loadedRequests().size(), homeLoads);
    ASSERT_TRUE(driver->tapLink("洗车券"));
    auto plain = settled();
    EXPECT_FALSE(plain->shareButton);
    EXPECT_FALSE(plain->navigationItem().rightBarButtonItem());
    EXPECT_FALSE(driver->sees("分享"));

    // Capital letters are no word: the page loads in place.
    ASSERT_TRUE(driver->tapLink("立即兑换"));
    auto second = settled();
    ASSERT_TRUE(driver->tapLink("再想想"));
    EXPECT_EQ(settled(), second);
    EXPECT_EQ(withoutTokens(second->webView->url()), base() + "/mall/exchange.html?sid=S&id=3&from=DBBACK");

    // Back to the first page with a refresh.
    ASSERT_TRUE(driver->tapLink("确认兑换，回到首页"));
    EXPECT_EQ(settled(), home);
    EXPECT_EQ(withoutTokens(home->webView->url()), base() + "/mall/index.html?sid=S&id=3&order=T&none");
    EXPECT_TRUE(onPage("兑换成功，托凡币已扣除"));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// The mall's own links each carry one word: a goods opens one page, and
// back from it is the home again, never an empty page.
TEST_F(CreditMallTest, EveryGoodsOfTheMallOpensOnePageAndBackIsTheHome) {
    auto home = openMall();
    for (const std::string goods : {"车载香薰", "行车记录仪", "洗车券"}) {
        SCOPED_TRACE(goods);
        ASSERT_TRUE(driver->tapLink(goods)) << driver->lastError();
        auto page = settled();
        EXPECT_EQ(nav->viewControllers().size(), 3u);
        EXPECT_EQ(shownTitle(*page), goods);
        EXPECT_TRUE(onPage("立即兑换"));
        ASSERT_TRUE(driver->back());
        EXPECT_EQ(settled(), home);
        EXPECT_EQ(shownTitle(*top()), "托凡币商城");
        EXPECT_FALSE(driver->sees("加载中"));
        EXPECT_TRUE(onPage("热门兑换"));
    }
}

TEST_F(CreditMallTest, TheLoginLinkIsCancelledAndPostedWithTheCurrentAddress) {
    // Only a visitor is offered the login.
    Users::logout();
    record({"duiba-login-click"});
    auto home = openMall();
    const auto loads = home->webView->loadedRequests().size();
    ASSERT_TRUE(driver->tapLink("登录后兑换更多好礼"));
    driver->settle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object.integerValue(), home->webView->identity());
    EXPECT_EQ(posted[0].userInfo,
              (kit::Value{{"currentUrl", base() + "/mall/index.html"}, {"webView", home->webView->identity()}}));
    EXPECT_EQ(home->webView->loadedRequests().size(), loads);
    EXPECT_EQ(home->webView->url(), base() + "/mall/index.html");
}

TEST_F(CreditMallTest, ASignedInUserIsNeverOfferedTheLoginOnAnyWayThroughTheMallAndAVisitorIsOnEveryHome) {
    // Every page a person reaches by following the mall's links from a freshly
    // opened mall, breadth first: each page's address (as its web view shows
    // it) and whether it offers the login link.  Each way is followed afresh
    // from the mall's opening, so a page is seen with the stack it was reached on.
    const auto walkTheMall = [this] {
        static const std::regex link("<a href=\"[^\"]*\">([^<]+)</a>");
        std::map<std::string, bool> offered;
        std::deque<std::vector<std::string>> ways{{}};
        while (!ways.empty()) {
            const std::vector<std::string> way = ways.front();
            ways.pop_front();
            nav->popToRootViewController(false);
            driver->settle();
            openMall();
            for (const std::string& text : way) {
                EXPECT_TRUE(driver->tapLink(text)) << text << ": " << driver->lastError();
                // Transitions end; a page's load ends, or never starts when its
                // own address held a word (it shows nothing).
                driver->advance(1);
                EXPECT_TRUE(driver->waitUntil([&] { return top() && !top()->webView->isLoading(); }, 20));
                driver->settle();
            }
            const auto page = top();
            // Each exchange names a new order, each opening a new session: its
            // pages are one page whatever the tokens.
            const std::string url = withoutTokens(page ? page->webView->url() : "");
            if (url.empty() || offered.count(url) != 0) continue;
            const std::string& html = page->webView->html();
            offered[url] = html.find("登录后兑换更多好礼") != std::string::npos;
            for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
                std::vector<std::string> longer = way;
                longer.push_back((*it)[1]);
                ways.push_back(std::move(longer));
            }
        }
        return offered;
    };
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "signed in" : "visitor");
        if (!signedIn) Users::logout();
        const auto offered = walkTheMall();
        std::set<std::string> kinds;
        for (const auto& [url, login] : offered) {
            const std::string path = kit::text::split(url.substr(base().size()), "?")[0];
            kinds.insert(path.rfind("/mall/goods/", 0) == 0 ? "goods"
                         : url.find("order=") != std::string::npos ? path + " exchanged"
                                                                         : path);
            EXPECT_EQ(url.find("sid=S") != std::string::npos, signedIn) << url;
            EXPECT_EQ(url.find("uid="), std::string::npos) << url;
            EXPECT_EQ(login, !signedIn && path == "/mall/index.html") << url;
        }
        // The walk went every way: the home, the goods, the exchange and back with it.
        EXPECT_EQ(kinds, (std::set<std::string>{"/mall/index.html", "/mall/index.html exchanged", "goods",
                                                "/mall/exchange.html"}));
    }
}

TEST_F(CreditMallTest, WordsFromTheFirstPageItself) {
    auto home = openMall();
    // Back with a refresh: the screen below is no mall page and is left alone.
    home->webView->userTapLink(base() + "/mall/index.html?dbbackrootrefresh");
    settled();
    EXPECT_EQ(top(), home) << "there is nowhere to go back to";
    EXPECT_EQ(home->needRefreshUrl, base() + "/mall/index.html?none");
    home->webView->userTapLink(base() + "/mall/index.html?dbbackrefresh");
    settled();
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(CreditMallTest, OnlyWebAddressesOpenAsNewMallPages) {
    auto home = openMall();
    for (const std::string& url : {std::string("file:///etc/passwd?dbnewopen"),
                                   std::string("javascript:alert(1)//dbnewopen"), std::string("FILE:///x?dbnewopen"),
                                   std::string("data:text/html,dbnewopen")}) {
        home->webView->userTapLink(url);
        driver->advance(1);
        EXPECT_EQ(nav->viewControllers().size(), 2u) << url;
    }
    const std::string upper = "HTTP://" + backend().hostAndPort() + "/mall/goods/1.html?dbnewopen";
    home->webView->userTapLink(upper);
    auto goods = settled();
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(goods->request.url, "HTTP://" + backend().hostAndPort() + "/mall/goods/1.html?none");
}

TEST_F(CreditMallTest, TheAgentCarriesTheSuffixOnlyWhileAMallPageShowsAndThePlainOneIsReadOnce) {
    kit::UserDefaults::standard().registerDefaults(kit::Value{{"UserAgent", "VantrelTest/1"}});
    auto home = openMall();
    for (const auto& c : backend().routeCalls()) {
        if (c.path.rfind("/mall/", 0) == 0 || c.path.find("duiba_login") != std::string::npos) {
            EXPECT_EQ(c.header("User-Agent"), "VantrelTest/1 Duiba/1.0.1") << c.path;
        }
    }
    EXPECT_TRUE(onPage("来访标识：App 内访问 Duiba/1.0.1"));

    // Left: the plain agent is registered again, and other pages send it.
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("UserAgent"), "VantrelTest/1");
    auto other = std::make_shared<kit::WebView>(kit::Rect{0, 0, 375, 600});
    other->loadRequest(kit::URLRequest(base() + "/mall/index.html"));
    ASSERT_TRUE(driver->waitUntil([&] { return !other->isLoading(); }));
    EXPECT_EQ(lastMallCall().header("User-Agent"), "VantrelTest/1");

    // The plain agent was read once: a later change of the default is not taken up.
    kit::UserDefaults::standard().registerDefaults(kit::Value{{"UserAgent", "Changed/2"}});
    openMall();
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("UserAgent"), "VantrelTest/1 Duiba/1.0.1");
    EXPECT_EQ(lastMallCall().header("User-Agent"), "VantrelTest/1 Duiba/1.0.1");
}

TEST_F(CreditMallTest, TheStackIsDroppedWithTheLastMallPageAndTheNextPageObservesAgain) {
    auto home = openMall();
    ASSERT_TRUE(driver->tapLink("车载香薰"));
    settled();
    ASSERT_TRUE(driver->back());
    settled();
    EXPECT_FALSE(CreditMallState::current().stack.expired()) << "one mall page is still on the stack";
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    home.reset();
    EXPECT_TRUE(CreditMallState::current().stack.expired());
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("dbnewopen"), 0u);

    auto again = openMall();
    EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCount("dbnewopen"), 1u);
    ASSERT_TRUE(driver->tapLink("车载香薰"));
    EXPECT_EQ(withoutTokens(settled()->webView->url()), base() + "/mall/goods/1.html?sid=S&none");
}

// A mall page that has left the stack but is still held somewhere (here by
// the test) hears the words as long as it lives: only the stack's own first
// page acts on them, so a goods link opens one page, and back is the home.
TEST_F(CreditMallTest, APageKeptAliveOffTheStackLeavesTheWordsToTheStacksFirstPage) {
    auto kept = openMall();
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    // The next visit's home is the stack's first page: its goods open once.
    openMall();
    ASSERT_TRUE(driver->tapLink("车载香薰")) << driver->lastError();
    settled();
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    ASSERT_TRUE(driver->back());
    settled();
    // It ends with no mall page on the stack.
    ASSERT_TRUE(driver->back());
    driver->advance(1);

    auto home = openMall();
    ASSERT_NE(home, kept);
    ASSERT_TRUE(driver->tapLink("车载香薰")) << driver->lastError();
    auto page = settled();
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(shownTitle(*page), "车载香薰");
    ASSERT_TRUE(driver->back());
    EXPECT_EQ(settled().get(), home.get()) << "back from the goods page is the home";
}

TEST_F(CreditMallTest, AnotherPagePassingTheAutoLoginMarksTheOthersForReload) {
    auto home = openMall();
    ASSERT_TRUE(driver->tapLink("车载香薰"));
    auto goods = settled();
    goods->webView->userTapLink(base() + "/mall/autoLogin/autologin");
    settled();
    EXPECT_EQ(withoutTokens(home->needRefreshUrl.value_or("")), base() + "/mall/index.html?sid=S");
    EXPECT_FALSE(goods->needRefreshUrl.has_value()) << "its own visit";
    EXPECT_EQ(goods->webView->url(), base() + "/mall/index.html");
    const auto homeLoads = home->webView->loadedRequests().size();
    ASSERT_TRUE(driver->back());
    EXPECT_EQ(settled(), home);
    EXPECT_EQ(home->webView->loadedRequests().size(), homeLoads + 1);
    EXPECT_FALSE(home->needRefreshUrl.has_value());
}

TEST_F(CreditMallTest, AFailedLoadStopsTheIndicatorAndATapLoadsAgain) {
    auto down = std::make_shared<bool>(true);
    backend().addRoute("GET", "/mall/index.html", [down](backend::RouteCall&) {
        backend::HttpReply reply = backend::HttpReply::text(*down ? "\x89PNG" : "<title>托凡币商城</title><p>欢迎</p>");
        reply.contentType = *down ? "image/png" : "text/html; charset=utf-8";
        return reply;
    });
    auto home = openMall();
    EXPECT_FALSE(home->activity->isAnimating());
    EXPECT_TRUE(driver->sees("加载失败，点击重新加载"));
    // The prompt is drawn mid-screen, grey on the light page.
    auto image = picture("credit_mall_failed.png");
    ASSERT_TRUE(image);
    int dark = 0;
    for (int x = 80; x < 300; ++x) dark += image->pixel(x, 333).r < 0.6;
    EXPECT_GT(dark, 10);

    *down = false;
    ASSERT_TRUE(driver->tap("加载失败，点击重新加载"));
    settled();
    EXPECT_EQ(shownTitle(*home), "托凡币商城");
    EXPECT_FALSE(driver->sees("加载失败，点击重新加载"));
    EXPECT_TRUE(onPage("欢迎"));
}

// Each of these ends its load in bounded time with the indicator stopped.
TEST_F(CreditMallTest, BadPagesEndTheirLoadsAndNeverHang) {
    struct BadPage {
        const char* path;
        backend::RouteHandler reply;
        bool fails;
    };
    auto redirectTo = [](std::string location) {
        return [location](backend::RouteCall&) {
            backend::HttpReply r = backend::HttpReply::text("", 302);
            if (!location.empty()) r.headers.emplace_back("Location", location);
            return r;
        };
    };
    auto html = [](std::string body) {
        return [body](backend::RouteCall&) {
            backend::HttpReply r = backend::HttpReply::text(body);
            r.contentType = "text/html; charset=utf-8";
            return r;
        };
    };
    std::string pieces = "<meta id=\"duiba-share-url\" content=\"";
    for (int i = 0; i < 20000; ++i) pieces += "x|";
    pieces += "\"><title>很多段</title>";
    const BadPage pages[] = {
        {"/bad/loop", redirectTo("/bad/loop"), true},
        {"/bad/nowhere", redirectTo(""), true},
        {"/bad/huge", html(std::string(20u << 20, 'a')), true},
        {"/bad/binary", [](backend::RouteCall&) {
             backend::HttpReply r = backend::HttpReply::text(std::string("\0\1\2\3", 4));
             r.contentType = "application/octet-stream";
             return r;
         }, true},
        {"/bad/unparsable", html("<<<<title>>>\xff\xfe</p></div><<!--"), false},
        {"/bad/pieces", html(pieces), false},
        {"/bad/empty", html("<meta id=\"duiba-share-url\" content=\"\"><title>空</title>"), false},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.path);
        backend().addRoute("GET", p.path, p.reply);
        auto page = CreditWebViewController::initWithUrl(base() + p.path);
        nav->pushViewController(page, false);
        waitLoaded(*page);
        EXPECT_FALSE(page->activity->isAnimating());
        EXPECT_EQ(page->reloadButton->hidden, !p.fails);
        EXPECT_FALSE(page->navigationItem().rightBarButtonItem());
        nav->popViewController(false);
        driver->settle();
    }
}

TEST_F(CreditMallTest, AShareDescriptionOfOtherCountsKeepsTheButtonAndAnEmptyOneRemovesIt) {
    auto shared = std::make_shared<std::string>("http://s.test/1|http://img.test/1.jpg|车载香薰|好物");
    backend().addRoute("GET", "/played/share", [shared](backend::RouteCall&) {
        backend::HttpReply r = backend::HttpReply::text("<meta id=\"duiba-share-url\" content=\"" + *shared + "\"><title>分享测试</title>");
        r.contentType = "text/html; charset=utf-8";
        return r;
    });
    auto page = CreditWebViewController::initWithUrl(base() + "/played/share");
    nav->pushViewController(page, false);
    settled();
    ASSERT_TRUE(page->shareButton);
    auto button = page->shareButton;
    EXPECT_EQ(page->shareTitle, "车载香薰");

    *shared = "a|b|c";
    page->webView->reload();
    settled();
    EXPECT_EQ(page->navigationItem().rightBarButtonItem(), button);
    EXPECT_EQ(page->shareTitle, "车载香薰");

    // Another item in the slot stays; an empty description removes only the share button.
    auto other = kit::BarButtonItem::withTitle("更多");
    page->navigationItem().setRightBarButtonItem(other);
    *shared = "";
    page->webView->reload();
    settled();
    EXPECT_EQ(page->navigationItem().rightBarButtonItem(), other);
    page->navigationItem().setRightBarButtonItem(button);
    page->webView->reload();
    settled();
    EXPECT_FALSE(page->navigationItem().rightBarButtonItem());
    EXPECT_EQ(page->shareButton, button) << "made once per page";
}

TEST_F(CreditMallTest, APresentedPageCarriesOutTheWordsOnItsOwnStackAndCloses) {
    auto page = CreditWebViewController::initWithUrlByPresent(DuibaRequest::returnDuibaUrl());
    auto presented = std::make_shared<kit::NavigationController>(page);
    root->presentViewController(presented, false);
    settled();
    EXPECT_EQ(page->navigationItem().leftBarButtonItem()->title, "返回");
    page->webView->userTapLink(base() + "/mall/goods/1.html?dbnewopen");
    driver->advance(1);
    ASSERT_EQ(presented->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    page->navigationItem().leftBarButtonItem()->trigger();
    driver->advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(CreditMallTest, TheMallHomeDrawnWithItsBannerAndShareButton) {
    auto home = openMall();
    ASSERT_TRUE(backend().waitForRouteCall([](const backend::HttpCall& c) { return c.path == "/img/goods/banner.jpg"; }));
    ASSERT_TRUE(testsupport::repliesHandled());
    auto image = picture("credit_mall_home.png");
    ASSERT_TRUE(image);
    // The dark bar with the white "分享" on it, the grey-free white page below.
    int light = 0;
    for (int y = 30; y < 56; ++y) {
        for (int x = 320; x < 370; ++x) light += image->pixel(x, y).r > 0.8;
    }
    EXPECT_GT(light, 20);
    EXPECT_LT(image->pixel(200, 10).r, 0.1);
    EXPECT_GT(image->pixel(360, 100).r, 0.95);
    // The banner is drawn where the page places it.
    const kit::Color banner = image->pixel(187, 64 + 12 + 150);
    EXPECT_FALSE(banner.r > 0.97 && banner.g > 0.97 && banner.b > 0.97);
}

}  // namespace
}  // namespace client::credits_test
