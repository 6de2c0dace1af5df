// Web views loading real pages from the stand-in back end over HTTP: the
// service's own pages, and routes a test adds (redirect chains, loops,
// hostile replies, slow pictures).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "tests/kit/web/AppScript.h"
#include "tests/support/FoundationFixture.h"

namespace webpage_test {

using kit::URLRequest;
using kit::WebNavigationType;
using kit::WebView;

// What the page's delegate saw, and which hops it refuses.
class Navigator : public kit::WebViewDelegate {
public:
    bool shouldStartLoad(WebView&, const URLRequest& r, WebNavigationType type) override {
        // Link taps are logged as "link " and other navigation types as "should ", so a test can
        // tell from the log alone how a load began.
        log.push_back((type == WebNavigationType::LinkClicked ? "link " : "should ") + r.url);
        // With nothing to refuse, the search is for a control character that the addresses used
        // here do not contain. Searching for an empty string would match at position 0 and so
        // refuse each load.
        return r.url.find(refuse.empty() ? "\x01" : refuse) == std::string::npos;
    }
    void didFinishLoad(WebView& w) override { log.push_back("finish " + w.title()); }
    void didFailLoad(WebView&, const std::string& e) override { log.push_back("fail " + e); }
    std::vector<std::string> log;
    std::string refuse;
};

// The content type is set after the text reply is built, replacing whatever the helper gave it.
// The web view decides by this type whether the reply is a page, as the png and plain routes show.
backend::HttpReply html(std::string body, int status = 200) {
    auto reply = backend::HttpReply::text(std::move(body), status);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

// An empty location leaves the header out altogether instead of sending it blank, which is how the
// "nowhere" route gets a redirect that leads nowhere.
backend::HttpReply redirect(const std::string& location, int status = 302) {
    auto reply = backend::HttpReply::text("", status);
    if (!location.empty()) reply.headers.emplace_back("Location", location);
    return reply;
}

// Runs a real server and a web view in a driven window for each test. Tests normally call load()
// with an address from url(), route() answers it on the server's side, and the Navigator's log is
// then compared with what should have happened.
class WebPageLoadTest : public kit::testsupport::FoundationTest {
protected:
    // The order matters: the server is built from the loaded settings, its extra route is added
    // before it starts, and its host and port are read once it runs. Only then are the settings
    // pointed at it, before the web view makes a request.
    void SetUp() override {
        FoundationTest::SetUp();
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(),
                                                          backend::BackendServer::defaultFixturesDir());
        // The handler captures the fixture, so the server must be stopped while the fixture still
        // exists; TearDown does that.
        server->addRoute("GET", "/t/*", [this](backend::RouteCall& call) { return route(call); });
        ASSERT_TRUE(server->start());
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
        WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
        web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        nav = std::make_shared<Navigator>();
        web->setDelegate(nav);
        root->view()->addSubview(web);
        driver->settle();
    }
    // The window's driver goes first and requests still under way are cancelled before the server
    // stops, so a slow or abandoned load does not run on into the next test.
    void TearDown() override {
        driver.reset();
        kit::HttpClient::cancelAll();
        server->stop();
        FoundationTest::TearDown();
    }

    backend::HttpReply route(backend::RouteCall& call) {
        // Drops the "/t/" prefix: "/t/hop1" becomes "hop1". The route pattern guarantees that the
        // prefix is there.
        const std::string name = call.http.path.substr(3);
        if (name == "hop1") return redirect("/t/hop2", 301);
        // The first hop gives a bare path with status 301 and this one a full address with 302, so
        // one chain covers both forms of Location and both statuses.
        if (name == "hop2") return redirect(url("page"));
        if (name == "loop") return redirect("/t/loop");
        // chain-N: N more hops to the page.
        if (name.rfind("chain-", 0) == 0) {
            // For chain-2 the reply leads to chain-1, whose reply leads to the page: two redirects
            // in all. The number in the name is thus exactly the count of hops.
            const int left = std::stoi(name.substr(6));
            return redirect(left > 1 ? "/t/chain-" + std::to_string(left - 1) : "/t/page");
        }
        if (name == "nowhere") return redirect("");
        if (name == "to-file") return redirect("file:///etc/passwd");
        if (name == "to-script") return redirect("javascript:alert(1)");
        if (name == "to-data") return redirect("data:text/html,<p>x</p>");
        if (name == "huge") return html("<p>" + std::string(20 * 1024 * 1024, 'x') + "</p>");
        // One byte past the fetcher's limit, to test the boundary itself; "huge" tests a reply of
        // 20 MiB.
        if (name == "just-over") return html(std::string(kit::HttpWebFetcher::kMaxPageBytes + 1, 'x'));
        if (name == "png") {
            auto reply = backend::HttpReply::text(pngOf(4, 4));
            reply.contentType = "image/png";
            return reply;
        }
        if (name == "plain") {
            auto reply = backend::HttpReply::text("<b>not bold</b>");
            reply.contentType = "text/plain";
            return reply;
        }
        if (name == "agent") return html("<p id=\"ua\">" + call.http.header("User-Agent") + "</p>");
        if (name == "late.png") {
            auto reply = backend::HttpReply::text(pngOf(200, 300));
            reply.contentType = "image/png";
            return reply;
        }
        if (name == "giant.png") {
            auto reply = backend::HttpReply::text(pngClaiming(30000, 30000));
            reply.contentType = "image/png";
            return reply;
        }
        if (name == "long") {
            std::string body = "<h1>长文</h1>";
            for (int i = 0; i < 80; ++i) body += "<p>第" + std::to_string(i) + "段：车友们在周末一起去了千岛湖。</p>";
            return html(body + "<p id=\"end\">全文完</p>");
        }
        // Names not matched above get this page, including "page" and "next", so a tapped link
        // lands on a page that loads normally.
        return html("<html><head><title>目的地</title></head><body><h1>到了</h1>"
                    "<p>去<a href=\"/t/next\">下一页</a>看看。</p></body></html>");
    }

    static std::string pngOf(int w, int h) {
        return kit::ImageCodec::encodePng(*kit::Image::filled(kit::Color::rgb(200, 40, 40), {double(w), double(h)}))
            .value_or("");
    }
    // Makes a tiny picture whose header claims another size, so a test need not build or send the
    // pixels. A PNG keeps its width at bytes 16 to 19 and its height at 20 to 23, most significant
    // byte first: 30000 is 0x7530, written as 00 00 75 30.
    static std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
        std::string bytes = pngOf(1, 1);
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
            bytes[20 + i] = char((height >> (24 - 8 * i)) & 0xFF);
        }
        return bytes;
    }

    std::string url(const std::string& name) const { return "http://" + server->hostAndPort() + "/t/" + name; }
    // Waits for the load's end, however long a loaded machine takes over a 20 MB reply.
    bool load(const std::string& address) {
        // Cleared first, so the log holds this load's events only and tests can compare it whole
        // or count its entries.
        nav->log.clear();
        web->loadRequest(URLRequest(address));
        // True means that the load ended, not that it succeeded: failed and refused loads end too.
        // Callers check the log for the outcome.
        return driver->waitUntil([&] { return !web->isLoading(); }, 120);
    }
    std::string lastLog() const { return nav->log.empty() ? "" : nav->log.back(); }

    std::unique_ptr<backend::BackendServer> server;
    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<WebView> web;
    std::shared_ptr<Navigator> nav;
};

TEST_F(WebPageLoadTest, EachRedirectHopGoesThroughShouldStartAndTheTappedLinkIsFollowed) {
    ASSERT_TRUE(load(url("hop1")));
    // The whole log is compared, so an extra question to the delegate, a missing one or a second
    // finish would fail the test.
    EXPECT_EQ(nav->log, (std::vector<std::string>{"should " + url("hop1"), "should " + url("hop2"),
                                                  "should " + url("page"), "finish 目的地"}));
    EXPECT_EQ(web->url(), url("page"));
    EXPECT_GT(web->scrollView()->contentSize().height, 0);

    // A tap does not go through load(), so the earlier entries must be cleared here for front() to
    // be the tap's own.
    nav->log.clear();
    ASSERT_TRUE(driver->tapLink("下一页"));
    ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading(); }));
    EXPECT_EQ(nav->log.front(), "link " + url("next"));
    EXPECT_EQ(web->url(), url("next"));

    // A refused hop stops the load where it was: no page, no failure, and
    // a bar following its progress hears it end, as any load's end.
    std::vector<double> progress;
    // The vector's address serves as the observer's key. The observer also writes to that local
    // vector, while the web view belongs to the fixture and outlives it, hence the removal at the
    // end of the test.
    web->addObserver(&progress, [&progress](WebView& w, WebView::Change change) {
        if (change == WebView::Change::Progress) progress.push_back(w.estimatedProgress());
    });
    // Matched as a part of the address, so hop1 is still allowed and only the redirect's target is
    // turned down.
    nav->refuse = "hop2";
    ASSERT_TRUE(load(url("hop1")));
    // Ending on the refused question shows that neither a finish nor a failure was reported.
    EXPECT_EQ(nav->log, (std::vector<std::string>{"should " + url("hop1"), "should " + url("hop2")}));
    EXPECT_EQ(web->url(), url("hop1"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1);
    EXPECT_EQ(web->estimatedProgress(), 1);
    web->removeObserver(&progress);
}

TEST_F(WebPageLoadTest, APageIsFollowedThroughTwentyRedirectsAndNoMore) {
    ASSERT_TRUE(load(url("chain-20")));
    EXPECT_EQ(lastLog(), "finish 目的地");
    EXPECT_EQ(nav->log.size(), 1u + 20 + 1) << "the first request, twenty hops, the end";
    EXPECT_EQ(web->url(), url("page"));

    ASSERT_TRUE(load(url("chain-21")));
    EXPECT_EQ(lastLog(), "fail Too many redirects.");
    // Again 22 entries: the first request, twenty hops down to chain-1, and the failure. The next
    // hop would have been the page, so the count below checks that the delegate was not even asked
    // about it.
    EXPECT_EQ(nav->log.size(), 1u + 20 + 1) << "the twenty-first hop is not asked for";
    EXPECT_EQ(std::count(nav->log.begin(), nav->log.end(), "should " + url("page")), 0);
}

TEST_F(WebPageLoadTest, BadRepliesEndAsAFailedLoadOrAPlainPage) {
    struct Case {
        std::string address;
        std::string outcome;  // the delegate's last word
    };
    // The plain text page must stay last, since the checks after the loop read the page that the
    // view is left with.
    const std::vector<Case> cases = {
        {url("loop"), "fail Too many redirects."},
        {url("nowhere"), "fail The server redirected without a location."},
        {url("to-file"), "fail A redirect to an address that cannot be loaded was refused."},
        {url("to-script"), "fail A redirect to an address that cannot be loaded was refused."},
        {url("to-data"), "fail A redirect to an address that cannot be loaded was refused."},
        {url("huge"), "fail The page is too large."},
        {url("just-over"), "fail The page is too large."},
        {url("png"), "fail The reply is not a page."},
        {"http://" + server->hostAndPort() + "/missing.html", "fail The server answered with HTTP status 404."},
        {"http://127.0.0.1:1/refused.html", "fail Could not connect to the server."},
        {url("plain"), "finish "},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load(c.address)) << c.address;
        EXPECT_EQ(lastLog(), c.outcome) << c.address;
        EXPECT_EQ(web->estimatedProgress(), 1) << c.address << ": the load has ended";
    }
    // The plain text shows as text, not as markup.
    ASSERT_TRUE(web->document());
    EXPECT_NE(webtest::evaluated(*web, "document.body.scrollHeight"), "0");
    // The opening bracket is written out escaped and the closing one is left bare, so the text
    // searched for below is "&lt;b>" and not a fully escaped tag.
    EXPECT_EQ(web->html().find("<b>not bold</b>"), std::string::npos);
    EXPECT_NE(web->html().find("&lt;b>not bold"), std::string::npos);
}

TEST_F(WebPageLoadTest, PagesSendTheRegisteredUserAgent) {
    // Registered before the load, because both the request's header, echoed back by the "agent"
    // route, and the script's navigator are expected to carry it.
    kit::UserDefaults::standard().registerDefaults(kit::Value{{"UserAgent", "Mozilla/5.0 Car/2 Duiba/1.0.1"}});
    ASSERT_TRUE(load(url("agent")));
    EXPECT_EQ(web->document()->innerText("ua"), "Mozilla/5.0 Car/2 Duiba/1.0.1");
    EXPECT_EQ(webtest::evaluated(*web, "navigator.userAgent"), "Mozilla/5.0 Car/2 Duiba/1.0.1");
    // The view's own agent wins over the registered default, which is still in place for this
    // second load.
    web->customUserAgent = "Own/1";
    ASSERT_TRUE(load(url("agent")));
    EXPECT_EQ(web->document()->innerText("ua"), "Own/1");
}

TEST_F(WebPageLoadTest, APictureArrivingLateLaysThePageOutAgainAndAHugeOneIsLeftOut) {
    const std::string page = "<p>前</p><img src=\"/t/late.png\"><img src=\"/t/giant.png\"><p id=\"after\">后</p>";
    // The same markup laid out by itself at the view's width, with no pictures supplied, gives the
    // height to measure growth from.
    kit::WebDocument withoutPictures(page, url("page"));
    withoutPictures.layout(375);
    const double before = withoutPictures.height();
    // The second argument is the page's base address; the pictures' paths, such as "/t/late.png",
    // resolve against it to the test server.
    web->loadHTMLString(page, url("page"));
    // The 300-point picture stands on the line of text that was there.
    ASSERT_TRUE(driver->waitUntil([&] { return web->scrollView()->contentSize().height >= before + 250; }));
    driver->settle();
    // The late picture is 300 points tall and accounts for growth between 250 and 400. A giant one
    // given its claimed height would go far past the upper bound.
    EXPECT_LT(web->scrollView()->contentSize().height, before + 400) << "the 30000 x 30000 picture is not shown";
}

TEST_F(WebPageLoadTest, ALongPageScrollsToItsEnd) {
    ASSERT_TRUE(load(url("long")));
    const double height = web->scrollView()->contentSize().height;
    ASSERT_GT(height, 2000);
    // The driver's tree leaves out the last paragraph while it is below the view, so finding it
    // after the scroll proves that the scroll brought it in.
    EXPECT_EQ(driver->tree().find("全文完"), std::string::npos);
    ASSERT_TRUE(driver->scrollToBottom(web->scrollView()));
    driver->settle();
    EXPECT_NE(driver->tree().find("Paragraph \"全文完\""), std::string::npos);
    // The furthest offset is the content's height less the view's 667 points, with a point allowed
    // for rounding.
    EXPECT_NEAR(web->scrollView()->contentOffset().y, height - 667, 1);
}

TEST_F(WebPageLoadTest, TheServicePagesLoadWithTheirPicturesAndTable) {
    const std::string base = "http://" + kit::Settings::string("backend.web_host");
    struct Case {
        std::string address;
        std::string title;
    };
    // The page with the "query" element comes last, because the first check after the loop reads
    // it from the page still loaded.
    const std::vector<Case> cases = {
        {base + "/QA_platform/pages/user's_agreement.html?rd=1", "用户协议"},
        {base + "/ad/1.html", "国庆购车节"},
        {base + "/QA_platform/experience.html?userId=10086", "我的等级"},
        {base + "/QA_platform/car_icon.html?userId=10086", "托凡币"},
        {base + "/QA_platform/approve.html?userId=10086", "专业认证"},
        {"http://127.0.0.1:10301/carillegal.html", "违章查询"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load(c.address)) << c.address;
        EXPECT_EQ(lastLog(), "finish " + c.title) << c.address;
        bool picture = false;
        // Gathers over the whole outline, so a picture anywhere in the page is enough.
        for (const auto& n : web->document()->outline()) picture |= n.kind == kit::WebNode::Kind::Picture;
        EXPECT_TRUE(picture) << c.address;
        EXPECT_EQ(web->document()->pictureURLs().size(), 1u) << c.address;
    }
    EXPECT_EQ(web->document()->attribute("query", "id"), "query");
    ASSERT_TRUE(load(base + "/QA_platform/approve.html?userId=10086"));
    // The user's number goes out in the address's query and comes back in the page's markup, which
    // shows that the query reached whatever fills the page in.
    EXPECT_EQ(web->document()->attribute("user", "data-user"), "10086");
}

}  // namespace webpage_test
