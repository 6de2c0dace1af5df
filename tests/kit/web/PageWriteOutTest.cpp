// What a page's scripts changed reaches the screen as the tree written out
// and parsed again.  A large page's tree is written out a piece a turn while
// the turn's bound lasts, taking in what changes meanwhile; and a change is
// judged by the page as laid out only once its elements carry the tree's
// numbers, whatever numbers the page's own markup writes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "kit/foundation/LoopTurn.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/web/ScriptEngine.h"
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
        web->stringByEvaluatingJavaScript("document.getElementById('second').textContent = '明天保养';");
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

}  // namespace pagewriteout_test
