// A change a page's script makes costs what it changes: the page is laid
// out again only when something drawn can show the change.  A title, an
// attribute no style reads, a script's code, what a display:none element
// holds or a node outside the document lays nothing out; what is drawn, or
// may be through the page's styles, is laid out in a later turn as ever.
// Whoever reads the page itself (the app) gets it as it now is all the
// same.  A read of the page as laid out (a computed style, a box) lays out
// only what a change left to lay out, once; and a page without scripts
// makes no world for them.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/web/PageScript.h"
#include "kit/web/ScriptEngine.h"
#include "tests/kit/web/AppScript.h"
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
        EXPECT_EQ(webtest::evaluated(*web, "document.title"), c.title) << c.name;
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
        webtest::evaluated(*web, c.script);
        for (int turn = 0; turn < 3; ++turn) kit::RunLoop::main().runOnce(0);
        EXPECT_EQ(shown.expired(), c.laidOut) << c.name;
        EXPECT_EQ(webtest::evaluated(*web, c.read), c.found) << c.name;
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

// A script reads its page as laid out: what it reads is the page as shown,
// laid out again only for what changed, and once for all the reads after it.
TEST_F(PageChangeCostTest, AReadLaysOutOnlyWhatAChangeLeftAndOnlyOnce) {
    const std::string page =
        "<html><head><title>车友会</title><style>h1 { color: rgb(200, 0, 0); height: 40px; } h1.read { color: rgb(0, 0, 200); height: 60px; }"
        "</style></head><body><h1 id=\"h\">车友会</h1><p id=\"p\">车友会的一段话</p><script>";
    struct Case {
        const char* name;
        const char* script;
        std::size_t layouts;
        const char* title;  // what the script read
    };
    const std::vector<Case> cases = {
        {"a computed style", "document.title = getComputedStyle(document.getElementById('h')).color;", 1, "rgb(200, 0, 0)"},
        {"a box", "document.title = document.getElementById('h').getBoundingClientRect().height;", 1, "40"},
        {"an offset and a style, read twice",
         "const h = document.getElementById('h'); document.title = h.offsetHeight + ' ' + getComputedStyle(h).color + ' ' +"
         "h.offsetHeight;",
         1, "40 rgb(200, 0, 0) 40"},
        {"a style after a change, read twice",
         "const h = document.getElementById('h'); h.className = 'read';"
         "document.title = getComputedStyle(h).color + ' ' + getComputedStyle(h).color + ' ' + h.offsetHeight;",
         2, "rgb(0, 0, 200) rgb(0, 0, 200) 60"},
        {"a box after a change nothing draws",
         "const h = document.getElementById('h'); h.setAttribute('data-seen', '1');"
         "document.title = h.getBoundingClientRect().height + ' ' + h.offsetHeight;",
         1, "40 40"},
    };
    for (const Case& c : cases) {
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        const auto laidOut = load(*web, page + c.script + "</script></body></html>");
        ASSERT_FALSE(web->isLoading()) << c.name;
        EXPECT_EQ(laidOut.size(), c.layouts) << c.name;
        EXPECT_EQ(web->title(), c.title) << c.name;
        // The page's elements still lead back to the tree's: the app reads through them.
        EXPECT_EQ(webtest::evaluated(*web, "getComputedStyle(document.getElementById('p')).display"), "block")
            << c.name;
    }
}

// Nodes a script made, or took out, and never put in the page change
// nothing of it: not what is drawn, nor what the app reads of the page.
TEST_F(PageChangeCostTest, AChangeToANodeOutsideTheDocumentLaysNothingOut) {
    const std::string page =
        "<html><head><style>.read { color: gray; }</style></head><body><p id=\"p\">车友会的一段话</p>"
        "<div id=\"gone\">拿走的</div><script>window.made = document.createElement('div');"
        "window.gone = document.getElementById('gone'); gone.remove();</script></body></html>";
    struct Case {
        const char* name;
        const char* script;
        bool laidOut;
        const char* read;  // what the app then reads, and finds
        const char* found;
    };
    const std::vector<Case> cases = {
        {"a class added to a made element", "made.classList.add('read');", false, "made.className", "read"},
        {"an attribute of a removed element", "gone.setAttribute('class', 'read');", false, "gone.className", "read"},
        {"text of a made element", "made.textContent = '新的';", false, "made.textContent", "新的"},
        {"HTML into a removed element", "gone.innerHTML = '<b>粗</b>';", false, "gone.innerHTML", "<b>粗</b>"},
        {"an element put into a made one", "made.appendChild(document.createElement('span'));", false,
         "made.innerHTML", "<span></span>"},
        {"a made text's data", "const t = document.createTextNode('a'); made.appendChild(t); t.data = 'b';", false,
         "made.textContent", "b"},
        {"HTML beside a made element's child", "made.innerHTML = '<i>斜</i>'; made.firstChild.insertAdjacentHTML('afterend', '<u>下</u>');",
         false, "made.innerHTML", "<i>斜</i><u>下</u>"},
        {"an element of the page moved into a made one", "made.appendChild(document.getElementById('p'));", true,
         "String(document.getElementById('p'))", "null"},
        {"a made element put into the page", "made.textContent = '新的'; document.body.appendChild(made);", true,
         "document.body.lastElementChild.textContent", "新的"},
        {"a removed element's child taken out", "gone.innerHTML = '<b>粗</b>'; gone.firstChild.remove();", false,
         "gone.innerHTML", ""},
    };
    for (const Case& c : cases) {
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        ASSERT_EQ(load(*web, page).size(), 2u) << c.name;
        std::weak_ptr<kit::WebDocument> shown = web->shownDocument();
        webtest::evaluated(*web, c.script);
        for (int turn = 0; turn < 3; ++turn) kit::RunLoop::main().runOnce(0);
        EXPECT_EQ(shown.expired(), c.laidOut) << c.name;
        ASSERT_TRUE(web->document()) << c.name;
        EXPECT_EQ(shown.expired(), c.laidOut) << c.name << ": the app's read laid the page out again";
        EXPECT_EQ(webtest::evaluated(*web, c.read), c.found) << c.name;
    }
}

// A page's world is made when something first runs in it: a page without
// scripts makes none, and works as ever once the app's script, a tapped
// handler or a "javascript:" address runs in it.
TEST_F(PageChangeCostTest, APageWithoutScriptsMakesNoWorldUntilSomethingRunsInIt) {
    struct Case {
        const char* name;
        const char* html;
        std::size_t worlds;  // made by its load
    };
    const std::vector<Case> cases = {
        {"a page without scripts", "<html><body><p>车友会</p></body></html>", 0},
        {"a handler attribute alone", "<html><body><button onclick=\"document.title = '点了'\">按钮</button></body></html>", 0},
        {"a script", "<html><body><p>车友会</p><script>var x = 1;</script></body></html>", 1},
        {"an empty script", "<html><body><p>车友会</p><script></script></body></html>", 1},
    };
    for (const Case& c : cases) {
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 667});
        const std::size_t before = kit::PageScript::worldsMade();
        load(*web, c.html);
        ASSERT_FALSE(web->isLoading()) << c.name;
        EXPECT_EQ(kit::PageScript::worldsMade() - before, c.worlds) << c.name;
        // The app's script finds the page loaded, in the world it made or one made for it now.
        EXPECT_EQ(webtest::evaluated(*web, "document.readyState + ' ' + document.querySelectorAll('body *').length"),
                  c.worlds ? "complete 2" : "complete 1")
            << c.name;
        EXPECT_EQ(kit::PageScript::worldsMade() - before, 1u) << c.name;
    }
}

}  // namespace pagechangecost_test
