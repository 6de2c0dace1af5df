/*
 * Exercises the traffic violation page and the bridge between its script and the app. The page
 * calls in through prompts, either to learn the user id or to hand over an order; the prompt
 * returns at once, and the outcome of an order comes back later as a weixinPayCallback script with
 * "1" or "0". The fixture signs in a user and registers WeChat before a screen opens, and the
 * tests then read the evaluated scripts, the pending payment and the alerts. The bridge tests
 * check the parsing and the log form without a screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "kit/foundation/Settings.h"
#include "kit/render/Render.h"
#include "kit/services/WeChatApi.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/WebDocument.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "src/compare/RegulationsController.h"
#include "src/compare/ViolationBridge.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace violation_test {

// The uid matches the user signed in by the fixture, and idx names two violations in one order.
constexpr const char* kOrder =
    R"({"uid":"501","car_no":"沪A·D3721","idx":"1,2","contact_name":"李先生","contact_tel":"13912345678"})";

// Tests call open() themselves, so that they can choose the address or install a fetcher and
// script engine first.
class ViolationPageTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // This uid is what the page should receive when it asks getUid.
        Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
        kit::WeChatApi::registerApp(kit::Settings::get("wechat.app_id").stringValue());
        kit::WeChatApi::setInstalled(true);
    }
    void TearDown() override {
        // Released in the reverse order of open(), and before the base class tears down. Left
        // alone, these members would live until the fixture is destroyed, which is after that
        // tear-down.
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }
    // The title and address are set before the driver puts the screen up and settles it. A second
    // call replaces the screen, so the scripts recorded by the earlier page are no longer counted.
    void open(const std::string& url = ViolationBridge::lookupPageUrl()) {
        screen = std::make_shared<RegulationsController>();
        screen->titleName = "违章查缴";
        screen->webUrl = url;
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    // Counts exact matches of the whole script text, argument included, so a test can show that
    // the page was answered once and not twice.
    int callbacks(const std::string& script) const {
        const auto& all = screen->webView->evaluatedScripts();
        return int(std::count(all.begin(), all.end(), script));
    }
    // Returns as soon as the page has been sent any script. It is only useful for the first
    // answer; once one is recorded it returns immediately, so later answers are awaited by count.
    bool waitForCallback() {
        return driver->waitUntil([&] { return !screen->webView->evaluatedScripts().empty(); });
    }

    std::shared_ptr<RegulationsController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(ViolationPageTest, ServicePageGetsTheUserIdOthersGetNothing) {
    open();
    EXPECT_EQ(screen->webView->pagePrompt("getUid"), std::optional<std::string>("501"));
    // An unknown prompt gets an empty string, which is different from nullopt: the prompt was
    // still answered.
    EXPECT_EQ(screen->webView->pagePrompt("somethingElse"), std::optional<std::string>(""));
    // The same prompts from a page at another address reveal no user id and place no order.
    open("http://pages.example.test/carillegal.html");
    EXPECT_EQ(screen->webView->pagePrompt("getUid"), std::optional<std::string>(""));
    EXPECT_EQ(screen->webView->pagePrompt("weixinPay", kOrder), std::optional<std::string>(""));
    // Gives a wrongly sent order time to reach the backend before its absence is checked.
    driver->advance(1);
    EXPECT_TRUE(backend().routeCalls().empty() ||
                std::none_of(backend().routeCalls().begin(), backend().routeCalls().end(),
                             [](const auto& c) { return c.path == "/violation/submit_order"; }));
}

TEST_F(ViolationPageTest, OrderStartsOnePaymentAndThePageHearsOne) {
    open();
    // The empty string only ends the prompt. The result of the order arrives afterwards through
    // the callback script.
    EXPECT_EQ(screen->webView->pagePrompt("weixinPay", kOrder), std::optional<std::string>(""));
    ASSERT_TRUE(waitForCallback());
    // If the count is wrong, the HUD history is printed, as it may hold the message the user was
    // shown.
    EXPECT_EQ(callbacks("weixinPayCallback(\"1\")"), 1) << testing::PrintToString(kit::ProgressHUD::history());
    auto pay = kit::WeChatApi::pendingPay();
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->partnerId, "1900000109");
    EXPECT_EQ(pay->package, "Sign=WXPay");
    EXPECT_GT(pay->timeStamp, 0u);
}

TEST_F(ViolationPageTest, RefusedOrderTellsThePageAndShowsTheReason) {
    open();
    screen->webView->pagePrompt("weixinPay", kOrder);
    // The first order has to be answered before the second is sent, because only then does the
    // second count as a duplicate.
    ASSERT_TRUE(waitForCallback());
    // Ends the first payment, so the repeated order is not sent while one is still pending.
    kit::WeChatApi::finishPay(0);
    screen->webView->pagePrompt("weixinPay", kOrder);  // the same violations again
    // The first order already left a "1" script behind, so waitForCallback() would return too
    // early. Waiting for the "0" itself avoids that.
    ASSERT_TRUE(driver->waitUntil([&] { return callbacks("weixinPayCallback(\"0\")") == 1; }));
    auto alert = driver->alert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(driver->sees("温馨提示"));
    EXPECT_TRUE(driver->sees("该违章已提交缴费，请勿重复下单"));
    EXPECT_TRUE(driver->answerAlert("我知道了"));
}

TEST_F(ViolationPageTest, NetworkFailureAndBadOrdersStillAnswerThePage) {
    open();
    // This order lacks idx and both contact fields. The page still hears "0", since otherwise its
    // script would wait without an end.
    screen->webView->pagePrompt("weixinPay", R"({"uid":"501","car_no":"沪A·D3721"})");
    ASSERT_TRUE(waitForCallback());
    EXPECT_EQ(callbacks("weixinPayCallback(\"0\")"), 1);

    kit::Value settings = kit::Settings::all();
    // Points the order request at a local port where no server is expected, so the connection
    // fails. The page is already open, so only the request that follows is affected.
    settings["violation"]["host"] = "127.0.0.1:1";
    kit::Settings::set(settings);
    screen->webView->pagePrompt("weixinPay", kOrder);
    // The count goes from 1 to 2: the incomplete order gave the first "0" and the failed
    // connection gives the second.
    ASSERT_TRUE(driver->waitUntil([&] { return callbacks("weixinPayCallback(\"0\")") == 2; }));
    EXPECT_FALSE(kit::WeChatApi::pendingPay());
}

// The served page as a person uses it: its script asks for the user id,
// 查询 lists the violations, 微信缴费 hands the order over and the page
// shows what the app answered.
TEST_F(ViolationPageTest, TheServedPageAsksForTheUserAndPaysByTaps) {
    // Both must be installed before open(), because the page starts loading while the screen comes
    // up. With them the page's own script makes the prompts, not the test.
    kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
    open();
    // The document can exist while the page is still loading, so both conditions are needed before
    // a link is tapped.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->webView->document() && !screen->webView->isLoading(); }));
    driver->settle();
    ASSERT_TRUE(driver->tapLink("查询"));
    const auto& page = screen->webView->document();
    // The id can only appear here if the page's script called getUid and used the answer.
    EXPECT_NE(page->innerText("car").value_or("").find("车主 501"), std::string::npos) << "the page asked getUid";
    EXPECT_NE(page->innerText("found").value_or("").find("闯红灯"), std::string::npos);
    EXPECT_NE(page->innerText("found").value_or("").find("合计：罚款 300 元，扣 8 分"), std::string::npos);
    // The picture is written only when the variable names a directory. A failed rendering is
    // ignored here and does not fail the test.
    if (const char* dir = std::getenv("VANTREL_PICTURES")) {
        auto picture = kit::render::renderWindow(*driver->window(), 2);
        if (picture) kit::render::writePng(*picture, std::string(dir) + "/violation_query.png");
    }
    ASSERT_TRUE(driver->tapLink("微信缴费"));
    ASSERT_TRUE(waitForCallback());
    EXPECT_EQ(callbacks("weixinPayCallback(\"1\")"), 1);
    ASSERT_TRUE(kit::WeChatApi::pendingPay());
    // The page's own text shows that its script ran the callback, not merely that the app sent it.
    EXPECT_EQ(screen->webView->document()->innerText("outcome"), "已发起微信支付");
}

struct PaymentCase {
    const char* text;
    bool wellFormed;
};

// One reply is complete; the others have an empty partnerid, no timestamp, a timestamp of
// 9999999999, which is above the 32-bit unsigned limit of 4294967295, or text that is not a JSON
// object. None of these may yield a half-filled payment.
TEST(ViolationBridgeTest, PaymentOnlyFromAWellFormedReply) {
    const PaymentCase cases[] = {
        {R"({"partnerid":"1","prepayid":"wx1","noncestr":"n","timestamp":"1773540000","package":"Sign=WXPay","sign":"s"})",
         true},
        {R"({"partnerid":"","prepayid":"wx1","noncestr":"n","timestamp":"1","package":"p","sign":"s"})", false},
        {R"({"partnerid":"1","prepayid":"wx1","noncestr":"n","package":"p","sign":"s"})", false},
        {R"({"partnerid":"1","prepayid":"wx1","noncestr":"n","timestamp":"9999999999","package":"p","sign":"s"})", false},
        {"not json", false},
        {"", false},
        {"[]", false},
    };
    for (const PaymentCase& c : cases) EXPECT_EQ(ViolationBridge::readPayment(c.text).has_value(), c.wellFormed) << c.text;
}

TEST(ViolationBridgeTest, LogFormHidesPlateNameAndPhone) {
    auto order = ViolationBridge::readOrder(kOrder);
    ASSERT_TRUE(order);
    const std::string logged = ViolationBridge::redacted(*order);
    // For the plate only the part after the region prefix is searched, so this check says nothing
    // about the prefix.
    for (const char* secret : {"D3721", "李先生", "13912345678"}) EXPECT_EQ(logged.find(secret), std::string::npos);
}

TEST_F(ViolationPageTest, ProgressBarFadesAndShowsAgainOnTheNextLoad) {
    open();
    auto bar = screen->progressView();
    // Full progress ends the load. One second is enough for the bar to fade to an alpha of 0.
    screen->webView->setEstimatedProgress(1);
    driver->advance(1);
    EXPECT_EQ(bar->alpha, 0);
    // The next load runs in the same web view with the same bar, so the faded alpha has to be
    // undone or later loads would show no progress.
    screen->webView->loadRequest(kit::URLRequest(ViolationBridge::lookupPageUrl() + "?page=2"));
    screen->webView->setEstimatedProgress(0.5);
    EXPECT_EQ(bar->alpha, 1);
    EXPECT_EQ(screen->titleName, "违章查缴");
}

}  // namespace violation_test
}  // namespace client
