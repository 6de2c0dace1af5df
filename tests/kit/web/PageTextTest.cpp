// What a page hands the app is taken as the page wrote it: text with NUL
// reaches every native whole (a key with NUL is a key of its own, an
// address with NUL in its host is no address), a request carries only the
// headers a browser would send, and the history moves only within the
// page's origin and user, whatever the page did to its own URL class.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/PageScript.h"
#include "kit/web/ScriptEngine.h"
#include "tests/kit/web/AppScript.h"
#include "tests/support/FoundationFixture.h"

namespace pagetext_test {

using namespace std::string_literals;
using kit::Value;
using kit::WebView;

constexpr const char* kSite = "http://www.vantrel.test";

// What the app's side of a page heard: its dialogs, messages and calls.
struct Heard : kit::WebViewDelegate {
    std::vector<std::string> said;
    void runScriptAlert(WebView&, const std::string& message) override { said.push_back("alert " + message); }
    bool runScriptConfirm(WebView&, const std::string& message) override {
        said.push_back("confirm " + message);
        return true;
    }
    std::optional<std::string> runScriptPrompt(WebView&, const std::string& prompt, const std::string& text) override {
        said.push_back("prompt " + prompt + "|" + text);
        return std::nullopt;
    }
    std::string last() const { return said.empty() ? "" : said.back(); }
    // The addresses the app was asked to let the view load.
    std::vector<std::string> starts;
    bool shouldStartLoad(WebView&, const kit::URLRequest& request, kit::WebNavigationType) override {
        starts.push_back(request.url);
        return true;
    }
};

// A request as the stand-in received it.
struct Arrived {
    std::string method, body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string header(const std::string& name) const {
        for (const auto& [k, v] : headers) {
            if (kit::text::toLower(k) == kit::text::toLower(name)) return v;
        }
        return "(none)";
    }
    std::size_t count(const std::string& name) const {
        return std::size_t(std::count_if(headers.begin(), headers.end(),
                                         [&](auto& h) { return kit::text::toLower(h.first) == kit::text::toLower(name); }));
    }
};

class PageTextTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(), backend::BackendServer::defaultFixturesDir());
        server->addRoute("GET", "/page/*", [this](backend::RouteCall& call) {
            {
                std::lock_guard<std::mutex> hold(arrivedLock);
                pagesAsked.push_back(call.http.path);
            }
            auto reply = backend::HttpReply::text(
                "<html><head><title>字</title></head><body><p id=\"a\" title=\"t\">甲</p><div id=\"q\"></div>"
                "<div style=\"height:2000px\"></div></body></html>");
            reply.contentType = "text/html; charset=utf-8";
            return reply;
        });
        server->addRoute("POST", "/echo", [this](backend::RouteCall& call) {
            std::lock_guard<std::mutex> hold(arrivedLock);
            arrived.push_back({call.http.method, call.http.body, call.http.headers});
            return backend::HttpReply::text("ok");
        });
        ASSERT_TRUE(server->start());
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
        WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
        kit::PageScriptLimits limits;
        // Room for a slow, shared machine running sanitized code.
        limits.seconds = 1;
        limits.budgetSeconds = 3600;
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
        web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        web->setDelegate(heard);
        web->addScriptMessageHandler("note", [this](const Value& body) { notes.push_back(body); });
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

    void load(const std::string& path) {
        web->loadRequest(kit::URLRequest(std::string(kSite) + path));
        ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading() && web->document(); }));
        web->setScriptObject("echo", {{"say", [this](const kit::Array& args) {
                                          called = args.empty() ? "" : args[0].stringValue();
                                          return Value("ok");
                                      }}});
    }
    // The app's script in the page: its value as text, or "error: " and why.
    std::string run(const std::string& script) {
        webtest::AppScript answer(*web, script);
        driver->waitUntil([&] { return answer.heard(); });
        driver->settle();
        if (!answer.heard()) return "(not heard)";
        if (!answer.error().empty()) return "error: " + answer.error();
        return answer.value().isString() ? answer.value().stringValue() : "(not text)";
    }
    // The requests that reached /echo, once n of them have.
    std::vector<Arrived> arrivedOnce(std::size_t n) {
        driver->waitUntil([&] {
            std::lock_guard<std::mutex> hold(arrivedLock);
            return arrived.size() >= n;
        });
        std::lock_guard<std::mutex> hold(arrivedLock);
        return std::exchange(arrived, {});
    }
    static std::string logged(const std::string& part) {
        for (const auto& l : kit::log::captured()) {
            if (l.find(part) != std::string::npos) return l;
        }
        return "(not logged)";
    }

    std::unique_ptr<backend::BackendServer> server;
    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<WebView> web;
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::vector<Value> notes;
    std::string called;
    std::mutex arrivedLock;
    std::vector<Arrived> arrived;
    std::vector<std::string> pagesAsked;  // the paths of the pages asked for, as the server read them
};

// A native and a page's use of it with text holding NUL: what the page's
// script gets back (its value, or "error: " and why), and when the app is
// the one that hears the text, what it heard.
struct Door {
    const char* native;
    std::string script;
    std::string shows;
    std::function<std::string()> heard = {};
    std::string hears = {};
};

// The natives that take no text of the page's: numbers, nodes, nothing, or
// names the page's world itself hands them.
const std::set<std::string> kTakesNoPageText = {
    "root",       "tag",       "attrs",      "parent",       "children",    "text",         "html",
    "frame",      "pageHeight", "scrollTo",  "title",        "href",        "part",         "userAgent",
    "setTimer",   "clearTimer", "methods",   "limit",        "refuseNative", "compiles",    "bufferBytes",
    "typedLength", "tooDeep",  "nodeKind",   "createFragment", "childNodes", "sibling",     "insert",
    "detach",     "clone",     "inTree",     "viewport",     "queueMicrotask", "clock",     "decodeUtf8",
    "storageClear", "storageQuota", "traverse", "historyLength", "piece"};

// Every native of the page's world: each that takes the page's text takes
// all of it, NUL and what follows included, and refuses what a browser
// refuses.  A native added later is held too: it needs its row here.
TEST_F(PageTextTest, EveryNativeTakesThePagesTextWhole) {
    load("/page/text");
    const std::string nul("\0", 1);
    const std::vector<Door> doors = {
        {"byId", "String(document.getElementById('a\\u0000b'))", "null"},
        {"select", "String(document.querySelector('#a\\u0000b'))", "null"},
        {"attr", "String(document.getElementById('a').getAttribute('title\\u0000x'))", "null"},
        {"setAttr", "const p = document.getElementById('a'); p.setAttribute('data-v', 'x\\u0000y'); JSON.stringify(p.getAttribute('data-v'))",
         "\"x\\u0000y\""},
        {"removeAttr", "const p = document.getElementById('a'); p.removeAttribute('title\\u0000x'); p.getAttribute('title')", "t"},
        {"setText", "const q = document.getElementById('q'); q.textContent = 'x\\u0000y'; JSON.stringify(q.textContent)",
         "\"x\\u0000y\""},
        {"setHtml", "const q = document.getElementById('q'); q.innerHTML = '<b>1</b>\\u0000<i>2</i>'; String(q.children.length)", "2"},
        {"setTitle", "document.title = 'x\\u0000y'; JSON.stringify(document.title)", "\"x\\u0000y\"",
         [this] { return web->title(); }, "x" + nul + "y"},
        {"hasHandler", "String('note\\u0000x' in webkit.messageHandlers)", "false"},
        {"post", "webkit.messageHandlers.note.postMessage('x\\u0000y'); ''", "",
         [this] { return notes.empty() ? "(none)" : notes.back().stringValue(); }, "x" + nul + "y"},
        {"alert", "alert('x\\u0000y'); ''", "", [this] { return heard->last(); }, "alert x" + nul + "y"},
        {"confirm", "String(confirm('x\\u0000y'))", "true", [this] { return heard->last(); },
         "confirm x" + nul + "y"},
        {"prompt", "String(prompt('x\\u0000y', 'd\\u0000e'))", "null", [this] { return heard->last(); },
         "prompt x" + nul + "y|d" + nul + "e"},
        {"call", "echo.say('x\\u0000y')", "ok", [this] { return called; }, "x" + nul + "y"},
        {"request", "fetch('/echo', { method: 'POST', body: 'x\\u0000y' }).then(r => r.text())", "ok",
         [this] {
             auto got = arrivedOnce(1);
             return got.empty() ? "(none)" : got.back().body;
         },
         "x" + nul + "y"},
        {"header", "try { new Headers({ 'x-a': 'b\\u0000c' }); 'taken' } catch (e) { e.name }", "TypeError"},
        {"settled", "Promise.reject('x\\u0000y')", "error: the promise was rejected: x" + nul + "y"},
        {"create", "try { document.createElement('b\\u0000'); 'made' } catch (e) { e.name }", "InvalidCharacterError"},
        {"createText", "JSON.stringify(document.createTextNode('x\\u0000y').data)", "\"x\\u0000y\""},
        {"setData", "const t = document.createTextNode('a'); t.data = 'x\\u0000y'; JSON.stringify(t.data)", "\"x\\u0000y\""},
        {"matches", "String(document.getElementById('a').matches('#a\\u0000b'))", "false"},
        {"insertHtml",
         "const q = document.getElementById('q'); q.textContent = ''; q.insertAdjacentHTML('beforeend', '<b>1</b>\\u0000<i>2</i>');"
         "String(q.children.length)",
         "2"},
        {"computed", "getComputedStyle(document.getElementById('a')).getPropertyValue('display\\u0000x')", ""},
        {"parseUrl",
         "const refused = (() => { try { new URL('http://a\\u0000b/'); return 'taken'; } catch (e) { return e.name; } })();"
         "refused + ' ' + new URL('http://a/b\\u0000c').pathname",
         "TypeError /b%00c"},
        {"encodeUtf8", "String(new TextEncoder().encode('x\\u0000y').length)", "3"},
        {"storageSet",
         "localStorage.setItem('token', 'good'); localStorage.setItem('token\\u0000x', 'evil'); localStorage.setItem('v', 'a\\u0000b');"
         "JSON.stringify([localStorage.getItem('token'), localStorage.getItem('token\\u0000x'), localStorage.getItem('v')])",
         "[\"good\",\"evil\",\"a\\u0000b\"]"},
        {"storageGet", "String(localStorage.getItem('token\\u0000y'))", "null"},
        {"storageRemove", "localStorage.removeItem('token\\u0000z'); localStorage.getItem('token')", "good"},
        {"storageKeys", "JSON.stringify(Object.keys(localStorage).sort())", "[\"token\",\"token\\u0000x\",\"v\"]"},
        {"pushHistory", "history.pushState(null, '', '?q=a\\u0000b'); location.search", "?q=a%00b"},
        {"setFragment", "location.hash = 'x\\u0000y'; location.hash", "#x%00y"},
        // Last: the page moves on.
        {"navigate", "location.href = '/page/next\\u0000x'; ''", "",
         [this] {
             driver->waitUntil([&] { return web->url().find("/page/next") != std::string::npos && !web->isLoading(); });
             return web->url();
         },
         std::string(kSite) + "/page/next%00x"},
        {"log", "console.log('x\\u0000y'); ''", "", [] { return logged(" console: x"); },
         "web page " + std::string(kSite) + "/page/next%00x console: x\\x00y"},
    };

    const auto natives = kit::PageScript::nativeNames();
    const std::set<std::string> registered(natives.begin(), natives.end());
    for (const std::string& name : natives) {
        const bool hasRow = std::any_of(doors.begin(), doors.end(), [&](const Door& d) { return d.native == name; });
        EXPECT_TRUE(hasRow || kTakesNoPageText.count(name)) << "the native " << name << " needs its row";
    }
    for (const Door& d : doors) EXPECT_TRUE(registered.count(d.native)) << d.native << " is no native";
    for (const auto& name : kTakesNoPageText) EXPECT_TRUE(registered.count(name)) << name << " is no native";

    for (const Door& d : doors) {
        SCOPED_TRACE(d.native);
        kit::log::clearCaptured();
        // A block of its own: the scripts share the page's global.
        EXPECT_EQ(run("{ " + d.script + " }"), d.shows) << d.script;
        if (d.heard) {
            EXPECT_EQ(d.heard(), d.hears);
        }
    }
}

// A header as a page's script sets it, and what becomes of it: sent as a
// browser sends it (the white space around it dropped), thrown (a name that
// is no token, a value with CR, LF or NUL), or left out because the browser
// sets it itself.
struct HeaderCase {
    std::string name, value;
    enum { Sent, Thrown, Ignored } fate;
    std::string arrives = {};
};

// fetch and XMLHttpRequest alike: what arrives at the stand-in is what a
// browser would have sent, and never a header the page smuggled in.
TEST_F(PageTextTest, RequestsCarryTheHeadersABrowserWouldSend) {
    load("/page/headers");
    std::vector<HeaderCase> cases = {
        {"X-Plain", "a plain value", HeaderCase::Sent, "a plain value"},
        {"X-Spaced", " \t2 \r\n", HeaderCase::Sent, "2"},
        {"X-Split", "1\r\nX-Injected: 1", HeaderCase::Thrown},
        {"X-Line", "1\nX-Injected: 1", HeaderCase::Thrown},
        {"X-Return", "1\rX-Injected: 1", HeaderCase::Thrown},
        {"X-Nul", "1"s + '\0' + "X-Injected: 1", HeaderCase::Thrown},
        {"X-Injected: 1\r\nX-Name", "1", HeaderCase::Thrown},
        {"X Name", "1", HeaderCase::Thrown},
        {"X-Nul"s + '\0' + "X-Injected", "1", HeaderCase::Thrown},
    };
    for (const char* name : {"Accept-Charset", "Accept-Encoding", "Access-Control-Request-Headers",
                             "Access-Control-Request-Method", "Connection", "Content-Length", "Cookie", "Cookie2", "Date",
                             "DNT", "Expect", "Host", "Keep-Alive", "Origin", "Referer", "Set-Cookie", "TE", "Trailer",
                             "Transfer-Encoding", "Upgrade", "Via", "Proxy-Authorization", "Sec-Fetch-Site", "sec-ch-ua"}) {
        const std::string value = std::string(name) == "Content-Length" ? "2" : std::string(name) == "Host" ? "evil.example" : "evil";
        cases.push_back({name, value, HeaderCase::Ignored});
    }
    // The page's script hands each name and value over as JSON, NUL and line breaks written as escapes.
    const auto quoted = [](const std::string& s) { return kit::json::write(Value(s), false).value_or("\"\""); };
    for (const HeaderCase& c : cases) {
        const std::string name = quoted(c.name), value = quoted(c.value);
        const std::string viaFetch = "fetch('/echo', { method: 'POST', body: 'hello', headers: [[" + name + ", " + value +
                                     "], ['X-By', 'fetch']] }).then(r => r.text(), e => e.name)";
        const std::string viaXhr = "new Promise(done => { const x = new XMLHttpRequest(); x.open('POST', '/echo');"
                                   "try { x.setRequestHeader(" + name + ", " + value + "); } catch (e) { return done(e.name); }"
                                   "x.setRequestHeader('X-By', 'xhr'); x.onload = () => done(x.responseText); x.send('hello'); })";
        for (const auto& [way, script, thrown] : {std::tuple{"fetch", viaFetch, "TypeError"}, std::tuple{"xhr", viaXhr, "SyntaxError"}}) {
            SCOPED_TRACE(way + (": " + c.name));
            if (c.fate == HeaderCase::Thrown) {
                EXPECT_EQ(run(script), thrown);
                continue;
            }
            EXPECT_EQ(run(script), "ok");
            const auto got = arrivedOnce(1);
            ASSERT_EQ(got.size(), 1u) << "one request each";
            EXPECT_EQ(got[0].header("X-By"), way);
            EXPECT_EQ(got[0].body, "hello");
            EXPECT_EQ(got[0].count("X-Injected"), 0u);
            if (c.fate == HeaderCase::Sent) {
                EXPECT_EQ(got[0].header(c.name), c.arrives);
            } else {
                EXPECT_NE(got[0].header(c.name), c.value) << "the browser's own";
                EXPECT_LE(got[0].count(c.name), 1u);
            }
        }
    }
    // A header refused by a script never went out with a later request either.
    EXPECT_EQ(run("fetch('/echo', { method: 'POST', body: 'last' }).then(r => r.text())"), "ok");
    const auto last = arrivedOnce(1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].count("X-Injected"), 0u);
}

// An address a page makes, by whichever door, holds no control character
// once the view has it: tabs and line breaks are dropped and the rest
// written as %XX, as browsers read an address.  The app is asked about (and
// may log) the address a person could have typed, and the wire carries it.
TEST_F(PageTextTest, AnAddressAPageMakesHoldsNoControlCharacter) {
    // Escape, a clear screen, a line break, a tab, C1's NEL, DEL, and a space and a NUL around it.
    const std::string given = "' \\u0000/page/a\\u001b[2J\\nFORGED\\tb\\u0085c\\u007fd\\u0000 '";
    const std::string address = std::string(kSite) + "/page/a%1B[2JFORGEDb%C2%85c%7Fd";
    struct Case {
        const char* door;
        std::string script;  // the app's script; empty: a person taps the page's link
        std::string address;
    };
    const Case cases[] = {
        {"location.href", "location.href = " + given, address},
        {"location.assign", "location.assign(" + given + ")", address},
        {"an absolute address", "location.replace('http://www.vantrel.test' + " + given + ".trim().slice(1, -1))", address},
        // The page's parser reads the characters it is given.
        {"a link", "", std::string(kSite) + "/page/a%1B[2JFORGEDbc%7Fd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        if (c.script.empty()) {
            web->loadHTMLString("<a href=\" /page/a&#27;[2J&#10;FORGED&#9;bc&#127;d \">车友会</a>", std::string(kSite) + "/page/links");
            ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading(); }));
            heard->starts.clear();
            ASSERT_TRUE(driver->tapLink("车友会"));
        } else {
            load("/page/from");
            heard->starts.clear();
            run(c.script + "; ''");
        }
        ASSERT_TRUE(driver->waitUntil([&] { return !heard->starts.empty() && !web->isLoading(); }));
        EXPECT_EQ(heard->starts[0], c.address);
        EXPECT_EQ(web->url(), c.address);
        EXPECT_EQ(run("location.href"), c.address);
    }
    // A request's address reaches the server without its tabs and line breaks.
    for (const char* way : {"fetch(ADDRESS).then(r => String(r.status))",
                            "new Promise(done => { const x = new XMLHttpRequest(); x.open('GET', ADDRESS);"
                            " x.onload = () => done(String(x.status)); x.send(); })"}) {
        std::string script = way;
        script.replace(script.find("ADDRESS"), 7, "'/page/a\\r\\nHost: elsewhere.example\\r\\n\\tb'");
        SCOPED_TRACE(script);
        {
            std::lock_guard<std::mutex> hold(arrivedLock);
            pagesAsked.clear();
        }
        EXPECT_EQ(run(script), "200");
        std::lock_guard<std::mutex> hold(arrivedLock);
        EXPECT_EQ(pagesAsked, std::vector<std::string>{"/page/aHost: elsewhere.exampleb"});
    }
}

// pushState and replaceState keep to the page's origin and its user and
// password, as browsers do; the rule holds in the app even when the page
// has rewritten its URL class so that its own script's check says yes.
TEST_F(PageTextTest, HistoryKeepsToThePagesOriginAndUser) {
    load("/page/history");
    const std::string page = std::string(kSite) + "/page/history";
    struct Case {
        std::string target;
        bool pageFoolsItself;
        std::string shows;
    };
    const Case cases[] = {
        {"http://u@www.vantrel.test/x", false, "SecurityError"},
        {"http://u:p@www.vantrel.test/x", false, "SecurityError"},
        {"http://elsewhere.example/x", false, "SecurityError"},
        {"http://u@www.vantrel.test/x", true, "SecurityError"},
        {"http://:p@www.vantrel.test/x", true, "SecurityError"},
        {"http://elsewhere.example/x", true, "SecurityError"},
        {"http://www.vantrel.test:8080/x", true, "SecurityError"},
        {"/page/moved", true, "taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + (c.pageFoolsItself ? " (the page's own check fooled)" : ""));
        if (c.pageFoolsItself) {
            run("for (const part of ['origin', 'username', 'password']) Object.defineProperty(URL.prototype, part, "
                "{ configurable: true, get() { return 'same'; } }); ''");
        }
        for (const char* how : {"pushState", "replaceState"}) {
            const std::string shows = run("try { history." + std::string(how) + "(null, '', '" + c.target +
                                          "'); 'taken' } catch (e) { e.name }");
            EXPECT_EQ(shows, c.shows) << how;
            if (c.shows != "taken") {
                EXPECT_EQ(web->url(), page) << how;
                EXPECT_EQ(run("location.href"), page) << how;
            }
        }
    }
    EXPECT_EQ(web->url(), std::string(kSite) + "/page/moved");
}

}  // namespace pagetext_test
