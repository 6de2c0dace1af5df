// Pages running their scripts in kit's engine: the page's world (elements,
// events, timers, location, dialogs, messages, requests), the app's scripts
// run in the page, and the limits a page cannot pass.  Pages are loaded from
// the stand-in back end or given as HTML with a base address, and tapped
// through the driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/testing/WebPageQuery.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/web/CodeWays.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "tests/kit/web/AppScript.h"
#include "tests/support/FoundationFixture.h"

namespace pagescript_test {

using kit::Value;
using kit::WebView;

constexpr const char* kOwnPage = "http://www.vantrel.test/p.html";
constexpr const char* kForeignPage = "http://elsewhere.example/p.html";

class Dialogs : public kit::WebViewDelegate {
public:
    bool shouldStartLoad(WebView&, const kit::URLRequest& r, kit::WebNavigationType) override {
        starts.push_back(r.url);
        return true;
    }
    void runScriptAlert(WebView&, const std::string& m) override { seen.push_back("alert " + m); }
    bool runScriptConfirm(WebView&, const std::string& m) override {
        seen.push_back("confirm " + m);
        return true;
    }
    std::optional<std::string> runScriptPrompt(WebView&, const std::string& p, const std::string& d) override {
        seen.push_back("prompt " + p + " " + d);
        return p == "getUid" ? std::optional<std::string>("4711") : std::nullopt;
    }
    std::vector<std::string> seen;
    std::vector<std::string> starts;
};

class PageScriptTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(),
                                                          backend::BackendServer::defaultFixturesDir());
        server->addRoute("GET", "/floors", [this](backend::RouteCall&) {
            ++floorRequests;
            return backend::HttpReply::text("<p class=\"floor\">3楼 新评论</p>");
        });
        // A page whose script the test sets, with a link and a button for the person.
        server->addRoute("GET", "/again/*", [this](backend::RouteCall&) {
            ++againLoads;
            auto reply = backend::HttpReply::text("<html><body><p><a href=\"/elsewhere.html\">别处</a></p>"
                                                  "<button onclick=\"location.href = '/again/tapped'\">再来</button>"
                                                  "<script>" + againScript + "</script></body></html>");
            reply.contentType = "text/html; charset=utf-8";
            return reply;
        });
        ASSERT_TRUE(server->start());
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
        WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
        kit::PageScriptLimits limits;
        limits.memoryGrowth = 16u * 1024 * 1024;
        // Room for a slow, shared machine running sanitized code; still under the second a page may take.
        limits.seconds = 1;
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
        web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        dialogs = std::make_shared<Dialogs>();
        web->setDelegate(dialogs);
        web->addScriptMessageHandler("note", [this](const Value& v) { messages.push_back(v); });
        root->view()->addSubview(web);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        web.reset();
        kit::HttpClient::cancelAll();
        server->stop();
        FoundationTest::TearDown();
    }

    void open(const std::string& body, const std::string& base = kOwnPage) {
        web->loadHTMLString("<html><head><title>试验页</title></head><body>" + body + "</body></html>", base);
        driver->settle();
    }
    Value eval(const std::string& script, std::string* error = nullptr) {
        webtest::AppScript run(*web, script);
        driver->settle();
        EXPECT_TRUE(run.heard());
        if (error) *error = run.error();
        return run.value();
    }
    std::vector<std::string> pageTexts() {
        std::vector<std::string> out;
        for (const auto& n : web->document()->outline()) out.push_back(n.text);
        return out;
    }
    static std::string allLogged() {
        std::string all;
        for (const auto& l : kit::log::captured()) all += l + "\n";
        return all;
    }
    bool logged(const std::string& part) {
        auto lines = kit::log::captured();
        return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(part) != std::string::npos; });
    }
    // A call refused before it starts: it threw, with its log line, and the
    // page may catch it (as the error named) and go on.
    void expectRefused(const std::string& script, const std::string& line, const std::string& thrown) {
        std::string error;
        EXPECT_TRUE(eval(script, &error).isNull());
        EXPECT_FALSE(error.empty()) << "the call threw";
        EXPECT_TRUE(logged(line)) << allLogged();
        EXPECT_EQ(eval("(function () { try { " + script + "; return 'went'; } catch (e) { return e.name; } })()"),
                  Value(thrown));
        EXPECT_EQ(eval("1 + 1").integerValue(), 2);
    }

    std::unique_ptr<backend::BackendServer> server;
    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<WebView> web;
    std::shared_ptr<Dialogs> dialogs;
    std::vector<Value> messages;
    int floorRequests = 0;
    std::atomic<int> againLoads{0};
    std::string againScript;  // set before the stand-in serves the page
};

TEST_F(PageScriptTest, TheAppsScriptsReadThePageAndItsScriptsChangeIt) {
    open("<p id=\"a\" class=\"x\" data-kind=\"lead\">第一段</p><p class=\"x\">第二段 <b>粗</b></p>"
         "<ul id=\"list\"><li>一</li><li class=\"x\">二</li></ul>"
         "<script>document.getElementById('a').innerHTML = '改过的<i>第一段</i>';"
         "document.title = '新标题';</script>");
    EXPECT_EQ(web->title(), "新标题");
    auto texts = pageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "改过的第一段"), texts.end());
    struct Case {
        const char* script;
        Value expected;
    };
    const Case cases[] = {
        {"document.title", Value("新标题")},
        {"document.querySelectorAll('.x').length", Value(3)},
        {"document.querySelectorAll('ul .x').length", Value(1)},
        {"document.querySelector('#list li').textContent", Value("一")},
        {"document.querySelector('p[data-kind=lead]').id", Value("a")},
        {"document.getElementById('a').getAttribute('data-kind')", Value("lead")},
        {"document.getElementById('a').innerHTML", Value("改过的<i>第一段</i>")},
        {"document.querySelectorAll('p')[1].innerText", Value("第二段 粗")},
        {"document.getElementById('nothing')", Value()},
        {"(function(){ var e = document.getElementById('a'); e.setAttribute('title', 't'); return e.getAttribute('title') })()",
         Value("t")},
        {"document.getElementById('a') === document.querySelector('.x')", Value(true)},
        {"({n: 1, s: 'x', a: [1, 2]})", Value(kit::Dict{{"n", Value(1)}, {"s", Value("x")}, {"a", Value(kit::Array{Value(1), Value(2)})}})},
        {"navigator.userAgent", Value(web->userAgent())},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.script), c.expected) << c.script;
    // The body's height is the laid-out page's, and grows when the page does.
    const auto before = eval("document.body.scrollHeight").integerValue();
    EXPECT_EQ(before, static_cast<std::int64_t>(std::ceil(web->document()->height())));
    eval("document.getElementById('list').innerHTML += '<li>三</li><li>四</li><li>五</li>'");
    EXPECT_GT(eval("document.body.scrollHeight").integerValue(), before);
    EXPECT_EQ(web->document()->innerText("list"), "一二三四五") << "laid out again after the change";
    std::string error;
    EXPECT_TRUE(eval("document.querySelector('p[')", &error).isNull());
    EXPECT_FALSE(error.empty());
}

// A page's queries and matches find the same elements, in document order:
// tags in any case, classes and ids that begin or end another's, several
// classes, classes apart by any white space (as classList reads them),
// attributes with and without values, and elements within others.
TEST_F(PageScriptTest, QueriesFindTheElementsTheirSelectorsName) {
    open("<div id=\"outer\" class=\"card\">"
         "<p id=\"p1\" class=\"item\">一</p><p id=\"p2\" class=\"items\">二</p><p id=\"p3\" class=\"item-x\">三</p>"
         "<p id=\"p4\" class=\"x item\">四</p><p id=\"p5\" class=\" hot item  new \">五</p>"
         "<p id=\"p6\" class=\"itemitem\">六</p><p id=\"p7\" class=\"xitem\">七</p>"
         "<p id=\"p8\" class=\"热门帖 热门\">八</p><pre id=\"pre1\" class=\"item\">九</pre>"
         "<p id=\"p9\" class=\"near\tfar\nwide\fslim\">十</p>"
         "<script>const p9 = document.getElementById('p9');"
         "p9.setAttribute('class', p9.getAttribute('class') + '\\rthin');</script>"
         "<section id=\"inner\" class=\"card\">"
         "<b id=\"b1\" data-kind=\"lead\">甲</b><b id=\"b2\" data-kind=\"leader\">乙</b>"
         "<b id=\"b3\" data-kind=\"\">丙</b><br id=\"br1\"><b id=\"b4\" DATA-KIND=\"Lead\">丁</b>"
         "<My-Tag id=\"m1\">戊</My-Tag></section></div>"
         "<span id=\"s1\" class=\"card\"><i id=\"i1\">己</i></span><p id=\"ab\">庚</p><p id=\"a\">辛</p>");
    struct Case {
        const char* selector;
        const char* ids;  // in document order
    };
    const Case cases[] = {
        {"p", "p1 p2 p3 p4 p5 p6 p7 p8 p9 ab a"},
        {"P", "p1 p2 p3 p4 p5 p6 p7 p8 p9 ab a"},
        {"PRE", "pre1"},
        {"pr", ""},
        {"b", "b1 b2 b3 b4"},
        {"br", "br1"},
        {"MY-TAG", "m1"},
        {"my-tag", "m1"},
        {".item", "p1 p4 p5 pre1"},
        {".items", "p2"},
        {".item-x", "p3"},
        {".ite", ""},
        {".tem", ""},
        {".hot", "p5"},
        {".new", "p5"},
        {".热门", "p8"},
        {".热", ""},
        {".门", ""},
        {".far", "p9"},
        {".wide.near", "p9"},
        {".slim", "p9"},
        {".thin", "p9"},
        {".item.x", "p4"},
        {".x.item", "p4"},
        {".item.new.hot", "p5"},
        {".item.items", ""},
        {".item.item", "p1 p4 p5 pre1"},
        {"p.item", "p1 p4 p5"},
        {"#a", "a"},
        {"#ab", "ab"},
        {"#A", ""},
        {"p#a.item", ""},
        {"[data-kind]", "b1 b2 b3 b4"},
        {"[data-kind=lead]", "b1"},
        {"[data-kind=\"lead\"]", "b1"},
        {"[data-kind=lea]", ""},
        {"[data-kind=leade]", ""},
        {"[data-kind=\"\"]", "b3"},
        {"[DATA-KIND=Lead]", "b4"},
        {"[data-kind=LEAD]", ""},
        {"b[data-kind=leader]", "b2"},
        {"[class=item]", "p1 pre1"},
        {"#outer b", "b1 b2 b3 b4"},
        {".card b", "b1 b2 b3 b4"},
        {".card .card b", "b1 b2 b3 b4"},
        {".card .card .card b", ""},
        {"div section b", "b1 b2 b3 b4"},
        {"section div b", ""},
        {"section p", ""},
        {"span i", "i1"},
        {"div i", ""},
        {"section *", "b1 b2 b3 br1 b4 m1"},
        {"* b", "b1 b2 b3 b4"},
        {"#b4, pre, #p1", "p1 pre1 b4"},
        {".item, p.item", "p1 p4 p5 pre1"},
    };
    for (const auto& c : cases) {
        const std::string quoted = std::string("'") + c.selector + "'";
        EXPECT_EQ(eval("(function (s) { const ids = l => Array.from(l).filter(e => e.id).map(e => e.id).join(' ');"
                       " return ids(document.querySelectorAll(s)) + ' | ' +"
                       " ids(Array.from(document.querySelectorAll('*')).filter(e => e.matches(s))); })(" +
                       quoted + ")")
                      .stringValue(),
                  std::string(c.ids) + " | " + c.ids)
            << c.selector;
    }
}

TEST_F(PageScriptTest, TheAppsScriptsAreAnsweredFromTheLaidOutPage) {
    web->loadHTMLString(R"(<html><head><title> 车友会公告 </title></head><body>
<h1>周末自驾</h1>
<p id="intro" class="lead">本周六 <b>早上八点</b> 集合。</p>
<p>报名请点<a id="go" href="signup.html?from=notice">这里报名</a>。</p>
<img id="map" src="/img/map.png" width="300" height="200" alt="路线图">
</body></html>)",
                        "http://club.example/notice/1.html");
    driver->settle();
    ASSERT_TRUE(web->document());
    const double height = web->document()->height();
    struct Case {
        std::string script;
        Value answer;
        bool throws;
    };
    const std::vector<Case> cases = {
        {"document.title", Value("车友会公告"), false},
        {"document.body.scrollHeight", Value(std::int64_t(std::ceil(height))), false},
        {"document.getElementById('go').getAttribute('href')", Value("signup.html?from=notice"), false},
        {"document.getElementById(\"intro\").getAttribute(\"class\");", Value("lead"), false},
        {"document.getElementById('intro').innerText", Value("本周六 早上八点 集合。"), false},
        {"document.getElementById('map').getAttribute('title')", Value(), false},
        {"document.getElementById('nothere').getAttribute('href')", Value(), true},
        {"undefinedFunction()", Value(), true},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(eval(c.script, &error), c.answer) << c.script;
        EXPECT_EQ(!error.empty(), c.throws) << c.script;
    }
    EXPECT_EQ(web->evaluatedScripts().size(), cases.size());
    EXPECT_EQ(web->title(), "车友会公告");
}

TEST_F(PageScriptTest, AViewWithoutAPageAnswersAsABlankPage) {
    auto fresh = std::make_shared<WebView>(kit::Rect{});
    EXPECT_EQ(webtest::evaluated(*fresh, "navigator.userAgent"), fresh->userAgent());
    EXPECT_EQ(webtest::evaluated(*fresh, "document.title"), "");
    EXPECT_EQ(webtest::evaluated(*fresh, "typeof webkit.messageHandlers"), "object");
}

TEST_F(PageScriptTest, AJavaScriptLinkRunsInThePageAndNeverNavigates) {
    open("<p id=\"out\">未点</p><p><a href=\"javascript:mark('%E7%82%B9%E8%BF%87')\">点我</a></p>"
         "<script>function mark(s) { document.getElementById('out').textContent = s; "
         "window.webkit.messageHandlers.note.postMessage({said: s}); }</script>");
    const auto requests = web->loadedRequests().size();
    ASSERT_TRUE(driver->tapLink("点我"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["said"].stringValue(), "点过");
    EXPECT_EQ(web->loadedRequests().size(), requests);
    EXPECT_EQ(web->url(), kOwnPage);
    ASSERT_TRUE(web->document());
    auto texts = pageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "点过"), texts.end());
}

TEST_F(PageScriptTest, ClickHandlersRunOnATapAndMayKeepALinkFromBeingFollowed) {
    open("<button id=\"b\">按钮</button><button id=\"inline\" onclick=\"window.webkit.messageHandlers.note.postMessage('inline')\">内联</button>"
         "<p><a id=\"away\" href=\"/elsewhere.html\">别处</a></p>"
         "<script>var b = document.getElementById('b');"
         "b.onclick = function () { window.webkit.messageHandlers.note.postMessage('property'); };"
         "b.addEventListener('click', function (e) { window.webkit.messageHandlers.note.postMessage(e.target.id); });"
         "document.getElementById('away').addEventListener('click', function (e) { e.preventDefault(); "
         "window.webkit.messageHandlers.note.postMessage('kept'); });</script>");
    ASSERT_TRUE(driver->tapLink("按钮"));
    ASSERT_TRUE(driver->tapLink("内联"));
    ASSERT_TRUE(driver->tapLink("别处"));
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].stringValue(), "property");
    EXPECT_EQ(messages[1].stringValue(), "b");
    EXPECT_EQ(messages[2].stringValue(), "inline");
    EXPECT_EQ(messages[3].stringValue(), "kept");
    EXPECT_EQ(web->url(), kOwnPage);
}

TEST_F(PageScriptTest, LocationGoesThroughShouldStartAndRefusedSchemesStayRefused) {
    open("<script>function go(to) { location.href = to; }</script><p>页</p>");
    eval("go('/next.html')");
    driver->settle();
    ASSERT_FALSE(dialogs->starts.empty());
    EXPECT_EQ(dialogs->starts.back(), "http://www.vantrel.test/next.html");
    for (const char* refused : {"file:///etc/passwd", "data:text/html,<p>x</p>"}) {
        open("<p>页</p>");
        eval(std::string("location.href = '") + refused + "'");
        driver->settle();
        EXPECT_TRUE(web->html().find("etc/passwd") == std::string::npos);
        EXPECT_FALSE(web->isLoading());
    }
}

TEST_F(PageScriptTest, TimersFollowTheManualClock) {
    open("<p id=\"n\">0</p><script>var ticks = 0, once = 0;"
         "var every = setInterval(function () { ticks++; document.getElementById('n').textContent = ticks; }, 500);"
         "setTimeout(function (x) { once = x; clearInterval(every); }, 1200, 7);</script>");
    EXPECT_EQ(eval("ticks").integerValue(), 0);
    driver->advance(0.4);
    EXPECT_EQ(eval("ticks").integerValue(), 0);
    driver->advance(0.2);
    EXPECT_EQ(eval("ticks").integerValue(), 1);
    driver->advance(0.5);
    EXPECT_EQ(eval("ticks").integerValue(), 2);
    EXPECT_EQ(eval("once").integerValue(), 0);
    driver->advance(0.2);
    EXPECT_EQ(eval("once").integerValue(), 7);
    driver->advance(5);
    EXPECT_EQ(eval("ticks").integerValue(), 2) << "cleared";
    auto texts = pageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());
}

TEST_F(PageScriptTest, DialogsAndPromptsGoToTheDelegate) {
    open("<script>alert('你好'); var ok = confirm('确定吗'); var uid = prompt('getUid'); "
         "var other = prompt('别的', 'x');</script>");
    EXPECT_EQ(dialogs->seen, (std::vector<std::string>{"alert 你好", "confirm 确定吗", "prompt getUid ", "prompt 别的 x"}));
    EXPECT_EQ(eval("ok"), Value(true));
    EXPECT_EQ(eval("uid"), Value("4711"));
    EXPECT_EQ(eval("other"), Value());
}

TEST_F(PageScriptTest, APageOfAForeignHostGetsNoBridge) {
    // The app publishes its object once a page has loaded.
    auto publish = [this] {
        web->setScriptObject("app", {{"hello", [this](const kit::Array& a) {
                                          messages.push_back(a.empty() ? Value() : a[0]);
                                          return Value("hi");
                                      }}});
    };
    const std::string page =
        "<script>var uid = prompt('getUid');"
        "try { window.webkit.messageHandlers.note.postMessage('ok'); } catch (e) {}</script>";
    open(page, kForeignPage);
    publish();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dialogs->seen.empty());
    EXPECT_EQ(eval("uid"), Value());
    EXPECT_EQ(eval("typeof app"), Value("undefined"));
    // It cannot even find out which handlers the app has.
    EXPECT_EQ(eval("'note' in window.webkit.messageHandlers"), Value(false));
    EXPECT_EQ(eval("typeof window.webkit.messageHandlers.note"), Value("undefined"));
    EXPECT_TRUE(logged("refused the message \"note\""));
    EXPECT_TRUE(logged("refused the prompt \"getUid\""));
    EXPECT_TRUE(logged("refused the object \"app\""));
    // A long name is shortened for its line by whole characters.
    std::string name;
    for (int i = 0; i < 40; ++i) name += "车";
    open("<script>'" + name + "' in window.webkit.messageHandlers;</script>", kForeignPage);
    EXPECT_TRUE(logged("refused the message \"" + name.substr(0, 99) + "\""));
    for (const auto& line : kit::log::captured()) EXPECT_TRUE(kit::text::isWellFormedUtf8(line)) << line;
    // The same page from the app's host reaches all three.
    open(page);
    publish();
    EXPECT_EQ(eval("'note' in window.webkit.messageHandlers"), Value(true));
    EXPECT_EQ(eval("uid"), Value("4711"));
    EXPECT_EQ(eval("app.hello('there')"), Value("hi"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], Value("ok"));
    EXPECT_EQ(messages[1], Value("there"));
}

TEST_F(PageScriptTest, ARequestToThePagesOwnHostAnswersAndOthersAreRefused) {
    web->loadRequest(kit::URLRequest("http://www.vantrel.test/floors"));
    ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading(); }));
    eval("var got = '', failed = '';"
         "var r = new XMLHttpRequest(); r.open('GET', '/floors?aid=1');"
         "r.onload = function () { document.body.innerHTML = r.responseText; got = r.status; }; r.send();"
         "var f = new XMLHttpRequest(); f.open('GET', 'http://elsewhere.example/x');"
         "f.onerror = function () { failed = 'refused'; }; f.send();");
    ASSERT_TRUE(driver->waitUntil([&] { return eval("got").integerValue() == 200; }));
    EXPECT_EQ(eval("failed"), Value("refused"));
    EXPECT_EQ(floorRequests, 2);
    auto texts = pageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "3楼 新评论"), texts.end());
}

TEST_F(PageScriptTest, ExternalScriptsOfThePagesOwnHostRunInDocumentOrderAndFailedOnesAreSkipped) {
    int fetched = 0;
    server->addRoute("GET", "/js/b.js", [&](backend::RouteCall&) {
        ++fetched;
        return backend::HttpReply::text("order.push('b:' + typeof later);");
    });
    server->addRoute("GET", "/js/big.js", [&](backend::RouteCall&) {
        ++fetched;
        return backend::HttpReply::text("order.push('big');" + std::string(3 * 1024 * 1024, ' '));
    });
    server->addRoute("GET", "/js/moved.js", [&](backend::RouteCall&) {
        ++fetched;
        backend::HttpReply moved = backend::HttpReply::text("", 302);
        moved.headers.emplace_back("Location", "http://elsewhere.example/c.js");
        return moved;
    });
    open("<p>页</p><script>var order = ['a'];"
         "document.addEventListener('DOMContentLoaded', function () { order.push('loaded'); });</script>"
         "<script src=\"/js/b.js\">order.push('never');</script>"
         "<script src=\"/js/missing.js\"></script>"
         "<script src=\"http://elsewhere.example/c.js\"></script>"
         "<script src=\"/js/big.js\"></script>"
         "<script src=\"/js/moved.js\"></script>"
         "<script type=\"text/template\" src=\"/js/b.js\"></script>"
         "<script>var later = 1; order.push('d');</script>");
    ASSERT_TRUE(driver->waitUntil([&] { return eval("order.indexOf('loaded')").integerValue() > 0; }));
    EXPECT_EQ(eval("order.join()"), Value("a,b:undefined,d,loaded"));
    EXPECT_EQ(fetched, 3) << "b.js, big.js and moved.js once each; the template is no script";
    EXPECT_TRUE(logged("skipped the script http://www.vantrel.test/js/missing.js (status 404)"));
    EXPECT_TRUE(logged("refused a request to http://elsewhere.example/c.js"));
    EXPECT_TRUE(logged("skipped the script http://www.vantrel.test/js/big.js (not fetched)"));
    EXPECT_TRUE(logged("skipped the script http://www.vantrel.test/js/moved.js (status 302)"));
}

// Promises and async functions run as a page expects, through the engine's
// job queue: each entry's jobs (a script's, a timer's, a tap's, a reply's,
// the load's, the app's own script's) run once it is done, inside the same
// turn and its limits.  Each case's job leaves its mark in the page's title,
// which the view shows.  A chain of jobs without end is dropped when the
// entry's time is up, with its log line, and the page's next script runs; a
// rejection nobody handles is told as an uncaught error.
TEST_F(PageScriptTest, PromiseJobsRunAfterEachEntryWithinItsLimits) {
    kit::PageScriptLimits limits;
    limits.seconds = 1;
    limits.budgetSeconds = 3600;  // the entry's time, not the page's budget, under test
    limits.memoryGrowth = 256u * 1024 * 1024;
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    server->addRoute("GET", "/js/job.js", [](backend::RouteCall&) {
        return backend::HttpReply::text("Promise.resolve().then(function () { document.title = 'fetched job'; });");
    });
    std::vector<std::string> errors;
    web->scriptErrorHandler = [&](const std::string& e) { errors.push_back(e); };
    const auto script = [](const std::string& code) { return "<script>" + code + "</script>"; };
    const std::string next = script("document.title += ', next ran';");
    const char* dropped = "dropped its promise jobs, they ran past its time limit";
    struct Case {
        const char* what;
        std::string body;
        std::function<void()> act;
        const char* title;
        const char* logged = nullptr;
    };
    const std::vector<Case> cases = {
        {"then", script("Promise.resolve(1).then(function () { document.title = 'then ran'; });"), {}, "then ran"},
        {"chained thens after the script",
         script("var order = []; Promise.resolve(1).then(function (v) { order.push('a' + v); return v + 1; })"
                ".then(function (v) { order.push('b' + v); document.title = order.join(); }); order.push('sync');"),
         {}, "sync,a1,b2"},
        {"await", script("async function f() { var v = await 2; var w = await Promise.resolve(v + 1); document.title = 'awaited ' + w; }"
                         " f(); document.title = 'before';"),
         {}, "awaited 3"},
        {"a rejection caught by await",
         script("async function g() { try { await Promise.reject(new Error('no')); } catch (e) { return 'caught ' + e.message; } }"
                " g().then(function (v) { document.title = v; });"),
         {}, "caught no"},
        {"a rejection caught later in the same jobs",
         script("var p = Promise.reject(new Error('late')); Promise.resolve().then(function () {"
                " p.catch(function (e) { document.title = 'handled ' + e.message; }); });"),
         {}, "handled late"},
        {"a rejection nobody handles",
         script("document.title = 'rejected'; Promise.reject(new Error('unheard'));") + next, {}, "rejected, next ran",
         "uncaught (in promise) Error: unheard"},
        {"an async function that throws", script("(async function () { await null; null.x; })(); document.title = 'threw';") + next,
         {}, "threw, next ran", "uncaught (in promise) TypeError"},
        {"a timer", script("setTimeout(function () { Promise.resolve().then(function () { document.title = 'timer job'; }); }, 10);"),
         [this] { driver->advance(0.02); }, "timer job"},
        {"a tap", "<button onclick=\"Promise.resolve().then(function () { document.title = 'tap job'; })\">按钮</button>",
         [this] { EXPECT_TRUE(driver->tapLink("按钮")); }, "tap job"},
        {"the load", script("document.addEventListener('DOMContentLoaded', async function () { await null; document.title = 'load job'; });"),
         {}, "load job"},
        {"a reply",
         script("var r = new XMLHttpRequest(); r.open('GET', '/floors'); r.onload = function () {"
                " Promise.resolve(r.status).then(function (s) { document.title = 'reply job ' + s; }); }; r.send();"),
         [this] { driver->waitUntil([this] { return web->title() == "reply job 200"; }); }, "reply job 200"},
        {"a fetched script", "<script src=\"/js/job.js\"></script>",
         [this] { driver->waitUntil([this] { return web->title() == "fetched job"; }); }, "fetched job"},
        {"the app's script", {},
         [this] { eval("Promise.resolve('app job').then(function (v) { document.title = v; }); 0"); }, "app job"},
        {"a chain without end", script("document.title = 'chain'; (function again() { return Promise.resolve().then(again); })();") + next,
         {}, "chain, next ran", dropped},
        {"a job without end", script("document.title = 'loop'; Promise.resolve().then(function () { for (;;) {} });") + next, {},
         "loop, next ran", dropped},
        {"microtasks among the promise jobs",
         script("var seen = []; queueMicrotask(function () { seen.push('micro'); }); Promise.resolve().then(function () {"
                " seen.push('then'); queueMicrotask(function () { document.title = seen.join() + ',last'; }); }); seen.push('sync');"),
         {}, "sync,micro,then,last"},
        {"a microtask chain without end",
         script("document.title = 'micro'; (function again() { queueMicrotask(again); })();") + next, {}, "micro, next ran", dropped},
        {"a module imported", script("import('/js/job.js').then(null, function (e) { document.title = 'import ' + e.name; });"), {},
         "import Error"},
        // The engine's other ways that wait for a hook of the app are not in a page's world.
        {"what is left out",
         script("document.title = [typeof FinalizationRegistry, typeof WeakRef, typeof Atomics, typeof SharedArrayBuffer].join();"),
         {}, "undefined,undefined,undefined,undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kit::log::clearCaptured();
        errors.clear();
        web->loadHTMLString("<html><head><title>试验页</title></head><body><p>还在</p>" + c.body + "</body></html>", kOwnPage);
        driver->settle();
        if (c.act) c.act();
        EXPECT_EQ(web->title(), c.title) << allLogged();
        EXPECT_FALSE(logged("scripts stopped")) << allLogged();
        if (c.logged) {
            EXPECT_TRUE(logged(c.logged)) << allLogged();
        } else {
            EXPECT_FALSE(logged("uncaught")) << allLogged();
            EXPECT_FALSE(logged(dropped)) << allLogged();
        }
        EXPECT_EQ(!errors.empty(), c.logged != nullptr && std::string(c.logged).find("uncaught") == 0);
        EXPECT_EQ(eval("1 + 1").integerValue(), 2) << "the page goes on";
    }
}

// The jobs still queued when an entry's time runs out are dropped with it:
// chains without end do not go on in the page's next entry.
TEST_F(PageScriptTest, JobsLeftWhenAnEntrysTimeRunsOutAreDropped) {
    kit::PageScriptLimits limits;
    limits.seconds = 0.5;
    limits.budgetSeconds = 3600;  // the entry's time, not the page's budget, under test
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    kit::log::clearCaptured();
    // Four chains, so that jobs are queued whichever one the time stops.
    open("<script>var links = 0; for (var i = 0; i < 4; i++) (function again() { links++; Promise.resolve().then(again); })();"
         "</script>");
    const char* dropped = "dropped its promise jobs, they ran past its time limit";
    ASSERT_TRUE(logged(dropped)) << allLogged();
    const auto links = eval("links").integerValue();
    EXPECT_GT(links, 1);
    EXPECT_EQ(eval("links").integerValue(), links) << "the chain ran on after the app's script";
    const auto lines = kit::log::captured();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(dropped) != std::string::npos; }), 1);
    EXPECT_FALSE(logged("scripts stopped")) << allLogged();
}

// Scripts that throw, loop, recurse or allocate without end: the page stops
// or the call is ignored, with a log line, and the app goes on.
TEST_F(PageScriptTest, BadScriptsStopOrAreIgnoredAndTheAppGoesOn) {
    std::vector<std::string> errors;
    web->scriptErrorHandler = [&](const std::string& e) { errors.push_back(e); };
    open("<p>有内容</p>\n<script>\nvar before = 1;\nnull.x;\n</script><script>function r() { return r(); } r();</script>"
         "<script>window.webkit.messageHandlers.note.postMessage(function () {});"
         "window.webkit.messageHandlers.note.postMessage('x'.repeat(2 * 1024 * 1024));"
         "var after = 2;</script>");
    EXPECT_EQ(eval("before + after").integerValue(), 3);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("TypeError"), std::string::npos);
    EXPECT_NE(errors[0].find("line 4"), std::string::npos);
    EXPECT_NE(errors[1].find("too much recursion"), std::string::npos);
    EXPECT_TRUE(logged("web page http://www.vantrel.test/p.html line 4: TypeError"));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(logged("its body is no value"));
    EXPECT_TRUE(logged("bytes"));

    // Each case sets the limit it tests and puts the others out of reach, so
    // that on a slow machine too the limit under test comes first.
    kit::PageScriptLimits byTime;
    byTime.seconds = 0.5;
    byTime.budgetSeconds = 3600;
    byTime.memoryGrowth = std::size_t(64) << 30;
    kit::PageScriptLimits byMemory;
    byMemory.seconds = byMemory.budgetSeconds = 3600;
    byMemory.memoryGrowth = 16u * 1024 * 1024;
    struct Case {
        const char* name;
        const char* script;
        const char* why;
        kit::PageScriptLimits limits;
    };
    const Case cases[] = {
        {"loop", "for (;;) {}", "ran past its time limit", byTime},
        {"caught loop", "for (;;) { try { for (;;) {} } catch (e) {} }", "ran past its time limit", byTime},
        {"lists", "var a = []; for (;;) a.push(Array.from({length: 1 << 16}, (x, i) => i + a.length));", "memory limit",
         byMemory},
        {"arrays", "var a = []; for (;;) a.push(new Float64Array(1 << 18).fill(1));", "memory limit", byMemory},
    };
    for (const auto& c : cases) {
        kit::log::clearCaptured();
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(c.limits));
        open(std::string("<p>还在</p><script>var first = 1;</script><script>") + c.script +
             "</script><script>var next = 1;</script>");
        EXPECT_TRUE(logged(c.why)) << c.name << "\n" << allLogged();
        auto texts = pageTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "还在"), texts.end()) << c.name << ": shows what it has";
        std::string error;
        EXPECT_TRUE(eval("first", &error).isNull()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // The app goes on: the next page runs.
        open("<script>var fine = 5;</script>");
        EXPECT_EQ(eval("fine").integerValue(), 5) << c.name;
    }
}

// Many short entries add up: twenty intervals each busy for 400 ms stay
// within the page's script time, however short each entry is.
TEST_F(PageScriptTest, BusyIntervalsAreStoppedByThePagesScriptTime) {
    open("<p>忙页</p><script>function busy() { var t = Date.now(); while (Date.now() - t < 400) {}"
         " window.webkit.messageHandlers.note.postMessage(1); }"
         "for (var i = 0; i < 20; ++i) setInterval(busy, 4);</script>");
    driver->advance(0.02);
    // A second of script time, and not much page time to earn more.  How many
    // 400 ms entries fit depends on how much of the wall clock the script's
    // thread was given, so the test asks only that the page was stopped and
    // that nothing of it runs afterwards.
    ASSERT_TRUE(logged("scripts stopped, it used up its script time"));
    const std::size_t before = messages.size();
    driver->advance(5);
    EXPECT_EQ(messages.size(), before) << "its timers ended with it";
    auto texts = pageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "忙页"), texts.end());
    open("<script>var fine = 5;</script>");
    EXPECT_EQ(eval("fine").integerValue(), 5);
}

TEST_F(PageScriptTest, HtmlAScriptWritesIsBoundedLikeALoadedPage) {
    // The bounds under test, not the page's time, refuse the writes.
    kit::PageScriptLimits unhurried;
    unhurried.seconds = unhurried.budgetSeconds = 3600;
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(unhurried));
    open("<p>原有</p><div id=\"box\">盒</div>");
    struct Case {
        const char* html;
        const char* logged;
    };
    const Case cases[] = {
        {"'<p>车友</p>'.repeat(700000)", "refused HTML of more than 8388608 bytes"},
        {"'<p>车</p>'.repeat(150000)", "elements, more than a page may hold"},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) eval(std::string("document.getElementById('box').innerHTML = ") + c.html);
        EXPECT_EQ(eval("document.getElementById('box').innerHTML"), Value("盒")) << c.html;
        EXPECT_GT(eval("document.body.scrollHeight").integerValue(), 0);
        const auto lines = kit::log::captured();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(c.logged) != std::string::npos; }), 1)
            << "logged once for the page";
    }
    auto texts = pageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "原有"), texts.end());
    // Within the bounds a write goes through.
    eval("document.getElementById('box').innerHTML = '<b>x</b>'.repeat(1000)");
    EXPECT_EQ(eval("document.querySelectorAll('#box b').length").integerValue(), 1000);
    open("<p>下一页</p>");
    EXPECT_TRUE(logged("3 refusals of this kind in all: elements"));
}

TEST_F(PageScriptTest, LongStringsArraysAndMessagesAreRefusedBeforeTheyAreBuilt) {
    open("<p>页</p>");
    struct Case {
        const char* script;
        Value answer;  // null: it throws
    };
    const Case cases[] = {
        {"'y'.repeat(1 << 29).indexOf('q')", Value()},
        {"'y'.padEnd(1 << 29, 'z').length", Value()},
        {"new Uint8Array(1e9).fill(1).length", Value()},
        {"new Float64Array({length: 1e8}).length", Value()},
        {"new ArrayBuffer(2 ** 31).byteLength", Value()},
        {"Uint8Array.from({length: 1e9}).length", Value()},
        // What the page says of its values is read once, as the engine reads it.
        {"new ArrayBuffer({ valueOf: function () { return 2 ** 30; } }).byteLength", Value()},
        {"new Uint8Array('100000000').length", Value()},
        {"var k = 0; new Uint8Array({ get length() { return k++ ? 1e8 : 1; } }).length", Value(1)},
        {"'y'.repeat(1000).length", Value(1000)},
        {"'ab'.padStart(5, 'x')", Value("xxxab")},
        {"new Uint8Array(new ArrayBuffer(8)).length", Value(8)},
        {"new Uint8Array([1, 2, 3]) instanceof Uint8Array", Value(true)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(eval(c.script, &error), c.answer) << c.script;
        EXPECT_EQ(error.empty(), !c.answer.isNull()) << c.script;
    }
    eval("var big = 'x'.repeat(8 << 20); window.webkit.messageHandlers.note.postMessage(big);"
         "window.webkit.messageHandlers.note.postMessage({list: [big]});"
         "window.webkit.messageHandlers.note.postMessage('small');");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Value("small"));
    EXPECT_TRUE(logged("refused the message \"note\" of more than 1048576 bytes"));
}

// A native runs to its end once started, out of the watchdog's reach: what
// it would take or make is counted first, and a call past the bound is
// refused with its log line before it starts, however its text was built.
TEST_F(PageScriptTest, OneNativeCallIsRefusedBeforeItStartsWhenItWouldPassItsBound) {
    // Room for the strings the cases build; the bounds under test come first.
    kit::PageScriptLimits roomy;
    roomy.memoryGrowth = 512u * 1024 * 1024;
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(roomy));
    struct Case {
        const char* script;
        const char* logged;
    };
    const Case cases[] = {
        {"JSON.parse('['.repeat(8e6) + ']'.repeat(8e6))", "refused JSON.parse of 16000000 code units"},
        {"JSON.parse('[' + '0,'.repeat(8e6) + '0,'.repeat(8e6) + '0]')", "refused JSON.parse of 32000003 code units"},
        {"JSON.parse('['.repeat(1e6) + ']'.repeat(1e6))", "refused JSON.parse of a text nested deeper than 1000"},
        {"'x'.repeat(16e6).split('')", "refused split of 16000000 code units"},
        {"'\\u00e4'.repeat(16e6).normalize('NFD')", "refused normalize of 64000000 code units"},
        {"encodeURIComponent('\\u4e2d'.repeat(16e6))", "refused encodeURIComponent of 144000000 code units"},
        {"var s = 'x'; for (var i = 0; i < 24; ++i) s = s + s; s.replace(/x/g, 'yy')", "refused replace of 50331650 code units"},
        {"'x'.repeat(1000).replace(/x/g, function () { return 'y'.repeat(8192); })", "refused replace of 4195304 code units"},
        {"'ab'.repeat(2e6).replaceAll('b', '$`')", "refused replaceAll of"},
        // A pattern that says it is global to the engine, not to its own getter.
        {"var re = /x/; Object.defineProperty(re, 'flags', { value: 'g' }); 'x'.repeat(3e6).replace(re, 'yyy')",
         "refused replace of 12000003 code units"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        kit::log::clearCaptured();
        open("<p>还在</p>");
        expectRefused(c.script, c.logged, "RangeError");
        auto texts = pageTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "还在"), texts.end());
        // The next page loads and answers.
        open("<script>var fine = 5;</script>");
        EXPECT_EQ(eval("fine").integerValue(), 5);
    }
    // Within the bounds the natives answer as ever.
    open("<p>页</p>");
    const std::pair<const char*, Value> answers[] = {
        {"JSON.parse('[[1, {\"a\": \"]]]\\\\\\\"[[\"}]]')[0][1].a", Value("]]]\"[[")},
        {"JSON.parse('['.repeat(1000) + ']'.repeat(1000)).length", Value(1)},
        {"JSON.parse('{\"n\": 4}', function (k, v) { return k === 'n' ? v + 1 : v; }).n", Value(5)},
        {"'a,b,c'.split(',').length", Value(3)},
        {"'x'.repeat(1 << 20).split('').length", Value(1 << 20)},
        {"'e\\u0301'.normalize() === '\\u00e9'", Value(true)},
        {"encodeURIComponent('\\u4e2d x')", Value("%E4%B8%AD%20x")},
        {"decodeURIComponent('%E4%B8%AD')", Value("中")},
        {"encodeURI('/a b')", Value("/a%20b")},
        {"'a-b-c'.replace(/-/g, '+')", Value("a+b+c")},
        {"'abc'.replace('b', '[$&]')", Value("a[b]c")},
        {"'aXbX'.replaceAll('X', function (m) { return m.toLowerCase(); })", Value("axbx")},
        {"String.prototype.split.call(12345, '3').length", Value(2)},
    };
    for (const auto& [script, answer] : answers) {
        std::string error;
        EXPECT_EQ(eval(script, &error), answer) << script << " " << error;
    }
}

// How a page hands code to the compilers by one way in.  The code is text
// the test writes into the page or the app's script, or a script
// expression (built) that makes the same text at run time.
struct Door {
    std::string label;
    std::string body;          // the page's body, after a script that sets ran to 0
    std::string script;        // a script the app then runs in the page
    std::string load;          // an address the app then loads in the view
    std::string tap;           // a text the person then taps
    const char* thrown = nullptr;  // what a script holding the call may catch
    bool fails = false;        // the app's script itself ends in an error
};

// split: the same number of code units over a parameter and the body, as
// a function constructor is given them.
std::vector<Door> doorsOf(kit::CodeWay way, const std::string& code, const std::string& built, const std::string& split) {
    using W = kit::CodeWay;
    const auto run = [&](const std::string& label, const std::string& script, const char* thrown) {
        return Door{label, {}, script, {}, {}, thrown, true};
    };
    // A pattern or module made, then ran set: a refused one throws before that.
    const auto pattern = [&](const std::string& label, const std::string& make) {
        return run(label, make + "; ran = 1", "RangeError");
    };
    switch (way) {
    case W::Eval:
        return {run("eval", "eval(" + built + ")", "EvalError"), run("indirect eval", "(0, eval)(" + built + ")", "EvalError"),
                run("window.eval", "window.eval(" + built + ")", "EvalError")};
    case W::Function:
        return {run("call", "Function(" + built + ")()", "RangeError"),
                run("new", "new Function(" + built + ")()", "RangeError"),
                run("a function's constructor", "(function () {}).constructor(" + built + ")()", "RangeError"),
                run("Reflect.construct", "Reflect.construct(Function, [" + built + "])()", "RangeError"),
                run("call, split", "Function(" + split + ")()", "RangeError"),
                run("new, split", "new Function(" + split + ")()", "RangeError")};
    case W::GeneratorFunction:
        return {run("call", "Object.getPrototypeOf(function* () {}).constructor(" + built + ")().next()", "RangeError"),
                run("call, split", "Object.getPrototypeOf(function* () {}).constructor(" + split + ")().next()", "RangeError")};
    case W::AsyncFunction:
        return {run("new", "new (Object.getPrototypeOf(async function () {}).constructor)(" + built + ")()", "RangeError"),
                run("new, split", "new (Object.getPrototypeOf(async function () {}).constructor)(" + split + ")()", "RangeError")};
    case W::AsyncGeneratorFunction:
        return {run("call", "Object.getPrototypeOf(async function* () {}).constructor(" + built + ")().next()", "RangeError"),
                run("call, split", "Object.getPrototypeOf(async function* () {}).constructor(" + split + ")().next()", "RangeError")};
    case W::Timeout:
        return {run("setTimeout", "setTimeout(" + built + ", 0)", "RangeError")};
    case W::Interval:
        return {run("setInterval", "setInterval(" + built + ", 10)", "RangeError")};
    case W::Address:
        return {Door{"the app's load", {}, {}, "javascript:" + code, {}, nullptr, false},
                Door{"a script's navigation", {}, "location.href = 'javascript:' + " + built, {}, {}, nullptr, false},
                Door{"the person's tap on a link", "<p><a href=\"javascript:" + code + "\">动手</a></p>", {}, {}, "动手", nullptr,
                     false}};
    case W::InlineScript:
        return {Door{"inline", "<script>" + code + "</script>", {}, {}, {}, nullptr, false}};
    case W::FetchedScript:
        return {Door{"fetched", "<script src=\"/js/code.js\"></script>", {}, {}, {}, nullptr, false}};
    case W::Attribute:
        return {Door{"the person's tap", "<button id=\"b\" onclick=\"" + code + "\">动手</button>", {}, {}, "动手", nullptr, false},
                Door{"click()", "<button id=\"b\" onclick=\"" + code + "\">动手</button>", "document.getElementById('b').click()",
                     {}, {}, "RangeError", true}};
    case W::AppScript:
        return {Door{"the app's script", {}, code, {}, {}, nullptr, true}};
    case W::Pattern:
        return {pattern("new", "new RegExp(" + built + ")"), pattern("call", "RegExp(" + built + ", 'g')"),
                pattern("Reflect.construct", "Reflect.construct(RegExp, [" + built + "])"),
                pattern("a literal's constructor", "/x/.constructor(" + built + ")"),
                pattern("a subclass", "new (class extends RegExp {})(" + built + ")"),
                pattern("an object's text", "var b = " + built + "; new RegExp({ toString: function () { return b; } })"),
                pattern("an object like a pattern", "new RegExp({ [Symbol.match]: true, source: " + built + " })")};
    case W::PatternCompile:
        return {pattern("compile", "/x/.compile(" + built + ")")};
    case W::Match:
        return {pattern("a string", "'x'.match(" + built + ")"),
                pattern("an object's text", "var b = " + built + "; 'x'.match({ toString: function () { return b; } })")};
    case W::MatchAll:
        return {pattern("matchAll", "'x'.matchAll(" + built + ").next()")};
    case W::Search:
        return {pattern("search", "'x'.search(" + built + ")")};
    case W::WebAssembly: {
        // A module's bytes, as many as the code has units: an empty module when that is short.
        const std::string bytes = "var m = new Uint8Array(Math.max(8, " + built + ".length)); m.set([0, 97, 115, 109, 1, 0, 0, 0]); ";
        // The page's own names tell the guard nothing: a lying length, a replaced isView or hasInstance.
        const std::string lying = "Object.defineProperty(m, 'byteLength', { value: 0 }); ";
        const std::string isView = "ArrayBuffer.isView = function () { return false; }; ";
        const std::string hasInstance = "Object.defineProperty(ArrayBuffer, Symbol.hasInstance, { value: function () { return false; }, configurable: true }); ";
        return {pattern("Module", bytes + "new WebAssembly.Module(m)"), pattern("validate", bytes + "WebAssembly.validate(m)"),
                pattern("Module, a lying byteLength", bytes + lying + "new WebAssembly.Module(m)"),
                pattern("validate, a lying byteLength", bytes + lying + "WebAssembly.validate(m)"),
                pattern("Module, isView replaced", bytes + isView + "new WebAssembly.Module(m)"),
                pattern("validate, isView replaced", bytes + isView + "WebAssembly.validate(m)"),
                pattern("Module of a buffer, hasInstance replaced", bytes + hasInstance + "new WebAssembly.Module(m.buffer)"),
                pattern("validate of a buffer, hasInstance replaced", bytes + hasInstance + "WebAssembly.validate(m.buffer)")};
    }
    }
    return {};
}

// Code past the bound, by every way code reaches the compilers: refused
// before the compiler starts, with its log line, a script that held the
// call can catch it, none of the code runs and the page goes on.  The same
// door with short code reaches the compiler and runs it.
TEST_F(PageScriptTest, CodeHandedToTheCompilerIsRefusedBeforeItStartsWhenPastItsBound) {
    kit::PageScriptLimits roomy;
    roomy.memoryGrowth = 512u * 1024 * 1024;
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(roomy));
    std::string served;
    server->addRoute("GET", "/js/code.js", [&](backend::RouteCall&) { return backend::HttpReply::text(served); });
    const auto repeated = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "ran=1;";
        return text;
    };
    // 1,200,000 code units past the bound, and 6 within it.
    for (const int count : {200000, 1}) {
        const bool past = count > 1;
        const std::string code = repeated(count);
        const std::string built = "'ran=1;'.repeat(" + std::to_string(count) + ")";
        const std::string split = "'a'.repeat(" + std::to_string(count * 3) + "), 'ran=1;'.repeat(" + std::to_string(std::max(1, count / 2)) + ")";
        served = code;
        for (const kit::CodeWayName& way : kit::codeWays()) {
            for (const Door& door : doorsOf(way.way, code, built, split)) {
                SCOPED_TRACE(std::string(way.name) + ", " + door.label + (past ? ", past the bound" : ", within it"));
                kit::log::clearCaptured();
                open("<p>还在</p><script>var ran = 0;</script>" + door.body + "<script>var after = 1;</script>");
                ASSERT_TRUE(driver->waitUntil([&] { return webtest::evaluated(*web, "typeof after") == "number"; }));
                std::string error;
                if (!door.script.empty()) eval(door.script, &error);
                if (!door.load.empty()) web->loadRequest(kit::URLRequest(door.load));
                if (!door.tap.empty()) {
                    EXPECT_TRUE(driver->tapLink(door.tap));
                }
                driver->advance(0.5);
                const std::string line = "refused " + std::string(way.name) + " " + std::string(way.what) + " of 1200000 " +
                                         std::string(way.units) + " (the compiler takes at most 1048576 at once)";
                EXPECT_EQ(logged(line), past) << allLogged();
                EXPECT_EQ(door.fails && past, !error.empty()) << error;
                EXPECT_EQ(eval("ran").integerValue(), past ? 0 : 1) << "the code ran only within the bound";
                if (past && door.thrown) {
                    EXPECT_EQ(eval("(function () { try { " + door.script + "; return 'went'; } catch (e) { return e.name; } })()"),
                              Value(door.thrown));
                }
                auto texts = pageTexts();
                EXPECT_NE(std::find(texts.begin(), texts.end(), "还在"), texts.end());
                EXPECT_EQ(eval("after + 1").integerValue(), 2) << "the page goes on";
                EXPECT_EQ(web->url(), kOwnPage);
            }
        }
    }
    // A pattern copied from an object that is no pattern is refused whatever its length.
    open("<p>页</p>");
    EXPECT_EQ(eval("(function () { try { RegExp.prototype[Symbol.split].call({ constructor: undefined, flags: '',"
                   " toString: function () { return 'x'; } }, 'x'); return 'went'; } catch (e) { return e.name; } })()"),
              Value("TypeError"));
    // Within the bound the compilers answer as ever.
    open("<p>页</p><script>var ran = 0;</script>");
    const std::pair<const char*, Value> answers[] = {
        {"eval(' '.repeat(1048575) + '5')", Value(5)},
        {"(0, eval)('var declared = 3'); declared", Value(3)},
        {"new Function('a', 'b', 'return a * b')(6, 7)", Value(42)},
        {"Function('return 1')() + (function () {}).constructor('return 2')()", Value(3)},
        {"(function () {}) instanceof Function && (function () {}).constructor === Function", Value(true)},
        {"Object.getPrototypeOf(async function () {}).constructor('return 8')() instanceof Promise", Value(true)},
        {"Object.getPrototypeOf(function* () {}).constructor('yield 4')().next().value", Value(4)},
        {"new RegExp('x'.repeat(1048576)).source.length", Value(1048576)},
        {"var re = /a(b)/g; RegExp(re) === re && new RegExp(re) !== re && /x/ instanceof RegExp && /x/.constructor === RegExp",
         Value(true)},
        {"new RegExp(/a/g, 'i').flags + new RegExp('b', 'y').flags + RegExp('c').source", Value("iyc")},
        {"/(\\d+)/.exec('ab12'); RegExp.$1", Value("12")},
        {"class Words extends RegExp {} new Words('\\\\w+').exec('hi there')[0]", Value("hi")},
        {"var re = /x/; re.compile('y+', 'g'); re.source + re.flags", Value("y+g")},
        {"'a1b22'.match(/\\d+/g).join() + 'a1'.match('\\\\d')[0] + 'abc'.search('c')", Value("1,2212")},
        {"Array.from('a1b22'.matchAll(/\\d+/g), function (m) { return m[0]; }).join() + Array.from('x1'.matchAll('\\\\d')).length",
         Value("1,221")},
        {"'a,b;c'.split(/[,;]/).length + 'abc'.replace(/b/, 'x').length", Value(6)},
        {"'x'.match({ [Symbol.match]: function (s) { return 'own ' + s; } })", Value("own x")},
        {"WebAssembly.validate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]))", Value(true)},
        // The engine offers a page no way to compile a module but these two: its promise
        // ways end before they start (the app runs no promise jobs for them).
        {"['compile', 'instantiate', 'compileStreaming', 'instantiateStreaming'].filter(function (name) {"
         " try { WebAssembly[name](new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])); } catch (e) {"
         " return !/not supported/.test(e.message); } return true; }).join()",
         Value("")},
        {"setTimeout('ran = 7', 0) > 0", Value(true)},
    };
    for (const auto& [script, answer] : answers) {
        std::string error;
        EXPECT_EQ(eval(script, &error), answer) << script << " " << error;
    }
    driver->advance(0.1);
    EXPECT_EQ(eval("ran").integerValue(), 7) << "a timer's text runs";
}

// A page that loads itself again and again (as it loads, from a timer, with
// a new fragment each time) gets five
// such loads in five seconds; the next is refused with its log line, and
// however far the clock goes on the loads stop there.  One that loads
// itself every 1.1 seconds, five loads in 5.5, goes on.  A tap by the
// person still loads, and the app's own loads.
TEST_F(PageScriptTest, APageThatLoadsItselfIsRefusedPastAFewLoads) {
    struct Case {
        const char* script;
        double every;  // the clock's step between the page's loads
        bool refused;
    };
    const Case cases[] = {
        {"location.reload();", 0, true},
        {"location.href = location.href;", 0, true},
        {"setTimeout(function () { location.reload(); }, 0);", 0, true},
        {"location.replace('?' + Math.random());", 0, true},
        {"setTimeout(function () { location.reload(); }, 900);", 0.9, true},
        {"setTimeout(function () { location.reload(); }, 1100);", 1.1, false},
    };
    const std::string page = "http://www.vantrel.test/again/page";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        kit::log::clearCaptured();
        dialogs->starts.clear();
        againScript = c.script;
        againLoads = 0;
        web->loadRequest(kit::URLRequest(page));
        // Loads a timer starts come as the clock reaches it.
        for (int i = 0; c.every > 0 && i < 20 && !logged("refused a load of " + page); ++i) {
            ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading(); }));
            const int loads = againLoads;
            driver->advance(c.every);
            driver->waitUntil([&] { return againLoads > loads || logged("refused a load of " + page); });
        }
        if (!c.refused) {
            EXPECT_FALSE(logged("refused a load")) << allLogged();
            EXPECT_EQ(againLoads, 21) << "the app's load and one every step";
            driver->waitUntil([&] { return !web->isLoading(); });
            continue;
        }
        ASSERT_TRUE(driver->waitUntil([&] { return logged("refused a load of " + page); })) << againLoads;
        EXPECT_TRUE(logged("(its scripts started 5 loads within 5 seconds)")) << allLogged();
        EXPECT_EQ(againLoads, 6) << "the app's load and five of the page's";
        for (int i = 0; i < 20; ++i) {
            driver->advance(0.5);
            driver->waitUntil([&] { return !web->isLoading(); });
        }
        EXPECT_EQ(againLoads, 6) << "none after the refusal";
        if (c.every > 0) continue;  // the person's loads are the same for every page
        // The person's tap on a button whose handler goes on loads, and the page it loads gets its few.
        ASSERT_TRUE(driver->tapLink("再来"));
        ASSERT_TRUE(driver->waitUntil([&] { return againLoads == 12 && !web->isLoading(); })) << againLoads;
        EXPECT_NE(std::find(dialogs->starts.begin(), dialogs->starts.end(), "http://www.vantrel.test/again/tapped"),
                  dialogs->starts.end());
        // A link the person taps loads too.
        ASSERT_TRUE(driver->tapLink("别处"));
        EXPECT_EQ(dialogs->starts.back(), "http://www.vantrel.test/elsewhere.html");
        EXPECT_EQ(web->url(), "http://www.vantrel.test/elsewhere.html");
        driver->waitUntil([&] { return !web->isLoading(); });
    }
}

// A "javascript:" address a script navigates to counts as a load: a chain
// of them, each navigating to the next, is refused as a page loading
// itself is, and the page goes on.
TEST_F(PageScriptTest, AChainOfJavaScriptAddressesIsRefusedPastAFewLoads) {
    open("<p>还在</p><script>var hops = 0; function go() { hops++; location.href = 'javascript:go()'; } go();</script>");
    ASSERT_TRUE(driver->waitUntil([&] { return logged("refused a load of javascript:go()"); })) << allLogged();
    EXPECT_TRUE(logged("(its scripts started 5 loads within 5 seconds)")) << allLogged();
    driver->advance(10);
    EXPECT_EQ(eval("hops").integerValue(), 6) << "the page's own call and five addresses";
    EXPECT_EQ(eval("1 + 1").integerValue(), 2);
    EXPECT_EQ(web->url(), kOwnPage);
}

// The script time a page has left goes on in the page its script loads: a
// page that loads itself over and over spends one budget, not a fresh one
// with each load, and is stopped when that is spent.  The app's next load
// starts afresh.
TEST_F(PageScriptTest, ThePagesItsScriptsLoadShareItsBudget) {
    kit::PageScriptLimits limits;
    limits.memoryGrowth = 64u * 1024 * 1024;
    // Half a second, with nothing earned back: far more than one load takes,
    // so that only what the loads spend together can use it up.
    limits.seconds = limits.budgetSeconds = 0.5;
    limits.budgetShare = 0;
    limits.maxScriptLoads = 100000;  // the budget, not the count of loads, under test
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    againScript = "for (var i = 0; i < 1e6; ++i) {} location.reload();";
    web->loadRequest(kit::URLRequest("http://www.vantrel.test/again/page"));
    ASSERT_TRUE(driver->waitUntil([&] { return logged("scripts stopped, it used up its script time"); })) << againLoads;
    const int loads = againLoads;
    driver->advance(1);
    driver->waitUntil([&] { return !web->isLoading(); });
    EXPECT_EQ(againLoads, loads) << "the stopped page loads nothing more";
    open("<script>var fine = 5;</script>");
    EXPECT_EQ(eval("fine").integerValue(), 5);
}

// Pages on screen together share one budget over the app's thread: the more
// of them, the less each may spend, so that together they spend what one
// page alone may.  Each page loops for ever; alone it runs into the limit
// of one entry, together each runs out of its part of the budget first.
TEST_F(PageScriptTest, PagesOnScreenTogetherShareOneBudget) {
    struct Case {
        int pages;
        const char* why;
    };
    const Case cases[] = {
        {1, "scripts stopped, it ran past its time limit"},
        {4, "scripts stopped, it used up its script time"},
        {8, "scripts stopped, it used up its script time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        kit::PageScriptLimits limits;
        limits.memoryGrowth = 64u * 1024 * 1024;
        limits.seconds = 0.5;
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
        kit::log::clearCaptured();
        std::vector<std::shared_ptr<WebView>> pages;
        for (int i = 0; i < c.pages; ++i) {
            pages.push_back(std::make_shared<WebView>(kit::Rect{0, 60.0 * i, 375, 60}));
            root->view()->addSubview(pages.back());
            pages.back()->loadHTMLString("<html><body><p>页" + std::to_string(i) +
                                             "</p><script>setTimeout(function () { for (;;) {} }, 10);</script></body></html>",
                                         kOwnPage);
        }
        driver->settle();
        driver->advance(0.02);
        const auto lines = kit::log::captured();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find("scripts stopped") != std::string::npos; }),
                  c.pages);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(c.why) != std::string::npos; }),
                  c.pages);
        for (auto& page : pages) page->removeFromSuperview();
        pages.clear();
        // The next page loads and answers.
        open("<script>var fine = 5;</script>");
        EXPECT_EQ(eval("fine").integerValue(), 5);
    }
}

// A page not on screen (its view in no window, or hidden) has its timers
// fire at most once a second: a repeating one skips the ticks in between, a
// single one is put off; back on screen they keep their own pace again.
TEST_F(PageScriptTest, APageNotOnScreenHasItsTimersFireOnceASecond) {
    const std::string page =
        "<p>页</p><script>var ticks = 0, once = 0; setInterval(function () { ticks++; }, 10);"
        "setTimeout(function () { once++; }, 20); setTimeout(function () { once++; }, 30);</script>";
    open(page);
    driver->advance(2);
    EXPECT_GE(eval("ticks").integerValue(), 150) << "on screen";
    EXPECT_EQ(eval("once").integerValue(), 2);
    for (const char* away : {"hidden", "out of the window"}) {
        SCOPED_TRACE(away);
        open(page);
        if (std::string(away) == "hidden") {
            web->hidden = true;
        } else {
            web->removeFromSuperview();
        }
        driver->advance(0.5);
        EXPECT_LE(eval("ticks").integerValue() + eval("once").integerValue(), 1);
        driver->advance(2);
        EXPECT_LE(eval("ticks").integerValue(), 3);
        EXPECT_EQ(eval("once").integerValue(), 2) << "put off, not dropped";
        web->hidden = false;
        root->view()->addSubview(web);
        const auto before = eval("ticks").integerValue();
        driver->advance(1);
        EXPECT_GE(eval("ticks").integerValue() - before, 75) << "back on screen";
    }
}

TEST_F(PageScriptTest, RequestsInFlightAreCappedAndEndWithThePage) {
    web->loadRequest(kit::URLRequest("http://www.vantrel.test/floors"));
    ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading(); }));
    const std::string requests =
        "for (var i = 0; i < 3000; ++i) { var r = new XMLHttpRequest(); r.open('GET', '/floors?n=' + i);"
        " r.onload = r.onerror = function () { window.webkit.messageHandlers.note.postMessage(1); }; r.send(); }";
    // The page leaves: what it asked for ends with it.
    webtest::evaluated(*web, requests);
    EXPECT_EQ(kit::HttpClient::inFlight(), 6u);
    EXPECT_TRUE(logged("refused a request, with 106 under way"));
    web->loadHTMLString("<p>别处</p>", kOwnPage);
    driver->settle();
    EXPECT_EQ(kit::HttpClient::inFlight(), 0u);
    EXPECT_TRUE(logged("2894 refusals of this kind in all: request"));
    // The page is stopped: the same.
    web->loadRequest(kit::URLRequest("http://www.vantrel.test/floors"));
    ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading(); }));
    webtest::evaluated(*web, requests + "for (;;) {}");
    EXPECT_EQ(kit::HttpClient::inFlight(), 0u);
    driver->settle();
    EXPECT_TRUE(messages.empty()) << "no callback of either page ran";
    EXPECT_LE(floorRequests, 2 + 12);
}

TEST_F(PageScriptTest, NavigationsAskedForInOneTurnMakeOne) {
    open("<p>页</p>");
    dialogs->starts.clear();
    eval("for (var i = 0; i < 10000; ++i) location.href = '/t/fine?' + i;");
    driver->settle();
    EXPECT_EQ(dialogs->starts, std::vector<std::string>{"http://www.vantrel.test/t/fine?9999"});
}

}  // namespace pagescript_test
