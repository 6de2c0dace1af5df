// The user agreement page opened from the login screen.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Settings.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "src/session/LicenceViewController.h"
#include "src/session/LoginGate.h"
#include "src/session/LoginViewController.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace licence_test {

class LicenceViewControllerTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
        // Pages stay loading until the test lets them finish or fail.
        kit::WebView::setPageLoader([](const kit::URLRequest&) { return std::optional<kit::WebPage>(); });
    }
    void TearDown() override {
        driver.reset();
        host.reset();
        ClientTest::TearDown();
    }
    std::shared_ptr<LicenceViewController> openFromLogin() {
        EXPECT_TRUE(LoginGate::checkLoginToRegisterPage(*host));
        driver->advance(1);
        EXPECT_TRUE(driver->tap("《用户协议》")) << driver->lastError();
        driver->advance(1);
        return driver->visibleController<LicenceViewController>();
    }

    std::shared_ptr<kit::ViewController> host;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(LicenceViewControllerTest, TheAgreementPageLoadsFreshFromTheWebHost) {
    auto page = openFromLogin();
    ASSERT_TRUE(page);
    const std::string prefix =
        "http://" + kit::Settings::string("backend.web_host") + "/QA_platform/pages/user's_agreement.html?rd=";
    const std::string first = page->webView->url();
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    // The time of opening, in whole seconds (a second has passed since).
    const long long now = static_cast<long long>(kit::Clock::now());
    EXPECT_EQ(first.substr(prefix.size()), std::to_string(now - 1));
    EXPECT_EQ(page->webView->frame(), (kit::Rect{0, 64, 375, 667 - 64}));
    EXPECT_EQ(kit::ProgressHUD::status(), "加载中...");
    page->webView->finishLoad("用户协议");
    EXPECT_FALSE(kit::ProgressHUD::isVisible());

    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("licence.back")));
    driver->advance(1);
    auto login = driver->visibleController<LoginViewController>();
    ASSERT_TRUE(login);

    // A second later the page is asked for again, not taken from a cache.
    ASSERT_TRUE(driver->tap("《用户协议》"));
    driver->advance(1);
    auto again = driver->visibleController<LicenceViewController>();
    ASSERT_TRUE(again);
    EXPECT_NE(again->webView->url(), first);
}

TEST_F(LicenceViewControllerTest, AFailedLoadSaysSoAndLeavingHidesTheLoadingText) {
    auto page = openFromLogin();
    ASSERT_TRUE(page);
    page->webView->failLoad("offline");
    EXPECT_EQ(kit::ProgressHUD::history().back(), "error:网络异常");

    page->webView->reload();
    EXPECT_EQ(kit::ProgressHUD::status(), "加载中...");
    // The loading HUD takes the touches; the screen is left by its back action.
    page->backClicked();
    driver->advance(1);
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
    EXPECT_TRUE(driver->visibleController<LoginViewController>());
}

TEST_F(LicenceViewControllerTest, LinksInsideThePageOpenInTheSameView) {
    auto page = openFromLogin();
    ASSERT_TRUE(page);
    page->webView->finishLoad();
    ASSERT_TRUE(driver->followLink("http://www.vantrel.test/QA_platform/pages/privacy.html"));
    EXPECT_EQ(page->webView->url(), "http://www.vantrel.test/QA_platform/pages/privacy.html");
    EXPECT_EQ(driver->visibleController(), page);
}

}  // namespace licence_test
}  // namespace client
