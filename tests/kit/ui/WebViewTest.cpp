/*
 * Runs page loads and script calls on a WebView and checks what the delegate and the caller see.
 * Navigator writes its callbacks to one log, so a test can compare their order as well as their
 * content, and the log is cleared between steps. Loads and script results arrive through the main
 * RunLoop, so a test must advance it before reading them.
 */
#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/WebView.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

class Navigator : public WebViewDelegate {
public:
    bool shouldStartLoad(WebView&, const URLRequest& r, WebNavigationType) override {
        log.push_back("should " + r.url);
        return r.url.rfind("blocked:", 0) != 0;
    }
    void didStartLoad(WebView&) override { log.push_back("start"); }
    // Logs the title as it stands when the load finishes, so a title set any later would not show.
    void didFinishLoad(WebView& w) override { log.push_back("finish " + w.title()); }
    void didFailLoad(WebView&, const std::string& e) override { log.push_back("fail " + e); }
    std::vector<std::string> log;
};

class WebViewTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        web = std::make_shared<WebView>(Rect{0, 0, 320, 480});
        nav = std::make_shared<Navigator>();
        web->setDelegate(nav);
    }
    std::shared_ptr<WebView> web;
    std::shared_ptr<Navigator> nav;
};

TEST_F(WebViewTest, LoadsThroughTheDelegateAndThePageLoader) {
    // The result picks the outcome: nullopt leaves the load running, a page with text in its third
    // field fails with that text, and any other page finishes.
    WebView::setPageLoader([](const URLRequest& r) -> std::optional<WebPage> {
        if (r.url == "http://x/slow") return std::nullopt;
        if (r.url == "http://x/down") return WebPage{"", "", std::string("offline")};
        return WebPage{"规则", "<p>ok</p>", std::nullopt};
    });
    web->loadRequest({"http://x/rules"});
    EXPECT_TRUE(web->isLoading());
    RunLoop::main().advance(0);
    EXPECT_EQ(nav->log, (std::vector<std::string>{"should http://x/rules", "start", "finish 规则"}));
    EXPECT_EQ(web->estimatedProgress(), 1);

    nav->log.clear();
    web->loadRequest({"blocked:pay"});
    EXPECT_EQ(nav->log, (std::vector<std::string>{"should blocked:pay"}));
    // A refused request leaves the current address alone.
    EXPECT_EQ(web->url(), "http://x/rules");

    nav->log.clear();
    web->userTapLink("http://x/down");
    RunLoop::main().advance(0);
    EXPECT_EQ(nav->log, (std::vector<std::string>{"should http://x/down", "start", "fail offline"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->estimatedProgress(), 1) << "a failed load has no progress left to make, as a finished one";
    EXPECT_TRUE(web->canGoBack());

    nav->log.clear();
    web->loadRequest({"http://x/slow"});
    RunLoop::main().advance(10);
    EXPECT_TRUE(web->isLoading());
    // The loader gave no page, so the test supplies the title itself, before finishLoad makes the
    // delegate read it.
    web->setTitle("慢");
    web->finishLoad();
    EXPECT_EQ(nav->log, (std::vector<std::string>{"should http://x/slow", "start", "finish 慢"}));

    // Stopped by the app, a load ends its progress as a finished one does.
    web->loadRequest({"http://x/slow"});
    RunLoop::main().advance(1);
    EXPECT_LT(web->estimatedProgress(), 1);
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->estimatedProgress(), 1);
}

TEST_F(WebViewTest, ScriptBridgesAndEvaluationsAreRecordedPerPage) {
    std::vector<Value> got;
    web->addScriptMessageHandler("share", [&](const Value& body) { got.push_back(body); });
    EXPECT_TRUE(web->postScriptMessage("share", Value{{"title", "t"}}));
    // No handler is registered under "pay", so the post reports false and got keeps its single
    // entry.
    EXPECT_FALSE(web->postScriptMessage("pay", {}));
    EXPECT_EQ(got.size(), 1u);

    web->loadHTMLString("<html/>", "http://x/");
    web->setScriptObject("bridge", {{"close", [](const Array&) { return Value("closed"); }}});
    EXPECT_EQ(web->callScriptObject("bridge", "close"), Value("closed"));
    // A missing function on a known object gives an empty optional, as a missing object does
    // below.
    EXPECT_FALSE(web->callScriptObject("bridge", "open").has_value());
    // A new page has a fresh script context: the object is gone.
    web->loadRequest({"http://other/"});
    // The run loop has not been advanced since loadRequest, so the object must go when the load
    // starts, not when the page arrives.
    EXPECT_FALSE(web->callScriptObject("bridge", "close").has_value());

    Value result;
    web->scriptEvaluator = [](const std::string& s) { return Value(s == "document.title" ? "T" : ""); };
    // The callback writes to result by reference, and result is read only after the run loop has
    // been advanced.
    web->evaluateJavaScript("document.title", [&](const Value& r, const std::string&) { result = r; });
    RunLoop::main().advance(0);
    EXPECT_EQ(result, Value("T"));
    EXPECT_EQ(web->evaluatedScripts(), (std::vector<std::string>{"document.title"}));
}

}  // namespace
}  // namespace kit
