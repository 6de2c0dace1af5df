// A page's load shares the app's loop turn by turn: the page is parsed in
// one turn, laid out in the next and its scripts run from the one after, as
// many in a turn as one compile's bound and the turn's script time allow;
// the rest go on in later turns, in document order, and the load finishes
// once the last has run.  The loop is turned one turn at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/BackendServer.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/LoopTurn.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WaitedWork.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "kit/web/PageScript.h"
#include "kit/web/ScriptEngine.h"
#include "kit/web/WebDom.h"
#include "tests/kit/web/AppScript.h"
#include "tests/support/FoundationFixture.h"
#include "tests/support/PoolHold.h"

namespace pageturns_test {

using kit::WebView;

constexpr const char* kOwnPage = "http://www.vantrel.test/p.html";

using Hold = kit::testsupport::PoolHold;

// The thread for work the loop's thread waits for held busy while it lives
// (by work given up on at once, which then waits to be let go).
struct HoldWaited {
    std::promise<void> go;
    HoldWaited() {
        auto until = go.get_future().share();
        kit::WaitedWork::run([until] { until.wait(); }, [](double) { return false; });
    }
    ~HoldWaited() { go.set_value(); }
};

// A page of paragraphs large enough to be parsed off the loop's thread.
std::string largePage(const std::string& first) {
    std::string paragraphs;
    while (paragraphs.size() < WebView::kParseAheadBytes) paragraphs += "<p>车友会的一段话</p>";
    return "<html><body><p id=\"first\">" + first + "</p>" + paragraphs + "</body></html>";
}

// What one turn of the loop left.
struct Turn {
    std::size_t scriptsRun;
    bool shown;  // the page is laid out
    bool loading;
    bool operator==(const Turn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Turn& t) {
    return out << "{" << t.scriptsRun << (t.shown ? ", shown" : "") << (t.loading ? ", loading" : "") << "}";
}

class PageTurnsTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The page's own host reaches the app's messages.
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
    }

    // Pages' scripts stopped only by an entry past its half second.
    static void stoppedOnlyPastTheirTime() {
        kit::PageScriptLimits limits;
        limits.seconds = 0.5;
        limits.budgetSeconds = 3600;
        limits.memoryGrowth = std::size_t(64) << 30;
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    }

    // A script that posts its number, padded with a comment to `units` code units.
    static std::string script(int number, std::size_t units) {
        std::string code = "window.webkit.messageHandlers.note.postMessage(" + std::to_string(number) + ");";
        if (units > code.size() + 4) code += "/*" + std::string(units - code.size() - 4, 'x') + "*/";
        return "<script>" + code + "</script>";
    }

    // Loads the page under the limits and turns the loop until its load
    // finishes (or 20 turns): what each turn left, and the scripts' numbers in
    // the order they ran.
    std::vector<Turn> turns(const std::string& body, kit::PageScriptLimits limits, std::vector<int>& ran) {
        limits.seconds = 1;  // room for sanitized code on a slow machine
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        web->addScriptMessageHandler("note", [&ran](const kit::Value& v) { ran.push_back(v.intValue()); });
        web->loadHTMLString("<html><body><p>车友会</p>" + body + "</body></html>", kOwnPage);
        std::vector<Turn> out;
        while (web->isLoading() && out.size() < 20) {
            kit::RunLoop::main().runOnce(0);
            out.push_back({ran.size(), web->document() != nullptr, web->isLoading()});
        }
        return out;
    }
};

TEST_F(PageTurnsTest, APagesScriptsRunAsManyInATurnAsOneCompileAndTheTurnsTimeAllow) {
    const double noTime = 1e9;
    struct Case {
        std::string name;
        std::string body;
        std::size_t bound;   // code units compiled at once
        double turnSeconds;  // script time a turn may take
        std::vector<std::size_t> runAfterEachTurn;
        std::vector<int> ran;
    };
    const std::vector<Case> cases = {
        {"small scripts share a turn", script(1, 60) + script(2, 60) + script(3, 60), 1000, noTime, {0, 0, 3}, {1, 2, 3}},
        {"past one compile's bound the next goes on in the next turn", script(1, 600) + script(2, 600) + script(3, 600),
         1000, noTime, {0, 0, 1, 2, 3}, {1, 2, 3}},
        {"as many as the bound holds", script(1, 400) + script(2, 400) + script(3, 400), 1000, noTime, {0, 0, 2, 3},
         {1, 2, 3}},
        {"a refused script costs its turn nothing", script(1, 600) + script(2, 1500) + script(3, 300), 1000, noTime,
         {0, 0, 2}, {1, 3}},
        {"past the turn's time each goes on in the next turn", script(1, 60) + script(2, 60) + script(3, 60), 1000, 0,
         {0, 0, 1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        kit::PageScriptLimits limits;
        limits.maxCodeLength = c.bound;
        limits.turnSeconds = c.turnSeconds;
        std::vector<int> ran;
        const std::vector<Turn> seen = turns(c.body, limits, ran);
        // Parsed in the first turn, laid out in the second, the scripts from
        // the third on; loading until the last has run.
        std::vector<Turn> expected;
        for (std::size_t i = 0; i < c.runAfterEachTurn.size(); ++i)
            expected.push_back({c.runAfterEachTurn[i], i > 0, i + 1 < c.runAfterEachTurn.size()});
        EXPECT_EQ(seen, expected) << c.name;
        EXPECT_EQ(ran, c.ran) << c.name;
    }
}

// What a script changes is laid out in a later turn, once for the entries
// before it, so that an entry's turn holds only its scripts; whoever reads
// the page meanwhile (a script's geometry, the app) sees it laid out anew.
TEST_F(PageTurnsTest, WhatAScriptChangesIsLaidOutInALaterTurnAndAtOnceWhenRead) {
    kit::PageScriptLimits limits;
    limits.seconds = 1;  // room for sanitized code on a slow machine
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
    const std::string addParagraphs =
        "document.body.innerHTML = document.body.innerHTML + '<p>今天洗车</p>'.repeat(10);";
    auto height = [&] { return web->scrollView()->contentSize().height; };

    // The page's own script: parsed, laid out, the script run, and its change
    // laid out, each in a turn of its own; the load finishes laid out.
    web->loadHTMLString("<html><body><p>车友会</p><script>" + addParagraphs + "</script></body></html>", kOwnPage);
    std::vector<std::pair<double, bool>> seen;  // the height shown and loading, after each turn
    while (web->isLoading() && seen.size() < 20) {
        kit::RunLoop::main().runOnce(0);
        seen.emplace_back(height(), web->isLoading());
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_GT(seen[1].first, 0);
    EXPECT_EQ(seen[2], std::make_pair(seen[1].first, true)) << "the script's turn laid the page out";
    EXPECT_GT(seen[3].first, seen[1].first);
    EXPECT_FALSE(seen[3].second);

    // Two entries in one turn: neither lays the page out; the next turn does.
    const double before = height();
    std::weak_ptr<kit::WebDocument> shown = web->document();
    webtest::AppScript first(*web, addParagraphs);
    webtest::AppScript second(*web, addParagraphs);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return first.heard() && second.heard(); }, 30));
    EXPECT_FALSE(shown.expired()) << "an entry laid the page out in its own turn";
    EXPECT_EQ(height(), before);
    kit::RunLoop::main().runOnce(0);
    EXPECT_TRUE(shown.expired()) << "the later turn left the page as it was";
    const double twice = height();
    EXPECT_GT(twice, before);

    // A script's read of the page's geometry in between sees the new layout.
    webtest::evaluated(*web, addParagraphs);
    const std::string read = webtest::evaluated(*web, "String(document.body.scrollHeight)");
    EXPECT_GT(std::atof(read.c_str()), twice);
    EXPECT_EQ(std::atof(read.c_str()), height());

    // So does the app's.
    webtest::evaluated(*web, addParagraphs);
    const double read3 = height();
    ASSERT_TRUE(web->document());
    EXPECT_GT(std::ceil(web->document()->height()), read3);
    EXPECT_EQ(std::ceil(web->document()->height()), height());
    shown = web->document();
    kit::RunLoop::main().runOnce(0);
    EXPECT_FALSE(shown.expired()) << "a page laid out on a read was laid out again";
}

// A large page's tree is built off the loop's thread before its scripts
// run: not in the first script that reaches for it, whose time it would use
// up (a tree of 320 KB takes a part of a second; the script, next to none).
// The app's own script may reach for the tree first; what it changed stays.
TEST_F(PageTurnsTest, ALargePagesTreeIsBuiltBeforeItsScriptsRunAndOutOfTheirTime) {
    // The scripts have a page's own time: their few lines need little of it
    // on any machine, however busy (a tenth of a second was not enough).
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(kit::PageScriptLimits{}));
    std::string paragraphs;
    while (paragraphs.size() < 320u << 10) paragraphs += "<p>车友会的一段话</p>";
    const std::string page = "<html><body><h1 id=\"head\">车友会</h1>" + paragraphs +
                             "<script>var h = document.getElementById('head');"
                             "window.webkit.messageHandlers.note.postMessage(h.textContent);"
                             "h.textContent = '今天洗车';</script></body></html>";
    for (const bool appFirst : {false, true}) {
        SCOPED_TRACE(appFirst ? "the app's script reached for the tree first" : "the page's own script");
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        std::vector<std::string> heard;
        web->addScriptMessageHandler("note", [&heard](const kit::Value& v) { heard.push_back(v.stringValue()); });
        web->loadHTMLString(page, kOwnPage);
        if (appFirst) {
            // The turn its scripts start in sends the tree on its way.
            ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return web->scriptPage() != nullptr; }, 600));
            ASSERT_TRUE(web->isLoading());
            ASSERT_TRUE(heard.empty());
            webtest::evaluated(*web, "document.getElementById('head').textContent = '应用改的';");
        }
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
        EXPECT_EQ(heard, std::vector<std::string>{appFirst ? "应用改的" : "车友会"}) << "the script was stopped";
        // The load finished with the change shown.
        ASSERT_TRUE(web->shownDocument());
        EXPECT_EQ(web->shownDocument()->innerText("head"), "今天洗车");
    }
}

// A large page whose script only listens is laid out with its elements'
// numbers off the loop's thread as it loads: the person's first tap finds
// the handler without laying the page out again.
TEST_F(PageTurnsTest, ALargePagesFirstTapFindsItsHandlerAtOnce) {
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(kit::PageScriptLimits{}));
    std::string paragraphs;
    while (paragraphs.size() < WebView::kParseAheadBytes) paragraphs += "<p>车友会的一段话</p>";
    auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
    std::vector<std::string> heard;
    web->addScriptMessageHandler("note", [&heard](const kit::Value& v) { heard.push_back(v.stringValue()); });
    web->loadHTMLString("<html><body><h1 id=\"head\">车友会</h1>" + paragraphs +
                            "<script>document.getElementById('head').addEventListener('click', function () {"
                            "window.webkit.messageHandlers.note.postMessage('tapped'); });</script></body></html>",
                        kOwnPage);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
    std::weak_ptr<kit::WebDocument> shown = web->shownDocument();
    ASSERT_FALSE(shown.expired());
    const auto head = shown.lock()->frameWhere("id", "head");
    ASSERT_TRUE(head);
    web->tapPage({head->x + 8, head->y + head->height / 2});  // on its first character
    EXPECT_EQ(heard, std::vector<std::string>{"tapped"});
    EXPECT_FALSE(shown.expired()) << "the tap laid the page out again";
}

// A large page is parsed off the loop's thread, on its load and after its
// scripts change it; the screen shows it as it was meanwhile, and whoever
// reads the page gets it as it now is.  The background pool is held busy
// (more jobs waiting than it has threads) to show the parse waits there.
TEST_F(PageTurnsTest, ALargePageIsParsedOffTheLoopsThread) {
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(kit::PageScriptLimits{}));
    auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
    auto first = [](const std::shared_ptr<kit::WebDocument>& page) { return page ? page->innerText("first") : "none"; };
    {
        Hold hold;
        web->loadHTMLString(largePage("车友会"), kOwnPage);
        for (int turn = 0; turn < 5; ++turn) kit::RunLoop::main().runOnce(0);
        EXPECT_EQ(first(web->document()), "none") << "parsed on the loop's thread";
        EXPECT_TRUE(web->isLoading());
    }
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
    EXPECT_EQ(first(web->shownDocument()), "车友会");

    std::weak_ptr<kit::WebDocument> read;
    auto change = [&](const std::string& text) {
        webtest::evaluated(*web, "document.getElementById('first').textContent = '" + text + "';");
    };
    {
        Hold hold;
        change("今天洗车");
        for (int turn = 0; turn < 5; ++turn) kit::RunLoop::main().runOnce(0);
        EXPECT_EQ(first(web->shownDocument()), "车友会") << "parsed on the loop's thread";
        // A later change read at once: the parses on their way for both are dropped.
        change("明天保养");
        EXPECT_EQ(first(web->document()), "明天保养");
        EXPECT_EQ(first(web->shownDocument()), "明天保养");
        read = web->shownDocument();
    }
    for (int turn = 0; turn < 5; ++turn) kit::RunLoop::main().runOnce(0);
    EXPECT_FALSE(read.expired()) << "a parse on its way came back over the page read since";
    EXPECT_EQ(first(web->shownDocument()), "明天保养");

    // Left to the loop, the change shows once its parse is done.
    {
        Hold hold;
        change("后天年检");
        for (int turn = 0; turn < 3; ++turn) kit::RunLoop::main().runOnce(0);
        EXPECT_EQ(first(web->shownDocument()), "明天保养");
    }
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return first(web->shownDocument()) == "后天年检"; }, 600));
}

// A page read far down keeps its place when its own script changes a
// paragraph a second later, a small page (shown in a later turn) and a large
// one (parsed off the loop's thread) alike.
TEST_F(PageTurnsTest, APageScrolledDownKeepsItsPlaceWhenItsScriptChangesIt) {
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(kit::PageScriptLimits{}));
    const std::string later =
        "<script>setTimeout(function () { document.getElementById('first').textContent = '今天洗车'; }, 1000);</script>";
    auto first = [](const std::shared_ptr<kit::WebDocument>& page) { return page ? page->innerText("first") : "none"; };
    for (const std::size_t bytes : {std::size_t(8000), WebView::kParseAheadBytes}) {
        SCOPED_TRACE(bytes);
        std::string paragraphs;
        while (paragraphs.size() < bytes) paragraphs += "<p>车友会的一段话</p>";
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        web->loadHTMLString("<html><body><p id=\"first\">车友会</p>" + paragraphs + later + "</body></html>", kOwnPage);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
        ASSERT_GT(web->scrollView()->contentSize().height, 3000);
        web->scrollView()->setContentOffset({0, 2000});

        kit::RunLoop::main().advance(1);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return first(web->shownDocument()) == "今天洗车"; }, 600));
        kit::RunLoop::main().runOnce(0);
        EXPECT_EQ(web->scrollView()->contentOffset().y, 2000);
    }
}

}  // namespace pageturns_test

namespace pageturns_test {

// Large pages loading at once are handed over to the loop's thread one
// after another while the turn's bound lasts, the rest in the next turn:
// with their parses done together (the pool held, then let go), a bound
// one page uses up puts one of them on screen a turn, and one that holds
// them all puts them all on screen in one turn, none waiting for a turn of
// its own.
TEST_F(PageTurnsTest, LargePagesLoadingTogetherAreHandedOverWhileTheTurnsBoundLasts) {
    struct Case {
        const char* name;
        double bound;
        std::vector<long> shownAfterEachTurn;
    };
    const Case cases[] = {
        {"one page uses the bound up", 0, {0, 1, 2, 3, 3, 3, 3, 3}},
        {"the bound holds them all", 1e9, {0, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        kit::LoopTurn::setSeconds(c.bound);
        std::vector<std::shared_ptr<WebView>> views;
        {
            Hold hold;
            for (int i = 0; i < 3; ++i) {
                views.push_back(std::make_shared<WebView>(kit::Rect{0, 0, 375, 667}));
                views.back()->loadHTMLString(largePage("车友会 " + std::to_string(i)), kOwnPage);
            }
            for (int turn = 0; turn < 3; ++turn) kit::RunLoop::main().runOnce(0);
        }
        auto shown = [&] {
            return std::count_if(views.begin(), views.end(), [](const auto& v) { return v->shownDocument() != nullptr; });
        };
        std::vector<long> afterEachTurn;
        for (int turn = 0; turn < 8; ++turn) {
            kit::RunLoop::main().runOnce(0);
            afterEachTurn.push_back(shown());
        }
        EXPECT_EQ(afterEachTurn, c.shownAfterEachTurn) << c.name;
    }
}

// Timers of many pages due together run while the turn's bound lasts, the
// rest in the next turn: a page's busy callback (400 ms, or until its
// entry's time stops it) uses the bound up, and the other callbacks due
// wait for turns of their own.
TEST_F(PageTurnsTest, BusyTimersOfManyPagesTakeATurnEach) {
    kit::PageScriptLimits limits;
    limits.seconds = 0.2;
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    std::vector<int> ran;
    std::vector<std::shared_ptr<WebView>> views;
    for (int i = 0; i < 3; ++i) {
        views.push_back(std::make_shared<WebView>(kit::Rect{0, 0, 375, 667}));
        views.back()->addScriptMessageHandler("note", [&ran](const kit::Value& v) { ran.push_back(v.intValue()); });
        views.back()->loadHTMLString("<html><body><p>车友会</p><script>for (var i = 0; i < 20; i++) setInterval(function () {"
                                     " window.webkit.messageHandlers.note.postMessage(" + std::to_string(i) + ");"
                                     " var t = Date.now(); while (Date.now() - t < 400) {} }, 4);</script></body></html>",
                                     kOwnPage);
    }
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] { return std::none_of(views.begin(), views.end(), [](const auto& v) { return v->isLoading(); }); }, 60));
    ASSERT_TRUE(ran.empty());
    kit::Clock::setManualTime(kit::Clock::now() + 0.01);
    std::vector<std::size_t> afterEachTurn;
    for (int turn = 0; turn < 3; ++turn) {
        kit::RunLoop::main().runOnce(0);
        afterEachTurn.push_back(ran.size());
    }
    EXPECT_EQ(afterEachTurn, (std::vector<std::size_t>{1, 2, 3}));
}

// A large page's document goes off the loop's thread when its view moves
// on: it stays while the pool is busy, and is freed once the pool is free.
TEST_F(PageTurnsTest, ALargePagesDocumentIsFreedOffTheLoopsThreadWhenThePageGoes) {
    auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
    web->loadHTMLString(largePage("车友会"), kOwnPage);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
    std::weak_ptr<kit::WebDocument> large = web->shownDocument();
    ASSERT_FALSE(large.expired());
    {
        Hold hold;
        web->loadHTMLString("<html><body><p>下一页</p></body></html>", kOwnPage);
        for (int turn = 0; turn < 3; ++turn) kit::RunLoop::main().runOnce(0);
        EXPECT_FALSE(large.expired()) << "freed on the loop's thread";
    }
    EXPECT_TRUE(large.expired());
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));

    // So is one whose view goes.
    web->loadHTMLString(largePage("车友会"), kOwnPage);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
    large = web->shownDocument();
    {
        Hold hold;
        web.reset();
        EXPECT_FALSE(large.expired()) << "freed on the loop's thread";
    }
    EXPECT_TRUE(large.expired());
}

// The turn that stops a page's scripts frees nothing of it: its tree goes
// off the loop's thread (it outlives that turn while the pool is busy, and
// is freed once the pool is free), with what the page took given back to
// the system there.  The page keeps what it shows and what it logged, the
// stop its last line.
TEST_F(PageTurnsTest, AStoppedPagesTreeIsFreedOffTheLoopsThread) {
    stoppedOnlyPastTheirTime();
    const std::string script =
        "<script>document.getElementById('first').textContent = '新的'; console.log('changed');"
        " setTimeout(function () { for (;;) {} }, 10);</script>";
    struct Case {
        const char* name;
        std::string page;
    };
    const Case cases[] = {
        {"a large page", largePage("车友会").insert(largePage("车友会").find("</body>"), script)},
        {"a small page", "<html><body><p id=\"first\">车友会</p>" + script + "</body></html>"},
    };
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    for (const Case& c : cases) {
        kit::log::clearCaptured();
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        window->addSubview(web);
        web->loadHTMLString(c.page, kOwnPage);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600)) << c.name;
        kit::dispatch::drainBackground();
        const std::size_t trees = kit::WebDom::alive();
        {
            Hold hold;
            kit::RunLoop::main().advance(0.02);
            ASSERT_TRUE(dynamic_cast<const kit::PageScript&>(*web->scriptPage()).isStopped()) << c.name;
            EXPECT_EQ(kit::WebDom::alive(), trees) << c.name << ": freed in the turn that stopped the page";
        }
        EXPECT_EQ(kit::WebDom::alive(), trees - 1) << c.name;
        ASSERT_TRUE(web->shownDocument()) << c.name;
        EXPECT_EQ(web->shownDocument()->innerText("first"), "新的") << c.name;
        const auto lines = kit::log::captured();
        const auto page = [&](const std::string& words) {
            return std::find_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(std::string(kOwnPage) + words) != std::string::npos; });
        };
        const auto changed = page(" console: changed");
        const auto stopped = page(": scripts stopped, it ran past its time limit");
        ASSERT_NE(stopped, lines.end()) << c.name;
        EXPECT_LT(changed, stopped) << c.name;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(kOwnPage) != std::string::npos; }),
                  2)
            << c.name;
        web->removeFromSuperview();
    }
}

}  // namespace pageturns_test

namespace pageturns_test {

// A large page changed again and again (a timer, say) is written out and
// parsed once at a time: the changes made while a parse is on its way are
// written out together once it is shown, the newest last.
TEST_F(PageTurnsTest, ALargePagesChangesMadeWhileOneIsParsedAreWrittenOutTogether) {
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(kit::PageScriptLimits{}));
    auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
    web->loadHTMLString(largePage("车友会"), kOwnPage);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
    auto change = [&](const std::string& text) {
        webtest::evaluated(*web, "document.getElementById('first').textContent = '" + text + "';");
        for (int turn = 0; turn < 3; ++turn) kit::RunLoop::main().runOnce(0);
    };
    auto written = [&](const std::string& text) { return web->html().find(">" + text + "<") != std::string::npos; };
    {
        Hold hold;
        change("一");
        // Written out a piece a turn while the turns' bound lasts, as long as that takes.
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return written("一"); }, 600));
        change("二");
        change("三");
        EXPECT_TRUE(written("一")) << "written out while the page before was parsed";
        EXPECT_FALSE(written("三"));
    }
    std::vector<std::string> shown;
    ASSERT_TRUE(kit::RunLoop::main().runUntil(
        [&] {
            const std::string first = web->shownDocument()->innerText("first").value_or("");
            if (shown.empty() || shown.back() != first) shown.push_back(first);
            return first == "三";
        },
        600));
    EXPECT_EQ(shown.front(), "车友会");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "二"), 0);
    EXPECT_TRUE(written("三"));
}

// A page past what layout keeps of it (the rest is cut) whose script
// changes it is written out for layout only as far as layout keeps it, and
// the page shown after the change ends where the whole page would.
TEST_F(PageTurnsTest, ALargePagesTreeIsWrittenOutOnlyAsFarAsLayoutKeepsIt) {
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(kit::PageScriptLimits{}));
    constexpr int kParagraphs = 60000;
    std::string paragraphs;
    for (int i = 0; i < kParagraphs; ++i) paragraphs += "<p>车友会的一段话</p>";
    auto page = [&](const std::string& first, const std::string& script) {
        return "<html><body><p id=\"first\">" + first + "</p>" + paragraphs + script + "</body></html>";
    };
    auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
    web->loadHTMLString(page("车友会", "<script>document.getElementById('first').textContent = '今天洗车';</script>"),
                        kOwnPage);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
    ASSERT_TRUE(web->shownDocument());
    EXPECT_EQ(web->shownDocument()->innerText("first"), "今天洗车");
    const std::string& written = web->html();
    ASSERT_NE(written.find(">今天洗车<"), std::string::npos);
    std::size_t ends = 0;
    for (std::size_t at = written.find("</p>"); at != std::string::npos; at = written.find("</p>", at + 1)) ++ends;
    EXPECT_LT(ends, std::size_t(kParagraphs));
    // It ends where the changed tree written out whole ends.
    const kit::WebDom tree(page("今天洗车", ""));
    kit::WebDocument whole("<!DOCTYPE html>" + tree.outerHTML(*tree.root()), kOwnPage);
    whole.layout(375);
    EXPECT_EQ(web->shownDocument()->height(), whole.height());
}

// A page past what layout keeps of it whose script only reads and listens
// is numbered as it was laid out on its load, not written out and parsed
// again: the page first shown is the one the person's tap reaches.
TEST_F(PageTurnsTest, ALargePageItsScriptOnlyReadsIsNumberedWhereItStands) {
    WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(kit::PageScriptLimits{}));
    std::string paragraphs;
    for (int i = 0; i < 60000; ++i) paragraphs += "<p>车友会的一段话</p>";
    const std::string page = "<html><body><h1 id=\"head\">车友会</h1>" + paragraphs +
                             "<script>document.getElementById('head').addEventListener('click', function () {"
                             "window.webkit.messageHandlers.note.postMessage('tapped'); });</script></body></html>";
    auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
    std::vector<std::string> heard;
    web->addScriptMessageHandler("note", [&heard](const kit::Value& v) { heard.push_back(v.stringValue()); });
    web->loadHTMLString(page, kOwnPage);
    // Shown before its scripts start.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return web->scriptPage() != nullptr; }, 600));
    std::weak_ptr<kit::WebDocument> first = web->shownDocument();
    ASSERT_FALSE(first.expired());
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
    EXPECT_EQ(web->shownDocument(), first.lock()) << "parsed again";
    EXPECT_TRUE(web->html() == page) << "written out";
    const auto head = web->shownDocument()->frameWhere("id", "head");
    ASSERT_TRUE(head);
    web->tapPage({head->x + 8, head->y + head->height / 2});
    EXPECT_EQ(heard, std::vector<std::string>{"tapped"});
    EXPECT_FALSE(first.expired()) << "the tap laid the page out again";
}

}  // namespace pageturns_test

namespace pageturns_test {

// A script's read of its page (a computed style, a box) lays out what it
// changed, off the loop's thread while the entry waits, and the layout
// counts toward the entry's time: one that outlasts it (here the thread for
// such work is held, so it never starts) stops the page there, as a script past its time
// is stopped, instead of holding the turn until it is done.  The read never
// answers.
TEST_F(PageTurnsTest, AReadWhoseLayoutOutlastsTheEntrysTimeStopsThePage) {
    stoppedOnlyPastTheirTime();
    const std::string read =
        "<script>setTimeout(function () { var a = document.getElementById('first'); a.textContent = '新的';"
        " window.webkit.messageHandlers.note.postMessage(getComputedStyle(a).display); }, 10);</script>";
    const std::string box =
        "<script>setTimeout(function () { var a = document.getElementById('first'); a.textContent = '新的';"
        " window.webkit.messageHandlers.note.postMessage(String(a.getBoundingClientRect().height)); }, 10);</script>";
    struct Case {
        const char* name;
        std::string page;
    };
    const Case cases[] = {
        {"a computed style of a small page", "<html><body><p id=\"first\">车友会</p>" + read + "</body></html>"},
        {"a computed style of a large page", largePage("车友会").insert(largePage("车友会").find("</body>"), read)},
        {"a box of a small page", "<html><body><p id=\"first\">车友会</p>" + box + "</body></html>"},
    };
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    for (const Case& c : cases) {
        kit::log::clearCaptured();
        std::vector<std::string> heard;
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        window->addSubview(web);
        web->addScriptMessageHandler("note", [&heard](const kit::Value& v) { heard.push_back(v.stringValue()); });
        web->loadHTMLString(c.page, kOwnPage);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600)) << c.name;
        {
            HoldWaited hold;
            kit::RunLoop::main().advance(0.02);
        }
        EXPECT_TRUE(heard.empty()) << c.name << ": the read answered " << (heard.empty() ? "" : heard[0]);
        const auto lines = kit::log::captured();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("http://www.vantrel.test/p.html: scripts stopped, it ran past its time limit") != std::string::npos;
        })) << c.name;
        EXPECT_TRUE(web->shownDocument()) << c.name << ": keeps what it shows";
        kit::RunLoop::main().advance(1);
        EXPECT_TRUE(heard.empty()) << c.name << ": its timers ended with it";
        web->removeFromSuperview();
    }
}

}  // namespace pageturns_test
