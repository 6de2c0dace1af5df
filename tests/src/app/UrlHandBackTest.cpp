// WeChat and QQ returning to the app: share rewards, WeChat login through
// the token exchange, payment results, and addresses that are not theirs.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/services/QQApi.h"
#include "kit/services/WeChatApi.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/Application.h"
#include "kit/ui/ViewController.h"
#include "src/app/AppDelegate.h"
#include "src/credits/CreditsScreens.h"
#include "src/credits/GetAchivementView.h"
#include "src/session/ShareObject.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace {

using kit::Value;

// The delegate is not launched here; it only borrows the driver's window. Each test starts a
// request at the simulated WeChat or QQ, takes the address that service would open, and passes it
// to openURL as the system would.
class UrlHandBackTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The whole settings tree is copied, one address replaced and the tree stored again, so
        // the other WeChat values survive. The token exchange then reaches the test backend, where
        // its calls can be counted.
        Value settings = kit::Settings::all();
        settings["wechat"]["api_base"] = "http://" + backend().hostAndPort();
        kit::Settings::set(std::move(settings));
        kit::WeChatApi::registerApp(kit::Settings::string("wechat.app_id"));
        Users::updateSignInRecord(Value{{"user_info", Value{{"uid", "10201"}}}});
        registerCreditsScreens();

        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::ViewController>());
        app = std::make_shared<AppDelegate>();
        app->window = driver->window();
    }
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }

    // WeChat opens the app's scheme with its answer.
    bool handBack(const std::string& url) {
        // The calling app is given as WeChat in every call, QQ's hand-back included, so the
        // address itself has to show whose answer it is.
        const bool taken = app->openURL(kit::Application::shared(), url, "com.tencent.xin", {});
        // Settles before returning, so callers can check the effects at once; replies from the
        // backend still have to be waited for.
        driver->settle();
        return taken;
    }
    // Sends a share to a chat and lets WeChat end it with the given code. The result says whether
    // the app took the address, not whether the share succeeded.
    bool shareAndFinish(int errCode) {
        ShareObject::WXShareWithUrl("http://m.vantrel.test/content.html?id=1", "帖子", "", nullptr, 0);
        return handBack(kit::WeChatApi::finishShare(errCode));
    }
    int shareReports() {
        int n = 0;
        // The comparison is a bool that adds 1 for a match and 0 otherwise, so n ends as the
        // number of share reports received.
        for (const auto& r : backend().requests()) n += r.prefix == "experiences_scores" && r.funid == 1;
        return n;
    }
    int routeCalls(const std::string& path) {
        int n = 0;
        for (const auto& c : backend().routeCalls()) n += c.path == path;
        return n;
    }
    std::shared_ptr<GetAchivementView> popup() const {
        // Matched by class name and then cast without a check, so no other class may report this
        // name. If there are several, the first one is returned.
        auto all = driver->findIf([](kit::View& v) { return v.className() == "GetAchivementView"; }, true);
        return all.empty() ? nullptr : std::static_pointer_cast<GetAchivementView>(all[0]);
    }
    bool logged(const std::string& text) const {
        for (const auto& l : kit::log::captured()) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<AppDelegate> app;
};

TEST_F(UrlHandBackTest, ASuccessfulShareIsReportedAndRewarded) {
    struct Case {
        const char* name;
        Value awards;
        std::optional<std::string> toast;
        bool popup;
    };
    const Value achievement{{"achievementTitle", "分享达人"}, {"achievementDesc", "分享 10 次"},
                            {"achievementIcon", "ach_share"}, {"achievementId", 7}, {"actionType", 4}};
    // Takes a copy of the achievement and adds the number of coins, so the cases do not affect
    // each other.
    auto with = [&](Value assets) {
        Value a = achievement;
        a["assets"] = std::move(assets);
        return a;
    };
    // Coins and achievement are judged apart: a toast needs more than zero coins, and null counts
    // as none; the popup needs an achievement. With 3 coins and an achievement both appear, with 0
    // coins only the popup.
    const std::vector<Case> cases = {
        {"coins only", Value{{"assets", 5}, {"experiences", 10}}, "分享成功，托凡币+5", false},
        {"coins and an achievement", with(3), "分享成功，托凡币+3", true},
        {"no coins but an achievement", with(0), std::nullopt, true},
        {"coins null", with(Value()), std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand for every case, since the wait below expects exactly one
        // report and the one from the case before would spoil the count. The calls stay balanced:
        // the framework's SetUp precedes the first pair and its TearDown follows the last.
        TearDown();
        SetUp();
        const Value reply{{"result", Value{{"status", 1}, {"reason", ""}}}, {"status", 1}, {"awards", c.awards}};
        backend().script({"experiences_scores", 1, 4}, reply);

        ASSERT_TRUE(shareAndFinish(kit::WeChatErrorCode::Success));
        ASSERT_TRUE(driver->waitUntil([&] { return logged("分享结果嘛::0") && shareReports() == 1; }));
        auto sent = backend().requests().back();
        EXPECT_EQ(sent.data["op_type"].intValue(), 4);
        EXPECT_EQ(sent.data["oppos_uid"], Value(""));
        // Whatever the reply holds shows once it is in: wait for the last thing it shows.
        if (c.popup) {
            ASSERT_TRUE(driver->waitUntil([&] { return popup() != nullptr; }));
        } else {
            ASSERT_TRUE(driver->waitUntil(
                [&] { return !driver->findIf([](kit::View& v) { return v.className() == "KexToast"; }, true).empty(); }));
        }
        driver->advance(1.5);
        // The test for a toast comes before the dereference, as reading an empty optional is
        // undefined. Without an expected toast both sides are false, and the next line does the
        // checking.
        EXPECT_EQ(c.toast.has_value(), c.toast && driver->sees(*c.toast)) << driver->tree();
        // Compares the absence of a toast view with the absence of an expected text, so an
        // unexpected toast with other words fails as well.
        EXPECT_EQ(driver->findIf([](kit::View& v) { return v.className() == "KexToast"; }, true).empty(), !c.toast);
        if (c.popup) {
            // The popup is handed the whole reply and not only its "awards" part.
            EXPECT_EQ(popup()->dataDic, reply);
            EXPECT_TRUE(driver->sees("分享达人"));
            EXPECT_TRUE(driver->sees("领取奖励"));
            ASSERT_TRUE(driver->tap("暂不领取"));
            driver->advance(0.3);
            EXPECT_FALSE(popup());
        }
    }
}

TEST_F(UrlHandBackTest, AReportTheServiceRefusesShowsNothing) {
    // The inner result says 1 and awards are present, but the outer status is 0, and that one
    // decides.
    backend().script({"experiences_scores", 1, 4}, Value{{"result", Value{{"status", 1}, {"reason", ""}}},
                                                         {"status", 0},
                                                         {"awards", Value{{"assets", 5}, {"achievementTitle", "x"}}}});
    ASSERT_TRUE(shareAndFinish(kit::WeChatErrorCode::Success));
    // Waits for the log line first: that nothing is shown proves something only after the refusal
    // has been handled.
    ASSERT_TRUE(driver->waitUntil([&] { return logged("用户分享成长失败"); }));
    driver->advance(1.5);
    EXPECT_FALSE(driver->seesContaining("分享成功"));
    EXPECT_FALSE(popup());
}

TEST_F(UrlHandBackTest, ACancelledShareEarnsNothing) {
    // A cancelled share is still WeChat's answer, so the address is taken although nothing is
    // earned.
    ASSERT_TRUE(shareAndFinish(kit::WeChatErrorCode::UserCancel));
    EXPECT_TRUE(logged("分享结果嘛::-2"));
    // A report would go out over the network, so it gets a second to turn up before the count.
    driver->advance(1);
    EXPECT_EQ(shareReports(), 0);
}

TEST_F(UrlHandBackTest, AWeChatLoginEndsWithTheUserInformation) {
    std::optional<Value> info;
    // The callback is registered before the login starts and writes to a local variable, so the
    // wait below has to see it run while info still exists.
    app->finishWxRegister([&](const Value& v) { info = v; });
    ASSERT_TRUE(kit::WeChatApi::sendAuthRequest({"snsapi_userinfo", "123"}));

    // The address carries only a code. The delegate exchanges it for a token and openid, then asks
    // for the user information and hands that to the callback.
    ASSERT_TRUE(handBack(kit::WeChatApi::approveAuth("code-ok-1")));
    ASSERT_TRUE(driver->waitUntil([&] { return info.has_value(); }));

    EXPECT_EQ(app->wxCode, "code-ok-1");
    EXPECT_FALSE(app->wxToken.empty());
    EXPECT_EQ((*info)["openid"].stringValue(), app->wxOpenid);
    EXPECT_FALSE((*info)["nickname"].stringValue().empty());
    const std::string secret = kit::Settings::string("wechat.app_secret");
    // The token exchange needs the app's secret, and no captured log line may contain it.
    for (const auto& l : kit::log::captured()) EXPECT_EQ(l.find(secret), std::string::npos) << l;
}

TEST_F(UrlHandBackTest, ACancelledLoginStartsNoRequest) {
    bool called = false;
    app->finishWxRegister([&](const Value&) { called = true; });
    ASSERT_TRUE(kit::WeChatApi::sendAuthRequest({"snsapi_userinfo", "123"}));
    // The address of a cancelled login is accepted too, but it brings no code, so the exchange
    // must not begin and the callback stays silent.
    ASSERT_TRUE(handBack(kit::WeChatApi::cancelAuth()));
    driver->advance(1);
    EXPECT_EQ(routeCalls("/sns/oauth2/access_token"), 0);
    EXPECT_FALSE(called);
    EXPECT_EQ(app->wxCode, "");
}

TEST_F(UrlHandBackTest, ARefusedCodeAsksForNoProfileAndHandsTheModelNothingOfTheUsers) {
    std::vector<Value> heard;
    // Registered once for both logins: the callback has to stay in place after the first answer.
    // The vector keeps the answers in order.
    app->finishWxRegister([&](const Value& v) { heard.push_back(v); });
    ASSERT_TRUE(kit::WeChatApi::sendAuthRequest({"snsapi_userinfo", "123"}));
    ASSERT_TRUE(handBack(kit::WeChatApi::approveAuth("code-twice")));
    ASSERT_TRUE(driver->waitUntil([&] { return heard.size() == 1; }));
    EXPECT_FALSE(heard[0]["openid"].stringValue().empty());

    // The same code again is refused ("code been used"): no user information
    // is asked for, and the model hears an answer with nothing in it.
    ASSERT_TRUE(kit::WeChatApi::sendAuthRequest({"snsapi_userinfo", "123"}));
    ASSERT_TRUE(handBack(kit::WeChatApi::approveAuth("code-twice")));
    ASSERT_TRUE(driver->waitUntil([&] { return heard.size() == 2; }));
    // The refusal arrives as an empty dictionary and not as null, so the receiver can look up keys
    // as usual.
    EXPECT_EQ(heard[1], Value::dict());
    // The token of the first login must not outlive the refused second one.
    EXPECT_EQ(app->wxToken, "");
    // A user-information request would be real I/O: give it a moment to show up.
    ASSERT_TRUE(testsupport::repliesHandled());
    // The one call belongs to the first login.
    EXPECT_EQ(routeCalls("/sns/userinfo"), 1);
}

TEST_F(UrlHandBackTest, PaymentResultsAreShown) {
    // Only code 0 counts as paid; -1 and the cancel code -2 show the same failure text.
    for (int errCode : {0, -1, -2}) {
        SCOPED_TRACE(errCode);
        ASSERT_TRUE(kit::WeChatApi::sendPayRequest({"1900000109", "wx2026", "Sign=WXPay", "n", 1, "s"}));
        ASSERT_TRUE(handBack(kit::WeChatApi::finishPay(errCode)));
        EXPECT_TRUE(driver->sees("订单支付结果"));
        EXPECT_TRUE(driver->sees(errCode == 0 ? "支付成功" : "支付失败"));
        // The alert has to be answered and gone before the next round, or its title would satisfy
        // the next check.
        ASSERT_TRUE(driver->answerAlert("我知道了"));
        driver->advance(0.5);
        EXPECT_FALSE(driver->alert());
    }
}

TEST_F(UrlHandBackTest, AddressesThatAreNotAHandBackAreRefused) {
    // Leaves a share waiting, so that an address wrongly accepted could be taken for its answer.
    ShareObject::WXShareWithUrl("http://m.vantrel.test/x.html", "t", "d", nullptr, 0);
    const std::string appId = kit::Settings::string("wechat.app_id");
    // In turn: another scheme, the app id as host and not as scheme, another app's id, the right
    // scheme with a login answer although a share is waiting, and text that is no address.
    const std::vector<std::string> foreign = {"evil://share?errCode=0", "http://" + appId + "/share",
                                              "wx0000000000000000://share?errCode=0", appId + "://oauth?code=stolen",
                                              "not a url"};
    for (const std::string& url : foreign) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(handBack(url));
    }
    driver->advance(1);
    EXPECT_EQ(shareReports(), 0);
    EXPECT_EQ(routeCalls("/sns/oauth2/access_token"), 0);
    // The real answer is still taken afterwards.
    EXPECT_TRUE(handBack(kit::WeChatApi::finishShare(0)));
}

// Counts the logins, so that a hand-back reported twice would be noticed as well as one that is
// lost.
class QQWaiting : public kit::QQApiDelegate {
public:
    void qqDidLogin() override { ++logins; }
    int logins = 0;
};

TEST_F(UrlHandBackTest, QQsHandBackIsTakenByQQ) {
    auto delegate = std::make_shared<QQWaiting>();
    auto qq = kit::QQApi::create(kit::Settings::string("qq.app_id"), delegate);
    ASSERT_TRUE(qq->authorize({"get_user_info"}));
    // Goes through the same entry as WeChat's answers, which have to leave this address to QQ.
    ASSERT_TRUE(handBack(kit::QQApi::approveAuthorization("QQOPENID1")));
    EXPECT_EQ(delegate->logins, 1);
    EXPECT_EQ(qq->openId(), "QQOPENID1");
}

}  // namespace
}  // namespace client
