// WeChat and QQ sign-in: the outside app's consent (driven from its side
// here), the user information, the outside-account registration with the
// account service, the stored record and the announcements.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/services/QQApi.h"
#include "kit/services/WeChatApi.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ViewController.h"
#include "src/session/LoginGate.h"
#include "src/session/LoginModel.h"
#include "src/session/LoginViewController.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "src/ui/AppShell.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace login_model_test {

using kit::Value;

// The application as far as the sign-in needs it: it keeps the WeChat block.
class FakeShell : public kit::ApplicationDelegate, public AppShell {
public:
    // The sign-in tests need no push information, page news or tab bar, so these overrides return
    // empty answers or do nothing.
    Value takePushInfo(PushTab) override { return {}; }
    void newsPageShown() override {}
    bool takeUserInfoChanged() override { return false; }
    // The block is kept and not run, which lets a test choose when WeChat's answer arrives and
    // with which profile, by calling shell->block itself.
    void finishWxRegister(std::function<void(const Value&)> completion) override { block = std::move(completion); }
    void restoreRootToTabBar() override {}
    std::function<void(const Value&)> block;
};

// Records what the model tells, and whether the record was already there.
class RecordingDelegate : public LoginDelegate {
public:
    // The recorder writes into the fixture's list by reference, so it shares one ordered list with
    // the notification observer and must not outlive that list.
    explicit RecordingDelegate(std::vector<std::string>& events) : events(events) {}
    // The uid is read at the moment of the call. Had the record not been stored yet, the entry
    // would end right after the colon and the comparison with the expected uid would fail.
    void loginSuccess() override { events.push_back("success:" + Users::getUID()); }
    void loginFailure() override { events.push_back("failure"); }
    std::vector<std::string>& events;
};

// The fixture gathers delegate calls and the sign-in notification in one list, events, so a test
// can check both what was told and in which order. QQ's answer is driven through approveQQ and
// WeChat's through the block the shell keeps, and settle then lets the account requests finish.
class LoginModelTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        shell = std::make_shared<FakeShell>();
        // The shell is launched before the model is used, because the WeChat sign-in reaches the
        // application through it to hand over its block.
        kit::Application::shared().launch(shell);
        kit::WeChatApi::registerApp(kit::Settings::string("wechat.app_id"));
        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::ViewController>());
        model = std::make_shared<LoginModel>();
        delegate = std::make_shared<RecordingDelegate>(events);
        model->delegate = delegate;
        // The returned token keeps the subscription, so it is stored in a member for the length of
        // the test.
        observer = kit::NotificationCenter::defaultCenter().addObserver(
            "NSNOTIFICATION_USER_LOGIN_SUCCESS",
            [this](const kit::Notification&) { events.push_back("notified:" + Users::getUID()); });
    }
    void TearDown() override {
        // The observer's callback captures this and writes to events, so it is dropped first,
        // before the driver and the base fixture are taken down.
        observer = {};
        driver.reset();
        ClientTest::TearDown();
    }

    void settle() {
        // Waiting for zero requests in flight covers the network part, and the driver's settle
        // after it runs what the answers set off. An ASSERT here leaves this helper alone, so the
        // calling test goes on after a failure.
        ASSERT_TRUE(driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; }));
        driver->settle();
    }
    // Requests come back in the order the backend recorded them, and they accumulate over a test
    // unless it clears them. That is why some tests look at the last one and others at the count.
    std::vector<backend::ReceivedRequest> accountRequests(std::int64_t funid) {
        std::vector<backend::ReceivedRequest> out;
        for (auto& r : backend().requests()) {
            if (r.prefix == "vantrel_account" && r.funid == funid) out.push_back(r);
        }
        return out;
    }
    // A complete profile that leads to a registration. The test of incomplete profiles erases one
    // key from it at a time.
    static Value weChatProfile() {
        return Value{{"openid", "oWx-open-1"},
                     {"nickname", "山路慢行"},
                     {"sex", 1},
                     {"headimgurl", "https://avatar.example.com/wx/3f1u8zrt/132"},
                     {"unionid", "uUnion-1"}};
    }
    // QQ's side: the user agrees, QQ returns through the app's scheme.
    void approveQQ(const std::string& openId, Value profile) {
        // The profile must be in place before the approval, because the model asks for the user
        // information once QQ has returned.
        kit::QQApi::setUserProfile(openId, std::move(profile));
        model->qqLogin();
        // This shows that the request for consent really is open, with both permissions in this
        // order, before it is approved.
        ASSERT_EQ(kit::QQApi::pendingPermissions(), (std::vector<std::string>{"get_user_info", "get_simple_userinfo"}));
        ASSERT_TRUE(kit::QQApi::handleOpenURL(kit::QQApi::approveAuthorization(openId)));
        driver->settle();
    }

    std::shared_ptr<FakeShell> shell;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<LoginModel> model;
    std::vector<std::string> events;
    // Declared after events, so it is destroyed before the list that it refers to.
    std::shared_ptr<RecordingDelegate> delegate;
    kit::ObserverToken observer;
};

TEST_F(LoginModelTest, AQQUserIsRegisteredAndSignedIn) {
    struct Row {
        std::string gender;
        int sex;
    };
    // The text 男 gives 1 and the other rows give 2, so a profile with an empty gender is
    // registered with the same value as 女.
    for (const Row& row : std::vector<Row>{{"男", 1}, {"女", 2}, {"", 2}}) {
        SCOPED_TRACE(row.gender);
        // One model and one backend serve all three rows. The events are emptied for each, while
        // the requests pile up and the newest is taken with back().
        events.clear();
        approveQQ("QQ-OPEN-7", Value{{"nickname", "飞驰的蜗牛"},
                                     {"gender", row.gender},
                                     {"figureurl_qq_2", "http://img.vantrel.test/avatar/202.jpg"}});
        settle();
        auto regs = accountRequests(1);
        ASSERT_FALSE(regs.empty());
        const Value& info = regs.back().data["userinfo"];
        EXPECT_EQ(info["third_party_id"].stringValue(), "QQ-OPEN-7");
        EXPECT_EQ(info["is_third_party"].intValue(), 1);
        EXPECT_EQ(info["sex"].intValue(), row.sex);
        EXPECT_EQ(info["icon"].stringValue(), "http://img.vantrel.test/avatar/202.jpg");
        // A QQ profile brings no union id, yet the field is read as an empty text here, in
        // contrast to the WeChat registration, which fills it.
        EXPECT_EQ(info["wx_unionid"].stringValue(), "");
        EXPECT_EQ(regs.back().data["type"].intValue(), 1);

        // The record of the reply is stored before anyone hears of the sign-in.
        const std::string uid = Users::getUID();
        ASSERT_FALSE(uid.empty());
        // The full list is compared, so the notification must come first, the delegate second, and
        // neither may come twice.
        EXPECT_EQ(events, (std::vector<std::string>{"notified:" + uid, "success:" + uid}));
    }
    // Three rows with one registration each. A repeated request in a row would raise this count
    // even though that row looks only at its last request.
    EXPECT_EQ(accountRequests(1).size(), 3u);
    // Operation 16 asks for the messaging token, so its presence shows that a finished sign-in
    // goes on to the messaging service.
    EXPECT_FALSE(accountRequests(16).empty());
}

// Two ways to fail before any registration: the user cancels, or the user agrees while the network
// is unreachable. Each has its own message, and neither reaches the delegate or the observer.
TEST_F(LoginModelTest, QQRefusalsShowTheirAlertsAndTellNobody) {
    model->qqLogin();
    ASSERT_TRUE(kit::QQApi::handleOpenURL(kit::QQApi::cancelAuthorization()));
    auto alert = std::dynamic_pointer_cast<kit::AlertView>(driver->alert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "登陆失败");
    // The first alert has to be closed, or the lookup further down could find it again in place of
    // the second one.
    ASSERT_TRUE(driver->answerAlert("好"));

    // Consent itself still succeeds in this half, so the second message comes from the network
    // state and not from a refusal.
    kit::QQApi::setNetworkReachable(false);
    model->qqLogin();
    ASSERT_TRUE(kit::QQApi::handleOpenURL(kit::QQApi::approveAuthorization("QQ-OPEN-8")));
    alert = std::dynamic_pointer_cast<kit::AlertView>(driver->alert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "网络不好");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(accountRequests(1).empty());
}

// Without the QQ app the call ends silently: no consent is requested and no alert appears, so the
// user interface gets no sign from the model.
TEST_F(LoginModelTest, WithoutQQNothingHappens) {
    kit::QQApi::setInstalled(false);
    model->qqLogin();
    EXPECT_TRUE(kit::QQApi::pendingPermissions().empty());
    EXPECT_FALSE(driver->alert());
}

TEST_F(LoginModelTest, WeChatSignInHandsTheApplicationABlockThatRegistersTheUser) {
    model->wechatLogin();
    auto auth = kit::WeChatApi::pendingAuth();
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->scope, "snsapi_userinfo");
    EXPECT_EQ(auth->state, "123");
    // The block is handed over during wechatLogin itself, before any answer has come, so it is
    // already there when WeChat returns.
    ASSERT_TRUE(shell->block);
    shell->block(weChatProfile());
    // The progress text is checked before settle because it is shown while the registration is
    // still on its way; by the end of the test it must be gone.
    EXPECT_EQ(kit::ProgressHUD::status(), "登录中...");
    settle();

    auto regs = accountRequests(1);
    ASSERT_EQ(regs.size(), 1u);
    const Value& info = regs[0].data["userinfo"];
    EXPECT_EQ(info["third_party_id"].stringValue(), "oWx-open-1");
    EXPECT_EQ(info["wx_unionid"].stringValue(), "uUnion-1");
    EXPECT_EQ(info["is_third_party"].intValue(), 1);
    EXPECT_EQ(info["sex"].intValue(), 1);
    // The registration carries the outside account's ids and no password field at all, not even an
    // empty one.
    EXPECT_FALSE(regs[0].data["userinfo"].has("password"));
    // The uid must be stored as text.
    ASSERT_TRUE(PlistStore::readDict("me.plist")["uid"].isString());
    const std::string uid = Users::getUID();
    EXPECT_EQ(events, (std::vector<std::string>{"notified:" + uid, "success:" + uid}));
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
}

// The expected outcome depends on the absent key. Without picture, nickname or openid the progress
// display ends on an error and the delegate hears nothing; without unionid nothing is displayed
// and the delegate gets a failure.
TEST_F(LoginModelTest, AnIncompleteWeChatProfileSendsNothing) {
    struct Row {
        const char* missing;
        std::string hud;
        std::vector<std::string> events;
    };
    const std::vector<Row> rows = {
        {"headimgurl", "error:获取信息失败", {}},
        {"nickname", "error:获取信息失败", {}},
        {"openid", "error:获取信息失败", {}},
        {"unionid", "", {"failure"}},
    };
    // An earlier user is stored first, so the comparison at the end would reveal both an
    // overwritten and an erased record.
    Users::updateSignInRecord(Value{{"user_info", Value{{"uid", "555"}}}});
    const Value before = PlistStore::readDict("me.plist");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.missing);
        // The display history is cumulative, so it is cleared for each row. Otherwise the unionid
        // row, which expects no text, would still find the error of the openid row.
        kit::ProgressHUD::reset();
        events.clear();
        Value profile = weChatProfile();
        profile.erase(row.missing);
        model->wechatUserInfo(profile);
        settle();
        const auto history = kit::ProgressHUD::history();
        EXPECT_EQ(history.empty() ? std::string() : history.back(), row.hud);
        EXPECT_EQ(events, row.events);
    }
    // Checked after all four rows, so not one of the incomplete profiles may have led to a
    // registration.
    EXPECT_TRUE(accountRequests(1).empty());
    EXPECT_EQ(PlistStore::readDict("me.plist"), before);
}

// The replies fail at different depths: a refusal by status, an accepted status without a user, a
// user that is a text and not a dictionary, and a transport error. All must end the same way.
TEST_F(LoginModelTest, AFailedRegistrationKeepsThePreviousUserAndItsMessaging) {
    // The inner result reports success in each scripted reply, so the rows fail because of the
    // outer status or the user_info and not because of the envelope.
    const Value ok{{"status", 1}, {"reason", ""}};
    struct Row {
        const char* name;
        std::optional<Value> reply;
        std::optional<backend::Fault> fault;
    };
    const std::vector<Row> rows = {
        {"status 0", Value{{"result", ok}, {"status", 0}, {"message", "注册失败"}}, std::nullopt},
        {"no user_info", Value{{"result", ok}, {"status", 1}}, std::nullopt},
        {"user_info a text", Value{{"result", ok}, {"status", 1}, {"user_info", "x"}}, std::nullopt},
        {"HTTP 500", std::nullopt, backend::Fault::http500()},
    };
    Users::updateSignInRecord(Value{{"user_info", Value{{"uid", "555"}}}});
    const Value before = PlistStore::readDict("me.plist");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the script or fault of the row before, so that it cannot answer this row's
        // registration.
        backend().clearScripts();
        events.clear();
        if (row.reply) backend().script(backend::Operation("vantrel_account", 1), *row.reply);
        if (row.fault) backend().injectFault(backend::Operation("vantrel_account", 1), *row.fault);
        model->wechatUserInfo(weChatProfile());
        settle();
        // Exactly one entry is allowed, which also rules out a success notification sent before
        // the failure was noticed.
        EXPECT_EQ(events, std::vector<std::string>{"failure"});
        EXPECT_EQ(PlistStore::readDict("me.plist"), before);
    }
    // No messaging token is requested after a failed registration, so the earlier user's messaging
    // session is not replaced.
    EXPECT_TRUE(accountRequests(16).empty());
}

// The block held by the application must work without the model. The record is still stored and
// the notification still sent, while the delegate, which has gone, gets no call.
TEST_F(LoginModelTest, ASignInEndingAfterTheScreenHasGoneTellsNobody) {
    model->wechatLogin();
    // Both the recorder and the model are released between the request for consent and its answer,
    // as when the screen closes while the user is in WeChat.
    delegate.reset();
    model.reset();
    ASSERT_TRUE(shell->block);
    shell->block(weChatProfile());
    settle();
    const std::string uid = Users::getUID();
    EXPECT_FALSE(uid.empty());
    EXPECT_EQ(events, std::vector<std::string>{"notified:" + uid});
}

// The profile carries an access token as an extra field, so logging the whole profile anywhere
// along the sign-in would be caught.
TEST_F(LoginModelTest, TokensAndOpenProfilesStayOutOfTheLog) {
    kit::log::clearCaptured();
    approveQQ("QQ-OPEN-9", Value{{"nickname", "飞驰的蜗牛"},
                                 {"gender", "男"},
                                 {"figureurl_qq_2", "http://img.vantrel.test/avatar/202.jpg"},
                                 {"access_token", "qq-token-secret"}});
    settle();
    // The sign-in must have succeeded, or the loop below could pass simply because little was
    // logged.
    ASSERT_FALSE(Users::getUID().empty());
    for (const std::string& line : kit::log::captured()) {
        EXPECT_EQ(line.find("qq-token-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("13900001234"), std::string::npos) << line;
    }
}

TEST_F(LoginModelTest, TheLoginScreenClosesOnSuccessAndAlertsOnFailure) {
    auto host = driver->visibleController();
    // The gate returns true when it opens the login screen, which it does here because nobody is
    // signed in.
    ASSERT_TRUE(LoginGate::checkLoginToRegisterPage(*host));
    driver->advance(1);
    auto screen = driver->visibleController<LoginViewController>();
    ASSERT_TRUE(screen);

    // The delegate method is called directly, so the alert is tested without a failing request.
    screen->loginFailure();
    auto alert = std::dynamic_pointer_cast<kit::AlertView>(driver->alert());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "登录失败");
    ASSERT_TRUE(driver->answerAlert("确定"));
    // Closing the alert must leave the login screen in place, so that the user can try again.
    EXPECT_EQ(driver->visibleController(), screen);

    ASSERT_TRUE(driver->tap("微信"));
    ASSERT_TRUE(shell->block);
    shell->block(weChatProfile());
    settle();
    // Gives the screen time to close before the visible controller is read.
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), host);
    EXPECT_FALSE(Users::getUID().empty());
}

}  // namespace login_model_test
}  // namespace client
