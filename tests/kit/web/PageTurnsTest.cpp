// A page's load shares the app's loop turn by turn: the page is parsed in
// one turn, laid out in the next and its scripts run from the one after, as
// many in a turn as one compile's bound and the turn's script time allow;
// the rest go on in later turns, in document order, and the load finishes
// once the last has run.  The loop is turned one turn at a time.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/WebView.h"
#include "kit/web/PageScript.h"
#include "kit/web/ScriptEngine.h"
#include "tests/support/FoundationFixture.h"

namespace pageturns_test {

using kit::WebView;

constexpr const char* kOwnPage = "http://www.vantrel.test/p.html";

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

}  // namespace pageturns_test
