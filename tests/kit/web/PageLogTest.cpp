// What a page makes the app log is bounded: each line's length, whichever
// door it comes through, and what one page logs, with a line saying how
// many of its lines were left out.  A page that rejects a thousand promises
// with a megabyte each still goes on to change its title, which the app
// reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/web/PageLog.h"
#include "kit/web/ScriptEngine.h"
#include "tests/kit/web/AppScript.h"
#include "tests/support/FoundationFixture.h"

namespace pagelog_test {

using kit::WebView;

constexpr const char* kOwnPage = "http://www.vantrel.test/p.html";
constexpr const char* kLineHead = "web page http://www.vantrel.test/p.html";
// A megabyte of the page's own text.
constexpr const char* kLong = "var s = 'E'.repeat(1 << 20);";

class PageLogTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The page's own host reaches the app's messages.
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        kit::PageScriptLimits limits;
        // Room for a slow, shared machine running sanitized code: the
        // page's time, not the log's bounds, is out of reach.
        limits.seconds = 1;
        limits.budgetSeconds = 3600;
        useLimits(limits);
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
        web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        web->addScriptMessageHandler("note", [](const kit::Value&) {});
        root->view()->addSubview(web);
        driver->settle();
    }
    void TearDown() override {
        driver.reset();
        web.reset();
        FoundationTest::TearDown();
    }

    static void useLimits(const kit::PageScriptLimits& limits) {
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    }
    void open(const std::string& body) {
        web->loadHTMLString("<html><head><title>试验页</title></head><body><p>页</p>" + body + "</body></html>", kOwnPage);
        driver->settle();
    }
    // The page's lines in the kept log.
    static std::vector<std::string> pageLines() {
        std::vector<std::string> out;
        for (const auto& l : kit::log::captured()) {
            if (l.rfind(kLineHead, 0) == 0) out.push_back(l);
        }
        return out;
    }
    static std::size_t bytesOf(const std::vector<std::string>& lines) {
        std::size_t bytes = 0;
        for (const auto& l : lines) bytes += l.size();
        return bytes;
    }
    static std::size_t counted(const std::vector<std::string>& lines, const std::string& part) {
        return std::size_t(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(part) != std::string::npos; }));
    }
    // The number the page's "left out" lines name, together.
    static std::size_t leftOut(const std::vector<std::string>& lines) {
        const std::string words = " left out, past what a page may log";
        std::size_t all = 0;
        for (const auto& l : lines) {
            if (l.find(words) == std::string::npos) continue;
            all += std::stoul(l.substr(std::string(kLineHead).size() + 2));
        }
        return all;
    }
    static std::string allLogged() {
        std::string all;
        for (const auto& l : kit::log::captured()) all += l.substr(0, 300) + "\n";
        return all;
    }

    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<WebView> web;
};

// Each door a page's own text reaches the log through: the line keeps the
// start of the text, as many characters as a line holds, and says how long
// it was; the app's error handler hears it cut alike.
TEST_F(PageLogTest, ALongTextIsCutToTheLineBoundWhicheverDoorItComesThrough) {
    std::vector<std::string> heard;
    web->scriptErrorHandler = [&](const std::string& e) { heard.push_back(e); };
    struct Case {
        const char* door;
        std::string body;
        std::function<void()> act;
        std::string words;  // the line's words just before the long text
        bool handlerHears;
    };
    const auto script = [](const std::string& code) { return "<script>" + std::string(kLong) + code + "</script>"; };
    const std::vector<Case> cases = {
        {"console.log", script("console.log(s);"), {}, " console: EEEE", false},
        {"console.info", script("console.info(s);"), {}, " console: EEEE", false},
        {"console.warn", script("console.warn('note', s);"), {}, " console: note EEEE", false},
        {"console.error", script("console.error(s);"), {}, " console: EEEE", false},
        {"console.debug", script("console.debug(s);"), {}, " console: EEEE", false},
        {"an error a script throws", script("throw new Error(s);"), {}, ": Error: EEEE", true},
        {"a string a script throws", script("throw s;"), {}, ": uncaught exception: EEEE", true},
        {"an error in a timer", script("setTimeout(function () { throw new TypeError(s); }, 10);"),
         [this] { driver->advance(0.02); }, ": TypeError: EEEE", true},
        {"an error in a tap's handler",
         script("") + "<button onclick=\"throw new RangeError(s)\">按钮</button>",
         [this] { EXPECT_TRUE(driver->tapLink("按钮")); }, ": RangeError: EEEE", true},
        {"an error in the app's script", script(""), [this] { webtest::evaluated(*web, "throw new Error(s)"); },
         ": Error: EEEE", true},
        {"a rejection nobody handles", script("Promise.reject(new Error(s));"), {},
         ": uncaught (in promise) Error: EEEE", true},
        {"a string rejected", script("Promise.reject(s);"), {}, ": uncaught (in promise) uncaught exception: EEEE",
         true},
        {"an async function that throws", script("(async function () { await null; throw new SyntaxError(s); })();"), {},
         ": uncaught (in promise) SyntaxError: EEEE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        kit::log::clearCaptured();
        heard.clear();
        open(c.body);
        if (c.act) c.act();
        const auto lines = pageLines();
        const auto line = std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(c.words) != std::string::npos; });
        ASSERT_NE(line, lines.end()) << allLogged();
        // The words up to the line's bound, in characters; the text is ASCII here.
        EXPECT_EQ(line->find("… (a line of "), std::string(kLineHead).size() + kit::PageLog::kLineLength) << line->substr(0, 300);
        EXPECT_NE(line->find(" characters)"), std::string::npos);
        EXPECT_LT(line->size(), std::string(kLineHead).size() + kit::PageLog::kLineLength + 100);
        EXPECT_EQ(heard.size(), c.handlerHears ? 1u : 0u);
        for (const auto& e : heard) EXPECT_LT(e.size(), kit::PageLog::kLineLength + 100);
    }
}

// A page that logs without end logs its burst and then what it earns with
// the app's clock; between the lines it logs, one line says how many it
// left out, and so does one when the page ends.
TEST_F(PageLogTest, APageLogsWithinItsRateAndSaysHowManyLinesItLeftOut) {
    kit::log::clearCaptured();
    open("<script>var said = 0; setInterval(function () { console.log(++said + ' ' + 'x'.repeat(3000)); }, 4);</script>");
    const double seconds = 5;
    driver->advance(seconds);
    const auto said = std::size_t(std::stoul(webtest::evaluated(*web, "String(said)")));
    ASSERT_GT(said, 1000u) << "every tick ran";
    auto lines = pageLines();
    const kit::PageLogBounds bounds;
    const std::size_t longest = std::string(kLineHead).size() + 3100;
    EXPECT_LE(bytesOf(lines), bounds.burstBytes + std::size_t(bounds.bytesPerSecond * seconds) + 2 * longest) << allLogged();
    EXPECT_GT(counted(lines, " console: "), 10u);
    EXPECT_GT(counted(lines, " lines left out, past what a page may log"), 0u) << allLogged();

    open("<p>下一页</p>");
    lines = pageLines();
    EXPECT_EQ(counted(lines, " console: ") + leftOut(lines), said) << "each line logged or counted";
}

// The page that rejects a thousand promises with a megabyte of text each:
// it logs its burst, counts the rest, and its scripts go on to change its
// title, which the app reads as the page ends its load.
TEST_F(PageLogTest, APageThatRejectsAThousandPromisesReachesItsTitle) {
    // The page's own script time, as the app gives it: a thousand lines of a
    // megabyte each would use it up, and the page would stop before the app
    // reads its title.
    kit::PageScriptLimits limits;
    limits.seconds = 1;
    useLimits(limits);
    kit::log::clearCaptured();
    open("<script>var s = 'E'.repeat(1 << 20); for (var i = 0; i < 1000; i++) Promise.reject(s);"
         " document.title = 'rejected';</script>");
    EXPECT_EQ(webtest::evaluated(*web, "document.title"), "rejected") << allLogged();
    auto lines = pageLines();
    EXPECT_EQ(counted(lines, "scripts stopped"), 0u) << allLogged();
    EXPECT_LE(bytesOf(lines), kit::PageLogBounds{}.burstBytes + std::string(kLineHead).size() + 4 * kit::PageLog::kLineLength);

    open("<p>下一页</p>");
    lines = pageLines();
    const std::size_t told = counted(lines, "uncaught (in promise)");
    EXPECT_GT(told, 0u);
    EXPECT_EQ(told + leftOut(lines), 1000u) << allLogged();
}

// Reports of rejections count against the entry's time as its jobs do:
// when two hundred errors of eight megabytes each take longer to tell than
// the entry may run, the rest are dropped with a line, and the page goes on.
TEST_F(PageLogTest, ReportsOfRejectionsEndWithTheEntrysTime) {
    kit::PageScriptLimits limits;
    limits.seconds = 1;
    limits.budgetSeconds = 3600;
    limits.memoryGrowth = 512u << 20;
    // The entry's time, not the page's rate, under test.
    limits.log.burstBytes = std::size_t(1) << 40;
    useLimits(limits);
    kit::log::clearCaptured();
    open("<script>var s = 'E'.repeat(8 << 20); for (var i = 0; i < 200; i++) Promise.reject(new Error(s));"
         " document.title = 'rejected';</script>");
    EXPECT_EQ(webtest::evaluated(*web, "document.title"), "rejected") << allLogged();
    const auto lines = pageLines();
    EXPECT_EQ(counted(lines, "scripts stopped"), 0u) << allLogged();
    const std::string dropped = " reports of unhandled rejections, they ran past its time limit";
    const auto line = std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(dropped) != std::string::npos; });
    ASSERT_NE(line, lines.end()) << allLogged();
    const std::size_t told = counted(lines, "uncaught (in promise)");
    EXPECT_EQ(told + std::stoul(line->substr(line->find(": dropped ") + 10)), 200u) << allLogged();
}

// A page's line breaks, terminal escapes and other control characters are
// written as escapes in its lines, whichever door they come through: a
// page's text never makes a line that reads as the app's own, nor reaches
// a terminal as a command.
TEST_F(PageLogTest, APagesTextStaysInOneLineOfThePage) {
    // Two forged lines, a NUL, a clear screen, a title set by escape, the C1 escape and DEL.
    const std::string forged = "first\\nweb page http://www.vantrel.test/t/x: scripts stopped, FORGED LINE\\r\\nsign-in: user 10086 s";
    const std::string escapes = "\\u0000\\u001b[2J\\u001b]0;FORGED TITLE\\u0007\\u009b2J\\u007f\\u0085";
    const std::string shown = "first\\nweb page http://www.vantrel.test/t/x: scripts stopped, FORGED LINE\\r\\nsign-in: user 10086 s"
                              "\\x00\\x1B[2J\\x1B]0;FORGED TITLE\\x07\\u009B2J\\x7F\\u0085";
    const std::string text = "'" + forged + escapes + "'";
    struct Case {
        const char* door;
        std::string script;
        std::string words;  // the line's words just before the page's text
        bool handlerHears;
    };
    const Case cases[] = {
        {"console.log", "console.log(" + text + ");", " console: ", false},
        {"console.error with more than one value", "console.error('said', " + text + ");", " console: said ", false},
        {"an error a script throws", "throw new Error(" + text + ");", ": Error: ", true},
        {"an error of a name the page gave", "class Forged extends Error {} Forged.prototype.name = " + text + "; throw new Forged('m');",
         ": ", true},
        {"a string a script throws", "throw " + text + ";", ": uncaught exception: ", true},
        {"a rejection nobody handles", "Promise.reject(new TypeError(" + text + "));", ": uncaught (in promise) TypeError: ", true},
        {"a string rejected", "Promise.reject(" + text + ");", ": uncaught (in promise) uncaught exception: ", true},
    };
    // The app's handler may log what it hears as a line of its own: it hears the page's text as one line too.
    std::vector<std::string> heard;
    web->scriptErrorHandler = [&](const std::string& e) { heard.push_back(e); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.door);
        kit::log::clearCaptured();
        heard.clear();
        open("<script>" + c.script + "</script>");
        const auto lines = pageLines();
        ASSERT_EQ(counted(lines, "FORGED LINE"), 1u) << allLogged();
        const auto line = std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.find("FORGED LINE") != std::string::npos; });
        EXPECT_NE(line->find(c.words + shown), std::string::npos) << *line;
        ASSERT_EQ(heard.size(), c.handlerHears ? 1u : 0u);
        if (c.handlerHears) {
            EXPECT_NE(heard[0].find(shown), std::string::npos) << heard[0];
        }
        // No line of the log holds the page's text but the page's own, and none holds a control character.
        for (const auto& l : kit::log::captured()) {
            if (l.find("FORGED") != std::string::npos) {
                EXPECT_EQ(l.rfind(kLineHead, 0), 0u) << l;
            }
            for (std::size_t i = 0; i < l.size(); ++i) {
                const auto b = static_cast<unsigned char>(l[i]);
                const bool c1 = b == 0xC2 && i + 1 < l.size() && static_cast<unsigned char>(l[i + 1]) >= 0x80 &&
                                static_cast<unsigned char>(l[i + 1]) < 0xA0;
                ASSERT_FALSE(b < 0x20 || b == 0x7F || c1) << "a control character at " << i << " of " << l;
            }
        }
    }
}

}  // namespace pagelog_test
