// An exchange in the hosted credit mall, opened from the user tab, is the
// user tab's coin figure once the person pulls the page.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "src/app/ApplicationMain.h"
#include "src/credits/CreditWebViewController.h"
#include "tests/src/app/UserTabTest.h"

namespace client::user_tab_test {
namespace {

class UserTabMallExchangeTest : public UserTabTest {
protected:
    void SetUp() override {
        UserTabTest::SetUp();
        loadWebPagesOverHttp();
    }
    // The mall page on top, once transitions and its load have ended.
    std::shared_ptr<CreditWebViewController> mallPage() {
        driver->advance(1);
        auto page = std::dynamic_pointer_cast<CreditWebViewController>(userNav()->topViewController());
        if (!page || !page->webView) return nullptr;
        EXPECT_TRUE(driver->waitUntil(
            [&] { return !page->webView->loadedRequests().empty() && !page->webView->isLoading(); }, 20));
        driver->settle();
        return page;
    }
    bool onPage(const std::string& text) const { return driver->tree().find(text) != std::string::npos; }
};

TEST_F(UserTabMallExchangeTest, TheCoinsSpentInTheMallAreTheUserTabsFigureAfterAPull) {
    signInBeforeLaunch();
    openUserTab();
    EXPECT_EQ(tab()->integralLabelNumber->text(), "3000");

    ASSERT_TRUE(driver->tap("积分商城")) << driver->lastError();
    auto home = mallPage();
    ASSERT_TRUE(home);
    ASSERT_TRUE(driver->tapLink("洗车券")) << driver->lastError();
    ASSERT_TRUE(mallPage());
    EXPECT_TRUE(onPage("500 托凡币"));
    ASSERT_TRUE(driver->tapLink("立即兑换")) << driver->lastError();
    ASSERT_TRUE(mallPage());
    EXPECT_TRUE(onPage("将扣除 500 托凡币"));
    ASSERT_TRUE(driver->tapLink("确认兑换，回到首页")) << driver->lastError();
    EXPECT_EQ(mallPage(), home);
    EXPECT_TRUE(onPage("兑换成功，托凡币已扣除。"));
    // A reload of the home, as a person pulling it would, spends nothing more.
    home->webView->reload();
    EXPECT_EQ(mallPage(), home);
    EXPECT_TRUE(onPage("兑换成功，托凡币已扣除。"));

    ASSERT_TRUE(driver->back());
    driver->advance(1);
    ASSERT_EQ(userNav()->topViewController(), std::static_pointer_cast<kit::ViewController>(tab()));
    pullToRefresh();
    driver->advance(2);
    EXPECT_EQ(tab()->integralLabelNumber->text(), "2500");
}

}  // namespace
}  // namespace client::user_tab_test
