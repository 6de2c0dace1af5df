// A change a page's script makes costs what it changes: the page is laid
// out again only when something drawn can show the change.  A title, an
// attribute no style reads, a script's code or what a display:none element
// holds lays nothing out; what is drawn, or may be through the page's
// styles, is laid out in a later turn as ever.  Whoever reads the page
// itself (the app) gets it as it now is all the same.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/web/ScriptEngine.h"
#include "tests/support/FoundationFixture.h"

namespace pagechangecost_test {

using kit::WebView;

constexpr const char* kOwnPage = "http://www.vantrel.test/p.html";

class PageChangeCostTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        kit::PageScriptLimits limits;
        limits.seconds = 1;  // room for sanitized code on a slow machine
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    }

    // Loads the page, turning the loop until its load finishes: the
    // documents it was laid out as, one after another.
    std::vector<std::weak_ptr<kit::WebDocument>> load(WebView& web, const std::string& html) {
        web.loadHTMLString(html, kOwnPage);
        std::vector<std::weak_ptr<kit::WebDocument>> laidOut;
        std::set<const kit::WebDocument*> seen;
        for (int turn = 0; turn < 50 && web.isLoading(); ++turn) {
            kit::RunLoop::main().runOnce(0);
            const auto& shown = web.shownDocument();
            if (shown && seen.insert(shown.get()).second) laidOut.push_back(shown);
        }
        return laidOut;
    }
};

TEST_F(PageChangeCostTest, APageWhoseScriptOnlySetsItsTitleIsLaidOutOnce) {
    const std::string page = "<html><head><title>车友会</title></head><body><p id=\"p\">车友会的一段话</p><script>";
    struct Case {
        const char* name;
        const char* script;
        std::size_t layouts;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"the title set", "document.title = '今天洗车';", 1, "今天洗车"},
        {"the title read", "var t = document.title;", 1, "车友会"},
        {"a paragraph changed", "document.getElementById('p').textContent = '明天保养';", 2, "车友会"},
    };
    for (const Case& c : cases) {
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        const auto laidOut = load(*web, page + c.script + "</script></body></html>");
        ASSERT_FALSE(web->isLoading()) << c.name;
        EXPECT_EQ(laidOut.size(), c.layouts) << c.name;
        EXPECT_EQ(web->title(), c.title) << c.name;
        EXPECT_EQ(web->shownDocument()->title(), c.title) << c.name;
        EXPECT_EQ(web->stringByEvaluatingJavaScript("document.title"), c.title) << c.name;
        EXPECT_EQ(web->document()->title(), c.title) << c.name;
    }
}

// The app's script changes a page whose own script already changed it (so
// the page as laid out knows its elements): a change is laid out in the
// next turn only where something drawn can show it.
TEST_F(PageChangeCostTest, AChangeIsLaidOutOnlyWhereSomethingDrawnCanShowIt) {
    const std::string page =
        "<html><head><title>车友会</title><style>p.read { color: gray; } [data-mark] { font-weight: bold; }</style>"
        "</head><body><p id=\"p\">车友会的一段话</p><div id=\"hidden\" style=\"display: none\"><p id=\"inner\">藏起来的</p>"
        "</div><script>document.getElementById('p').textContent = '今天洗车';</script></body></html>";
    struct Case {
        const char* name;
        const char* script;
        bool laidOut;
        const char* read;  // what the app then reads of the page, and finds
        const char* found;
    };
    const std::vector<Case> cases = {
        {"the title", "document.title = '明天保养';", false, "document.title", "明天保养"},
        {"an attribute no style reads", "document.getElementById('p').setAttribute('data-seen', '1');", false,
         "document.getElementById('p').getAttribute('data-seen')", "1"},
        {"an attribute no style reads, removed", "document.getElementById('p').removeAttribute('data-seen');", false,
         "String(document.getElementById('p').getAttribute('data-seen'))", "null"},
        {"an attribute a style names", "document.getElementById('p').setAttribute('data-mark', '1 & \"2\"');", true,
         "document.getElementById('p').outerHTML", "<p id=\"p\" data-mark=\"1 &amp; &quot;2&quot;\">今天洗车</p>"},
        {"a class", "document.getElementById('p').className = 'read';", true, "document.getElementById('p').className",
         "read"},
        {"a class under display:none", "document.getElementById('inner').className = 'read';", false,
         "document.getElementById('inner').className", "read"},
        {"text under display:none", "document.getElementById('inner').textContent = '还藏着';", false,
         "document.getElementById('inner').textContent", "还藏着"},
        {"a script's code", "document.querySelector('script').textContent = 'var x = 1;';", false,
         "document.querySelector('script').textContent", "var x = 1;"},
        {"the hidden element's own style", "document.getElementById('hidden').setAttribute('style', '');", true,
         "document.getElementById('hidden').getAttribute('style')", ""},
        {"a style sheet under display:none", "document.getElementById('inner').innerHTML = '<style>p { margin: 0 }</style>';",
         true, "document.getElementById('inner').innerHTML", "<style>p { margin: 0 }</style>"},
        {"a paragraph's text", "document.getElementById('p').textContent = '<明天> & \"保养\"';", true,
         "document.getElementById('p').innerHTML", "&lt;明天&gt; &amp; \"保养\""},
    };
    for (const Case& c : cases) {
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        ASSERT_EQ(load(*web, page).size(), 2u) << c.name;
        std::weak_ptr<kit::WebDocument> shown = web->shownDocument();
        web->stringByEvaluatingJavaScript(c.script);
        for (int turn = 0; turn < 3; ++turn) kit::RunLoop::main().runOnce(0);
        EXPECT_EQ(shown.expired(), c.laidOut) << c.name;
        EXPECT_EQ(web->stringByEvaluatingJavaScript(c.read), c.found) << c.name;
    }
}

// What nothing draws is still laid out for whoever reads the page itself.
TEST_F(PageChangeCostTest, TheAppReadsAChangeNothingDrawsAsThePageNowIs) {
    auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
    load(*web, "<html><body><p id=\"p\">车友会</p><script>document.getElementById('p').setAttribute('data-seen', '1');"
               "</script></body></html>");
    ASSERT_FALSE(web->isLoading());
    std::weak_ptr<kit::WebDocument> shown = web->shownDocument();
    EXPECT_EQ(shown.lock()->attribute("p", "data-seen"), std::nullopt) << "the page as drawn was laid out again";
    EXPECT_EQ(web->document()->attribute("p", "data-seen"), "1");
    EXPECT_TRUE(shown.expired());
}

}  // namespace pagechangecost_test
