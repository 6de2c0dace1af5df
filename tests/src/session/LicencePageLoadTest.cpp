// The user agreement loaded for real from the stand-in's web pages.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/Settings.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "src/session/LicenceViewController.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace licence_page_test {

class LicencePageLoadTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
    }
    void TearDown() override {
        driver.reset();
        host.reset();
        ClientTest::TearDown();
    }
    std::shared_ptr<LicenceViewController> open() {
        kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
        kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
        auto page = std::make_shared<LicenceViewController>();
        host->presentViewController(page, false);
        driver->settle();
        EXPECT_TRUE(driver->waitUntil([&] { return !page->webView->isLoading(); }));
        driver->settle();
        return page;
    }

    std::shared_ptr<kit::ViewController> host;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(LicencePageLoadTest, TheAgreementShowsAsAPageAndItsLinkIsFollowed) {
    auto page = open();
    EXPECT_EQ(page->webView->title(), "用户协议");
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
    const std::string tree = driver->tree();
    EXPECT_NE(tree.find("Heading \"托凡车友会用户协议\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("Picture \"托凡车友会\" -> http://img.vantrel.test/banner/agreement.jpg"), std::string::npos);

    ASSERT_TRUE(driver->scrollToBottom(page->webView->scrollView()));
    ASSERT_TRUE(driver->tap("《隐私政策》")) << driver->lastError();
    ASSERT_TRUE(driver->waitUntil([&] { return !page->webView->isLoading(); }));
    EXPECT_EQ(page->webView->url(), "http://www.vantrel.test/QA_platform/pages/privacy.html");
    EXPECT_EQ(page->webView->title(), "隐私政策");
    EXPECT_EQ(page->webView->scrollView()->contentOffset().y, 0) << "a new page shows from its top";
}

TEST_F(LicencePageLoadTest, AnUnreachableWebHostSaysNetworkError) {
    kit::Value settings = kit::Settings::all();
    settings["web"]["hosts"]["www.vantrel.test"] = "http://127.0.0.1:1";
    kit::Settings::set(settings);
    open();
    EXPECT_EQ(kit::ProgressHUD::history().back(), "error:网络异常");
}

}  // namespace licence_page_test
}  // namespace client
