// A visitor signs in with WeChat from the user tab of the launched app:
// WeChat's consent, the code exchanged for a token and the profile on the
// stand-in WeChat web interface, the outside-account registration, the
// stored record and the tab showing the user.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/render/Render.h"
#include "kit/services/WeChatWebApi.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ProgressHUD.h"
#include "src/app/AdvertisementViewController.h"
#include "src/session/LoginViewController.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "src/user/UserView.h"
#include "src/user/UserViewController.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace wechat_sign_in_test {

class WeChatSignInTest : public testsupport::AppTest {
protected:
    // The launched app on the user tab, its login screen open.
    std::shared_ptr<LoginViewController> openLoginFromUserTab() {
        launch();
        EXPECT_TRUE(waitForReplies());
        driver->advance(AdvertisementViewController::kLaunchImageSeconds + 0.5);
        EXPECT_TRUE(driver->tap("我的"));
        EXPECT_TRUE(driver->tap("手机号登录/注册")) << driver->lastError();
        driver->advance(1);
        return driver->visibleController<LoginViewController>();
    }
    // WeChat's side: the user agrees, WeChat opens the app's scheme.
    void approveInWeChat(const std::string& code) {
        const std::string url = kit::WeChatApi::approveAuth(code);
        ASSERT_FALSE(url.empty());
        ASSERT_TRUE(app->openURL(kit::Application::shared(), url, "com.tencent.xin", {}));
        for (int round = 0; round < 4; ++round) {
            ASSERT_TRUE(waitForReplies());
            driver->settle();
        }
        driver->advance(1);
    }
    int registrations() {
        int n = 0;
        for (const auto& r : backend().requests()) n += r.prefix == "vantrel_account" && r.funid == 1;
        return n;
    }
    std::shared_ptr<UserViewController> userTab() { return driver->visibleController<UserViewController>(); }
};

TEST_F(WeChatSignInTest, AVisitorSignsInWithWeChatAndTheUserTabShowsTheUser) {
    auto screen = openLoginFromUserTab();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->tap("微信"));
    approveInWeChat("wx-code-1");

    // The code was exchanged for a token, and the token read the profile.
    int exchanges = 0, profiles = 0;
    for (const auto& call : backend().routeCalls()) {
        exchanges += call.path == "/sns/oauth2/access_token";
        profiles += call.path == "/sns/userinfo";
    }
    EXPECT_EQ(exchanges, 1);
    EXPECT_EQ(profiles, 1);
    EXPECT_EQ(registrations(), 1);
    backend::ReceivedRequest registration;
    for (const auto& r : backend().requests()) {
        if (r.prefix == "vantrel_account" && r.funid == 1) registration = r;
    }
    const kit::Value& info = registration.data["userinfo"];
    EXPECT_EQ(info["is_third_party"].intValue(), 1);
    EXPECT_FALSE(info["third_party_id"].stringValue().empty());
    EXPECT_FALSE(info["wx_unionid"].stringValue().empty());
    EXPECT_EQ(registration.data["type"].intValue(), 1);

    // Whatever user the service answered with is the one stored and shown.
    ASSERT_FALSE(Users::getUID().empty());
    auto tab = userTab();
    ASSERT_TRUE(tab) << driver->tree();
    EXPECT_EQ(tab->userNameLabel->text(), Users::nickname());
    EXPECT_NE(tab->userNameLabel->text(), "手机号登录/注册");
}

// A WeChat user the service has no account for gets a new one, and its tab
// shows what a new account has: no coins, level 1, no follows or fans and
// no achievement prize waiting.
TEST_F(WeChatSignInTest, ANewAccountsUserTabShowsNothingItHasNotEarned) {
    auto screen = openLoginFromUserTab();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->tap("微信"));
    approveInWeChat("wx-new-1");
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(waitForReplies());
        driver->settle();
    }
    const std::string uid = Users::getUID();
    ASSERT_FALSE(uid.empty());
    EXPECT_NE(uid, "10089");
    auto tab = userTab();
    ASSERT_TRUE(tab) << driver->tree();
    EXPECT_EQ(tab->userNameLabel->text(), "晴川");
    EXPECT_EQ(tab->levelLabelNumber->text(), "Lv.1");
    EXPECT_EQ(tab->integralLabelNumber->text(), "0");
    EXPECT_EQ(tab->attentionLabelNumber->text(), "0");
    EXPECT_EQ(tab->fansLabelNumber->text(), "0");
    EXPECT_TRUE(tab->_userView->achevementNumberLab->hidden);
    // The figures are the new account's own, asked for under its uid.
    int honours = 0;
    for (const auto& r : backend().requests()) {
        if (r.prefix != "experiences_scores" || r.funid != 2) continue;
        ++honours;
        EXPECT_EQ(r.data["phead"]["uid"].stringValue(), uid);
    }
    EXPECT_GE(honours, 1);
    if (const char* dir = std::getenv("VANTREL_PICTURES")) {
        if (auto image = kit::render::renderWindow(*driver->window(), 2)) {
            kit::render::writePng(*image, std::string(dir) + "/new-account-user-tab.png");
        }
    }
}

TEST_F(WeChatSignInTest, AProfileWithoutUnionIdFailsWithTheAlertAndStoresNothing) {
    backend().withStore([](backend::Store& store) {
        for (kit::Value& user : store.at("wechat_users")["users"].arr()) user.erase("unionid");
    });
    auto screen = openLoginFromUserTab();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->tap("微信"));
    approveInWeChat("wx-code-2");

    auto alert = std::dynamic_pointer_cast<kit::AlertView>(driver->alert());
    ASSERT_TRUE(alert) << driver->tree();
    EXPECT_EQ(alert->message(), "登录失败");
    ASSERT_TRUE(driver->answerAlert("确定"));
    EXPECT_EQ(registrations(), 0);
    EXPECT_TRUE(Users::getUID().empty());
    EXPECT_FALSE(PlistStore::readDict("me.plist").has("uid"));
    EXPECT_EQ(driver->visibleController(), screen);
}

// A code WeChat refuses (one used already): the person is told, nobody is
// asked about and nobody is signed in.
TEST_F(WeChatSignInTest, ARefusedCodeIsToldAndSignsNobodyIn) {
    auto screen = openLoginFromUserTab();
    ASSERT_TRUE(screen);
    bool used = false;
    kit::WeChatWebApi::requestAccessToken(kit::Settings::string("wechat.app_id"), "wx-code-5",
                                          [&](const std::optional<std::string>& text) { used = text.has_value(); });
    ASSERT_TRUE(driver->waitUntil([&] { return used; }));
    ASSERT_TRUE(driver->tap("微信"));
    kit::ProgressHUD::reset();
    approveInWeChat("wx-code-5");

    const auto shown = kit::ProgressHUD::history();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "error:获取信息失败"), shown.end())
        << testing::PrintToString(shown);
    int profiles = 0;
    for (const auto& call : backend().routeCalls()) profiles += call.path == "/sns/userinfo";
    EXPECT_EQ(profiles, 0);
    EXPECT_EQ(registrations(), 0);
    EXPECT_TRUE(Users::getUID().empty());
    EXPECT_EQ(driver->visibleController(), screen);
}

TEST_F(WeChatSignInTest, ACancelledConsentLeavesTheLoginScreenAsItWas) {
    auto screen = openLoginFromUserTab();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->tap("微信"));
    ASSERT_TRUE(app->openURL(kit::Application::shared(), kit::WeChatApi::cancelAuth(), "com.tencent.xin", {}));
    ASSERT_TRUE(waitForReplies());
    driver->settle();
    EXPECT_FALSE(driver->alert());
    EXPECT_EQ(registrations(), 0);
    EXPECT_EQ(driver->visibleController(), screen);
}

}  // namespace wechat_sign_in_test
}  // namespace client
