// Many pages share the loop's turns, whichever way their scripts are
// entered from the loop: a turn runs what the pages have waiting while the
// turn's bound lasts, the rest in the turns after, at least one a turn.
// With a bound the first piece uses up, each of eight pages' entries waits
// for a turn of its own, where before they all ran in one turn.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/LoopTurn.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Value.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/WebView.h"
#include "kit/web/PageScript.h"
#include "kit/web/ScriptEngine.h"
#include "tests/support/FoundationFixture.h"

namespace busypages_test {

using kit::WebView;

constexpr const char* kBusyPagesAddress = "http://www.vantrel.test/p.html";
constexpr int kBusyPages = 8;

class BusyPagesTurnsTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The page's own host reaches the app's messages.
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(), backend::BackendServer::defaultFixturesDir());
        server->addRoute("GET", "/reply", [](backend::RouteCall&) { return backend::HttpReply::text("好"); });
        ASSERT_TRUE(server->start());
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
        kit::PageScriptLimits limits;
        limits.seconds = 1;  // room for sanitized code on a slow machine
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    }
    void TearDown() override {
        views.clear();
        kit::HttpClient::cancelAll();
        server->stop();
        FoundationTest::TearDown();
    }

    // Eight pages, each with the page's body made for its number, loaded.
    void loadPages(const std::function<std::string(int)>& body) {
        for (int i = 0; i < kBusyPages; ++i) {
            views.push_back(std::make_shared<WebView>(kit::Rect{0, 0, 375, 667}));
            views.back()->addScriptMessageHandler("note", [this](const kit::Value& v) { notes.push_back(v.intValue()); });
            views.back()->loadHTMLString("<html><body><p>车友会</p>" + body(i) + "</body></html>", kBusyPagesAddress);
        }
    }
    bool loaded() {
        return kit::RunLoop::main().runUntil(
            [&] {
                for (const auto& v : views) {
                    if (v->isLoading()) return false;
                }
                return true;
            },
            60);
    }

    // The loop turned one turn at a time until every page noted (or 400
    // turns): how many notes each turn that had any brought.
    std::vector<std::size_t> notesPerTurn() {
        std::vector<std::size_t> perTurn;
        for (int turn = 0; turn < 400 && notes.size() < std::size_t(kBusyPages); ++turn) {
            const std::size_t before = notes.size();
            kit::RunLoop::main().runOnce(0.05);
            if (notes.size() > before) perTurn.push_back(notes.size() - before);
        }
        return perTurn;
    }

    std::unique_ptr<backend::BackendServer> server;
    std::vector<std::shared_ptr<WebView>> views;
    std::vector<int> notes;
};

std::string note(int i) { return "window.webkit.messageHandlers.note.postMessage(" + std::to_string(i) + ")"; }

// Each way the loop enters a page's scripts, with eight pages whose entries
// wait together: a bound the first entry uses up runs one page's a turn.
TEST_F(BusyPagesTurnsTest, EachWayIntoEightPagesScriptsTakesATurnAPage) {
    struct Way {
        const char* name;
        std::function<std::string(int)> body;
        // What the app does to each once they have loaded (none: the pages start on their own).
        std::function<void(WebView&, int)> then;
    };
    const std::vector<Way> ways = {
        {"a first script", [](int i) { return "<script>" + note(i) + "</script>"; }, nullptr},
        {"a request's onload",
         [](int i) {
             return "<script>function go() { var r = new XMLHttpRequest(); r.open('GET', '/reply');"
                    " r.onload = function () { " + note(i) + "; }; r.send(); }</script>";
         },
         [](WebView& v, int) { v.evaluateJavaScript("go()"); }},
        {"a refused request's onerror",
         [](int i) {
             return "<script>function go() { var r = new XMLHttpRequest(); r.open('GET', 'http://elsewhere.example/');"
                    " r.onerror = function () { " + note(i) + "; }; r.send(); }</script>";
         },
         [](WebView& v, int) { v.evaluateJavaScript("go()"); }},
        {"a refused fetch's catch",
         [](int i) { return "<script>function go() { fetch('http://elsewhere.example/').catch(function () { " + note(i) + "; }); }</script>"; },
         [](WebView& v, int) { v.evaluateJavaScript("go()"); }},
        {"a javascript: address", [](int) { return std::string(); },
         [](WebView& v, int i) { v.evaluateJavaScript("location.href = 'javascript:" + note(i) + "'"); }},
        {"a fragment's hashchange",
         [](int i) { return "<script>addEventListener('hashchange', function () { " + note(i) + "; });</script>"; },
         [](WebView& v, int) { v.evaluateJavaScript("location.hash = 'next'"); }},
        {"history.back()'s popstate",
         [](int i) {
             return "<script>history.pushState({}, '', '#two');"
                    " addEventListener('popstate', function () { " + note(i) + "; });</script>";
         },
         [](WebView& v, int) { v.evaluateJavaScript("history.back()"); }},
        {"the app's script awaited", [](int) { return std::string(); },
         [](WebView& v, int i) { v.evaluateJavaScript(note(i), [](const kit::Value&, const std::string&) {}); }},
    };
    for (const Way& way : ways) {
        kit::LoopTurn::setSeconds(0);
        notes.clear();
        views.clear();
        loadPages(way.body);
        if (way.then) {
            ASSERT_TRUE(loaded()) << way.name;
            ASSERT_TRUE(notes.empty()) << way.name;
            for (int i = 0; i < kBusyPages; ++i) way.then(*views[std::size_t(i)], i);
        }
        EXPECT_EQ(notesPerTurn(), std::vector<std::size_t>(kBusyPages, 1)) << way.name;
        ASSERT_TRUE(loaded()) << way.name;
    }
}

// A bound that holds them all runs the eight pages' first scripts in one
// turn, in the order the pages were loaded; the manual clock's step runs
// them all whatever the bound.
TEST_F(BusyPagesTurnsTest, ABoundThatHoldsThemAllRunsEightPagesFirstScriptsInOneTurn) {
    kit::LoopTurn::setSeconds(1e9);
    loadPages([](int i) { return "<script>" + note(i) + "</script>"; });
    EXPECT_EQ(notesPerTurn(), std::vector<std::size_t>{std::size_t(kBusyPages)});
    EXPECT_EQ(notes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    kit::LoopTurn::setSeconds(0);
    notes.clear();
    views.clear();
    loadPages([](int i) { return "<script>" + note(i) + "</script>"; });
    kit::RunLoop::main().advance(0);
    EXPECT_EQ(notes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace busypages_test
