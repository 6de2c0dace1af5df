#pragma once
// A credit-mall test: the credits test's signed-in user and tab bar, web
// pages fetched for real from the stand-in's mall, and helpers to follow the
// mall's pages as a person does.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Label.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "src/credits/CreditWebViewController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/credits/CreditsTest.h"

namespace client::credits_test {

class CreditMallTest : public CreditsTest {
protected:
    void SetUp() override {
        CreditsTest::SetUp();
        kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
        kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
    }

    std::string base() { return "http://" + backend().hostAndPort(); }

    std::shared_ptr<CreditWebViewController> top() const {
        return std::dynamic_pointer_cast<CreditWebViewController>(nav->topViewController());
    }
    // Transitions end, the top page's load has ended.
    std::shared_ptr<CreditWebViewController> settled() {
        driver->advance(1);
        auto page = top();
        if (page) waitLoaded(*page);
        return page;
    }
    void waitLoaded(const CreditWebViewController& page) {
        driver->settle();
        ASSERT_TRUE(page.webView);
        EXPECT_TRUE(driver->waitUntil(
            [&] { return !page.webView->loadedRequests().empty() && !page.webView->isLoading(); }, 20));
        driver->settle();
    }
    std::shared_ptr<CreditWebViewController> openMall() {
        ScreenRouter::push(*nav, "creditMall", "creditMall", kit::Value::dict());
        return settled();
    }
    // The page's title as the screen's own navigation view shows it.
    static std::string shownTitle(const CreditWebViewController& page) {
        for (const auto& v : page.navigationView->subviews()) {
            if (auto label = std::dynamic_pointer_cast<kit::Label>(v)) return label->text();
        }
        return {};
    }
    // The screen's text, web pages' headings, paragraphs and links included.
    bool onPage(const std::string& text) const { return driver->tree().find(text) != std::string::npos; }

    backend::HttpCall lastMallCall() {
        auto calls = backend().routeCalls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->path.rfind("/mall/", 0) == 0) return *it;
        }
        return {};
    }

    // Every notification of these names, in order.
    void record(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            tokens.push_back(kit::NotificationCenter::defaultCenter().addObserver(
                name, [this](const kit::Notification& n) { posted.push_back(n); }));
        }
    }
    std::vector<kit::Notification> posted;
    std::vector<kit::ObserverToken> tokens;

    void TearDown() override {
        tokens.clear();
        CreditsTest::TearDown();
    }
};

}  // namespace client::credits_test
