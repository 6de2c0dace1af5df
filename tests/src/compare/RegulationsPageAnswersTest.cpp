// The violation page's confirm panel and its answer after an unusable order reply.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cstdlib>

#include "kit/foundation/Gzip.h"
#include "kit/render/Render.h"
#include "kit/foundation/Settings.h"
#include "kit/services/WeChatApi.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "src/compare/RegulationsController.h"
#include "src/compare/ViolationBridge.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace violation_answers_test {

// Same user and plate throughout, with one violation, so only the backend's reply differs between
// the orders below.
constexpr const char* kPaidOrder =
    R"({"uid":"501","car_no":"沪A·D3721","idx":"3","contact_name":"李先生","contact_tel":"13912345678"})";

// The page is opened in SetUp, so every test starts signed in, with WeChat registered and the
// lookup page on screen.
class ViolationAnswersTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
        kit::WeChatApi::registerApp(kit::Settings::get("wechat.app_id").stringValue());
        kit::WeChatApi::setInstalled(true);
        screen = std::make_shared<RegulationsController>();
        screen->titleName = "违章查缴";
        screen->webUrl = ViolationBridge::lookupPageUrl();
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    void TearDown() override {
        // The screen objects go before the base class tears down, in the reverse order of their
        // creation.
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }
    // Counts over the whole life of the page. Nothing resets it between orders, so loops need a
    // running total.
    int heard(const std::string& script) const {
        const auto& all = screen->webView->evaluatedScripts();
        return int(std::count(all.begin(), all.end(), script));
    }

    std::shared_ptr<RegulationsController> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(ViolationAnswersTest, ConfirmShowsTheAlertAndThePageHearsTheTappedButton) {
    struct Case {
        const char* button;
        bool answer;
    };
    for (const Case& c : {Case{"确定", true}, Case{"取消", false}}) {
        // Empty means the page has not been answered yet, which a plain bool could not tell apart
        // from a "no". It is declared inside the loop so that each button starts unanswered.
        std::optional<bool> answer;
        // The callback keeps a reference to the local answer, so the panel has to be answered
        // before this pass ends.
        screen->webView->pageConfirm("确认删除该车辆？", [&](bool ok) { answer = ok; });
        auto alert = std::dynamic_pointer_cast<kit::AlertView>(driver->alert());
        ASSERT_TRUE(alert) << c.button;
        EXPECT_TRUE(driver->sees("温馨提醒"));
        EXPECT_TRUE(driver->sees("确认删除该车辆？"));
        EXPECT_FALSE(answer.has_value()) << "the page waits for the person";
        EXPECT_TRUE(screen->webView->isConfirmPending());
        // Unlike the checks around it, this runs only when a directory is given. Both passes write
        // the same file name, so the second picture replaces the first.
        if (const char* dir = std::getenv("VANTREL_PICTURES")) {
            auto picture = kit::render::renderWindow(*driver->window(), 1);
            ASSERT_TRUE(picture);
            kit::render::writePng(*picture, std::string(dir) + "/violation_confirm.png");
        }
        ASSERT_TRUE(driver->answerAlert(c.button));
        EXPECT_EQ(answer, std::optional<bool>(c.answer)) << c.button;
        EXPECT_FALSE(screen->webView->isConfirmPending());
        // The alert must be gone before the next pass, or that pass could find this one instead of
        // its own.
        EXPECT_FALSE(driver->alert());
    }
}

// Replies to the order that hold no readable dictionary.
struct UnusableReply {
    // The name only labels failures; the body is sent to the app byte for byte.
    const char* name;
    std::string body;
};

TEST_F(ViolationAnswersTest, UnusableOrderReplyStillTellsThePageNo) {
    const UnusableReply replies[] = {
        {"gzip", kit::gzip::compress(R"({"err_code":0,"result":{"status":1}})").value_or("")},
        {"not json", "<html>502</html>"},
        {"array", R"([{"err_code":0}])"},
        {"number", "1"},
        {"text", R"("ok")"},
    };
    // All replies go to one page, so the "0" scripts add up: after the third reply three are
    // expected.
    int expected = 0;
    for (const UnusableReply& r : replies) {
        // The body is copied into the handler, so the route does not depend on the loop's
        // reference. The route is set before the order is sent.
        backend().addRoute("POST", "/violation/submit_order", [body = r.body](backend::RouteCall&) {
            backend::HttpReply reply;
            reply.contentType = "application/json";
            reply.body = body;
            return reply;
        });
        EXPECT_EQ(screen->webView->pagePrompt("weixinPay", kPaidOrder), std::optional<std::string>("")) << r.name;
        ++expected;
        ASSERT_TRUE(driver->waitUntil([&] { return heard("weixinPayCallback(\"0\")") == expected; })) << r.name;
        // The array holds an err_code of 0, yet it must not pass for a success, because the reply
        // itself is not a dictionary.
        EXPECT_EQ(heard("weixinPayCallback(\"1\")"), 0) << r.name;
        EXPECT_FALSE(driver->alert()) << r.name;
        EXPECT_FALSE(kit::WeChatApi::pendingPay()) << r.name;
    }
}

}  // namespace violation_answers_test
}  // namespace client
