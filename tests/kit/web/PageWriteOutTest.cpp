// What a page's scripts changed reaches the screen as the tree written out
// and parsed again.  A large page's tree is written out a piece a turn while
// the turn's bound lasts, taking in what changes meanwhile; and a change is
// judged by the page as laid out only once its elements carry the tree's
// numbers, whatever numbers the page's own markup writes.

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "kit/foundation/LoopTurn.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/web/ScriptEngine.h"
#include "tests/kit/web/AppScript.h"
#include "tests/support/FoundationFixture.h"

namespace pagewriteout_test {

using kit::WebView;

constexpr const char* kWriteOutPage = "http://www.vantrel.test/p.html";

class PageWriteOutTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The page's own host reaches the app's messages.
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(kit::PageScriptLimits{}));
    }
};

// A large page's script changes its first paragraph; with a bound that one
// piece uses up, the tree is written out over many turns, the page loading
// and showing it as it was meanwhile.  The app changes the second paragraph
// while it is written out (the write takes it in), or reads the page (laid
// out at once, and the write given up).
TEST_F(PageWriteOutTest, ALargePagesTreeIsWrittenOutAPieceATurn) {
    kit::LoopTurn::setSeconds(0);
    std::string paragraphs;
    while (paragraphs.size() < WebView::kParseAheadBytes) paragraphs += "<p>车友会的一段话</p>";
    const std::string page = "<html><body><p id=\"first\">车友会</p><p id=\"second\">车友会</p>" + paragraphs +
                             "<script>document.getElementById('first').textContent = '今天洗车';"
                             "window.webkit.messageHandlers.note.postMessage('ran');</script></body></html>";
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "the app reads the page meanwhile" : "the app changes it meanwhile");
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        std::vector<std::string> heard;
        web->addScriptMessageHandler("note", [&heard](const kit::Value& v) { heard.push_back(v.stringValue()); });
        web->loadHTMLString(page, kWriteOutPage);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !heard.empty(); }, 600));
        auto written = [&](const std::string& text) { return web->html().find(">" + text + "<") != std::string::npos; };
        auto shown = [&](const char* id) { return web->shownDocument()->innerText(id).value_or(""); };
        ASSERT_FALSE(written("今天洗车"));
        for (int turn = 0; turn < 3; ++turn) kit::RunLoop::main().runOnce(0);
        ASSERT_FALSE(written("今天洗车")) << "written out whole in a turn";
        EXPECT_TRUE(web->isLoading());
        EXPECT_EQ(shown("first"), "车友会");
        if (read) {
            EXPECT_EQ(web->document()->innerText("first"), "今天洗车");
            EXPECT_TRUE(written("今天洗车"));
            std::weak_ptr<kit::WebDocument> laidOut = web->shownDocument();
            ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
            for (int turn = 0; turn < 100; ++turn) kit::RunLoop::main().runOnce(0);
            EXPECT_FALSE(laidOut.expired()) << "the write given up came back over the page read";
            continue;
        }
        webtest::evaluated(*web, "document.getElementById('second').textContent = '明天保养';");
        int turns = 0;
        while (!written("今天洗车") && turns < 100000) {
            kit::RunLoop::main().runOnce(0);
            ++turns;
        }
        EXPECT_GT(turns, 3) << "written out whole in a turn";
        EXPECT_TRUE(written("明天保养")) << "a change made while the tree was written out was left out";
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
        EXPECT_EQ(shown("first"), "今天洗车");
        EXPECT_EQ(shown("second"), "明天保养");
    }
}

// A page's markup may carry the attribute the tree's numbers are written in,
// here on hidden elements, one for each number the first paragraph could
// have.  Before the page is numbered, a change to the paragraph is laid out:
// the page's own attributes do not make it look hidden.
TEST_F(PageWriteOutTest, AChangeBeforeThePageIsNumberedIsLaidOutWhateverNumbersItsMarkupWrites) {
    std::string hidden;
    for (int number = 1; number <= 60; ++number) {
        hidden += "<div style=\"display:none\" data-kit-node=\"" + std::to_string(number) + "\">藏</div>";
    }
    auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
    web->loadHTMLString("<html><body><p id=\"first\">车友会</p>" + hidden +
                            "<script>setTimeout(function () {"
                            " document.getElementById('first').textContent = '今天洗车'; }, 10);</script></body></html>",
                        kWriteOutPage);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
    ASSERT_EQ(web->shownDocument()->innerText("first"), "车友会");
    kit::RunLoop::main().advance(0.02);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return web->shownDocument()->innerText("first") == "今天洗车"; }, 60))
        << "the change was judged hidden and never shown";
}

// A script puts an element whose content the parser reads as text into the
// page, its text the element's end tag (in capitals) and a heading after
// it.  What is laid out holds the page's own elements, no more and at the
// depths the tree has them: no heading, nothing after it shifted.  A
// style's rule on the paragraph after it still applies, and where the
// element's text is drawn it is drawn as set.  Nothing ends a plaintext
// element: what follows it is not laid out, and no end tag is drawn.
TEST_F(PageWriteOutTest, TextAScriptWritesIntoAnElementCannotEndIt) {
    struct Case {
        const char* made;      // the script's statement making `e`
        const char* tag;       // the element laid out
        const char* shownText;  // what is drawn of it; nullptr: nothing is drawn
        bool endsPage = false;  // nothing after it is laid out
    };
    const Case cases[] = {
        {"e = document.createElement('style')", "style", nullptr},
        {"e = document.createElement('script')", "script", nullptr},
        {"e = document.createElement('script'); e.setAttribute('type', 'text/plain')", "script", nullptr},
        {"e = document.createElement('script'); e.setAttribute('type', 'application/json')", "script", nullptr},
        {"e = document.createElement('title')", "title", nullptr},
        {"e = document.createElement('textarea')", "textarea", "TEXT"},
        {"e = document.createElement('xmp')", "xmp", "TEXT"},
        {"e = document.createElement('iframe')", "iframe", nullptr},
        {"e = document.createElement('noembed')", "noembed", nullptr},
        {"e = document.createElement('noframes')", "noframes", nullptr},
        {"e = document.createElement('plaintext')", "plaintext", "TEXT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        const std::string tag = c.tag;
        std::string upper = tag;
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        const std::string text = "#after { color: rgb(1, 2, 3) } /* </" + upper +
                                 "><h1 id=\"inj\">INJ</h1><" + tag + "> & </" + tag + " */";
        // As a string of the page's script, which an end tag in it would end.
        const std::string literal = kit::text::replaceAll(*kit::json::write(kit::Value(text), false), "</", "<\\/");
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        bool ran = false;
        web->addScriptMessageHandler("note", [&ran](const kit::Value&) { ran = true; });
        web->loadHTMLString("<html><head></head><body><p id=\"before\">前</p><div id=\"box\"></div><p id=\"after\">后</p>"
                            "<script>setTimeout(function () { var e; " + std::string(c.made) +
                                "; e.id = 'raw'; e.textContent = " + literal +
                                "; document.getElementById('box').appendChild(e);"
                                " window.webkit.messageHandlers.note.postMessage('ran'); }, 10);</script></body></html>",
                            kWriteOutPage);
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 600));
        kit::RunLoop::main().advance(0.02);
        // The tree written out with the element in it, and shown.
        ASSERT_TRUE(kit::RunLoop::main().runUntil(
            [&] { return ran && web->html().find("id=\"raw\"") != std::string::npos && !web->replacingPage(); }, 60));
        const auto page = web->shownDocument();
        EXPECT_EQ(page->displays("h1"), std::nullopt) << web->html();
        EXPECT_EQ(page->innerText("inj"), std::nullopt);
        const kit::WebDocument::ElementMark marks[] = {{"html", 0, ""}, {"head", 1, ""}, {"body", 1, ""},
                                                       {"p", 2, ""},    {"div", 2, ""},  {c.tag, 3, ""},
                                                       {"p", 2, ""},    {"script", 2, ""}};
        EXPECT_TRUE(page->markElements("data-check", {std::begin(marks), std::end(marks) - (c.endsPage ? 2 : 0)}))
            << web->html();
        EXPECT_EQ(page->innerText("after"), c.endsPage ? std::nullopt : std::optional<std::string>("后"));
        if (tag == "style") EXPECT_EQ(page->styleWhere("id", "after", "color"), "rgb(1, 2, 3)");
        if (tag == "title") EXPECT_EQ(page->title(), text);
        if (c.shownText) {
            // A word joiner draws nothing.
            EXPECT_EQ(kit::text::replaceAll(*page->innerText("raw"), "\u2060", ""), text);
        }
    }
}

}  // namespace pagewriteout_test
