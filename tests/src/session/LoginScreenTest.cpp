// A visitor signs in with a phone number and password on the login screen
// that the login gate presents, against the stand-in account service.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/services/QQApi.h"
#include "kit/services/WeChatApi.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "kit/ui/ViewController.h"
#include "src/net/MD5.h"
#include "src/session/LoginGate.h"
#include "src/session/LoginViewController.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace login_screen_test {

using kit::Value;

// This number and the password below form an account that the service accepts. The wrong-password
// test combines each with a value that does not fit.
const char* const kDemoPhone = "13800138000";
const char* const kDemoPassword = "demo1234";
const char* const kWrongPassword = "用户名或密码错误，请重新输入";

// The host stands for the screen beneath, and the login screen is presented over it. Tests fill in
// the fields, tap, settle, and then read which controller is visible, what was stored and what was
// sent.
class LoginScreenTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
    }
    void TearDown() override {
        // The driver works on the host, so it goes first, and both are gone before the base
        // fixture is taken down.
        driver.reset();
        host.reset();
        ClientTest::TearDown();
    }

    // The gate opens the login screen over the host screen.
    std::shared_ptr<LoginViewController> openLogin() {
        // This works for a visitor, since the gate opens nothing once a user is signed in. The
        // result is null if another kind of controller is on top, so callers check it.
        EXPECT_TRUE(LoginGate::checkLoginToRegisterPage(*host));
        driver->advance(1);
        return driver->visibleController<LoginViewController>();
    }
    // The login screen over a host whose user is already signed in.
    std::shared_ptr<LoginViewController> openLoginOverSignedInUser() {
        // The gate would refuse to open the screen for a signed-in user, so it is presented
        // directly.
        auto screen = std::make_shared<LoginViewController>();
        host->presentViewController(screen, true);
        driver->advance(1);
        return screen;
    }
    void fill(const std::shared_ptr<LoginViewController>& screen, const std::string& phone,
              const std::string& password) {
        // Clearing may report failure on a field with nothing in it, so an empty field counts as
        // cleared as well. This lets a test call fill repeatedly without mixing old and new text.
        ASSERT_TRUE(driver->clearText(screen->usernameTextField) || screen->usernameTextField->text().empty());
        if (!phone.empty()) {
            ASSERT_TRUE(driver->paste(screen->usernameTextField, phone));
        }
        ASSERT_TRUE(driver->clearText(screen->passwordTextField) || screen->passwordTextField->text().empty());
        if (!password.empty()) {
            ASSERT_TRUE(driver->paste(screen->passwordTextField, password));
        }
    }
    // On failure the driver's own explanation is added to the message, since a tap can fail for
    // several reasons.
    void tapLogin() { ASSERT_TRUE(driver->tap("登录")) << driver->lastError(); }
    // Until every request has been answered and handled.
    void settle() {
        // After the answers have been handled, the extra second lets a login screen that is
        // closing disappear, so that the visible controller can be read.
        ASSERT_TRUE(driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; }));
        driver->settle();
        driver->advance(1);
    }
    std::vector<backend::ReceivedRequest> accountRequests(std::int64_t funid) {
        std::vector<backend::ReceivedRequest> out;
        for (auto& r : backend().requests()) {
            if (r.prefix == "vantrel_account" && r.funid == funid) out.push_back(r);
        }
        return out;
    }
    // An empty text stands for a history without entries, so callers need no separate check before
    // comparing.
    static std::string lastHud() {
        auto history = kit::ProgressHUD::history();
        return history.empty() ? std::string() : history.back();
    }
    // Computes the expected password field: the MD5 of the password with the configured salt both
    // before and after it. The salt is read from the same settings, so a change of configuration
    // does not break the tests.
    static std::string digest(const std::string& password) {
        const std::string salt = kit::Settings::get("backend.services").at(0)["salt"].stringValue();
        return MD5::md5(salt + password + salt);
    }
    // The nickname is stored as well, so a test can tell whether the old record survived as a
    // whole and not just its uid.
    static void signIn(const std::string& uid) {
        ASSERT_TRUE(Users::updateSignInRecord(Value{{"user_info", Value{{"uid", uid}, {"nickname", "旧用户"}}}}));
    }

    std::shared_ptr<kit::ViewController> host;
    std::unique_ptr<kit::testing::Driver> driver;
};

// The checks run in a fixed order: empty number, number format, password length. With both fields
// empty the message is about the number, and a number of ten digits is reported before its empty
// password.
TEST_F(LoginScreenTest, TheFirstFailingCheckIsShownAndNothingIsSent) {
    struct Row {
        std::string phone;
        std::string password;
        std::string shown;
    };
    // The number must be eleven plain digits. Ten or twelve digits, a letter, a country prefix and
    // full-width digits are all refused. The password of five Chinese characters takes fifteen
    // bytes in UTF-8 and is still too short, so characters are counted and not bytes.
    const std::vector<Row> rows = {
        {"", "", "请输入手机号"},
        {"", kDemoPassword, "请输入手机号"},
        {"1380013800", "", "手机号格式错误"},
        {"138001380001", kDemoPassword, "手机号格式错误"},
        {"1380013800a", kDemoPassword, "手机号格式错误"},
        {"+8613800138000", kDemoPassword, "手机号格式错误"},
        {"１３８００１３８０００", kDemoPassword, "手机号格式错误"},
        {"138😀0138000", kDemoPassword, "手机号格式错误"},
        {"手机一三八", kDemoPassword, "手机号格式错误"},
        {kDemoPhone, "", "密码长度必须大于6位"},
        {kDemoPhone, "12345", "密码长度必须大于6位"},
        {kDemoPhone, "密码五个字", "密码长度必须大于6位"},
    };
    auto screen = openLogin();
    ASSERT_TRUE(screen);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.phone + " / " + row.password);
        fill(screen, row.phone, row.password);
        // Leaving the number field can show a message of its own, so the keyboard is put away
        // first and the message read below is the one from the tap.
        driver->dismissKeyboard();
        tapLogin();
        EXPECT_EQ(lastHud(), "error:" + row.shown);
    }
    // Settling first gives a wrongly sent request the time to be recorded.
    settle();
    EXPECT_TRUE(accountRequests(3).empty());
    EXPECT_EQ(driver->visibleController(), screen);
}

TEST_F(LoginScreenTest, LeavingThePhoneFieldWithABadNumberSaysSoAtOnce) {
    auto screen = openLogin();
    // The field is entered and left empty. Leaving it reports a wrong format, whereas tapping 登录
    // with an empty number asks for one.
    ASSERT_TRUE(driver->tap(screen->usernameTextField));
    ASSERT_TRUE(driver->dismissKeyboard());
    EXPECT_EQ(lastHud(), "error:手机号格式错误");

    // The history is cleared so that an empty one afterwards shows that the valid number caused no
    // message.
    kit::ProgressHUD::reset();
    ASSERT_TRUE(driver->type(screen->usernameTextField, kDemoPhone));
    ASSERT_TRUE(driver->dismissKeyboard());
    EXPECT_TRUE(kit::ProgressHUD::history().empty());
}

// 登录 tapped while typing the number: the keys go and the check shows.
TEST_F(LoginScreenTest, TappingLoginWhileTypingPutsTheKeysAwayAndShowsTheCheck) {
    auto screen = openLogin();
    ASSERT_TRUE(driver->type(screen->usernameTextField, "1380013800"));
    // Makes sure the keys really are up before the tap; otherwise their absence afterwards would
    // show nothing.
    ASSERT_TRUE(kit::Keyboard::isVisible());
    tapLogin();
    EXPECT_EQ(driver->editingView(), nullptr);
    EXPECT_FALSE(kit::Keyboard::isVisible());
    EXPECT_EQ(lastHud(), "error:手机号格式错误");
}

// The limit counts UTF-16 units, in which the emoji takes two. After 22 letters it would make 24
// and is dropped whole, leaving 22; after 21 letters it makes exactly 23 and stays.
TEST_F(LoginScreenTest, ThePasswordFieldHoldsAtMostTwentyThreeCharacters) {
    auto screen = openLogin();
    // Typing enters one character at a time, so the twenty-fourth is the one refused and the
    // message appears at that point.
    ASSERT_TRUE(driver->type(screen->passwordTextField, std::string(24, 'a')));
    EXPECT_EQ(screen->passwordTextField->text(), std::string(23, 'a'));
    EXPECT_EQ(lastHud(), "error:密码必须小于24位");

    // A paste of many characters too many loses all of them, and a
    // character of two UTF-16 units goes whole.
    ASSERT_TRUE(driver->clearText(screen->passwordTextField));
    ASSERT_TRUE(driver->paste(screen->passwordTextField, std::string(40, 'b')));
    EXPECT_EQ(screen->passwordTextField->text(), std::string(23, 'b'));
    ASSERT_TRUE(driver->clearText(screen->passwordTextField));
    ASSERT_TRUE(driver->paste(screen->passwordTextField, std::string(22, 'c') + "😀"));
    EXPECT_EQ(screen->passwordTextField->text(), std::string(22, 'c'));
    ASSERT_TRUE(driver->clearText(screen->passwordTextField));
    ASSERT_TRUE(driver->paste(screen->passwordTextField, std::string(21, 'd') + "😀"));
    EXPECT_EQ(screen->passwordTextField->text(), std::string(21, 'd') + "😀");
}

// Follows one successful sign-in from the request to the stored user, the notification and the
// closed screen.
TEST_F(LoginScreenTest, TheDemoAccountSignsInAndTheObserverSeesTheNewUser) {
    std::vector<std::string> seenUids;
    // The uid is read inside the callback, so the list shows what an observer finds at that
    // moment. An empty entry would mean that the notification was sent before the record was
    // stored.
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(
        "NSNOTIFICATION_USER_LOGIN_SUCCESS", [&](const kit::Notification&) { seenUids.push_back(Users::getUID()); });
    auto screen = openLogin();
    // Six characters is long enough for the check; the account service decides.
    fill(screen, kDemoPhone, kDemoPassword);
    tapLogin();
    // Read before settling, while the request is still open. Once the sign-in is done the display
    // must be hidden.
    EXPECT_EQ(kit::ProgressHUD::status(), "登录中...");
    settle();

    auto logins = accountRequests(3);
    ASSERT_EQ(logins.size(), 1u);
    const Value& info = logins[0].data["logininfo"];
    EXPECT_EQ(info["loginkey"].stringValue(), kDemoPhone);
    // The salted digest is sent in place of the password itself.
    EXPECT_EQ(info["password"].stringValue(), digest(kDemoPassword));
    EXPECT_EQ(info["type"].intValue(), 0);

    // A list with one entry also shows that the notification was sent exactly once.
    EXPECT_EQ(seenUids, std::vector<std::string>{"10086"});
    EXPECT_EQ(Users::nickname(), "老司机阿杰");
    EXPECT_EQ(Users::phoneNumber(), kDemoPhone);
    // The stored record has no password key, neither in plain form nor as a digest.
    EXPECT_FALSE(PlistStore::readDict("me.plist").has("password"));
    EXPECT_EQ(driver->visibleController(), host);
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
    // The messaging sign-in asks for the user's token.
    EXPECT_FALSE(accountRequests(16).empty());
}

// Six is the shortest length that passes, as five characters were refused above. The request with
// its digest shows that the password really left the screen.
TEST_F(LoginScreenTest, APasswordOfExactlySixCharactersIsSent) {
    auto screen = openLogin();
    fill(screen, kDemoPhone, "123456");
    tapLogin();
    settle();
    auto logins = accountRequests(3);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].data["logininfo"]["password"].stringValue(), digest("123456"));
}

// A refused sign-in must change nothing for the user who is already signed in: the record, the
// messaging session and the open screen stay as they were.
TEST_F(LoginScreenTest, AWrongPasswordKeepsThePreviousUserAndItsMessaging) {
    signIn("555");
    auto screen = openLoginOverSignedInUser();
    int notified = 0;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(
        "NSNOTIFICATION_USER_LOGIN_SUCCESS", [&](const kit::Notification&) { ++notified; });
    // Both passwords pass the length check, so the refusal comes from the service. The second one
    // takes characters outside ASCII through the digest as well.
    for (const char* password : {"wrong-password", "密码😀中文密码"}) {
        fill(screen, kDemoPhone, password);
        tapLogin();
        settle();
        ASSERT_TRUE(kit::Toast::current());
        EXPECT_EQ(kit::Toast::current()->text(), kWrongPassword);
    }
    // An unknown number with a password that is right for another account adds one more toast,
    // which makes three with the two passwords above.
    fill(screen, "13900000000", kDemoPassword);
    tapLogin();
    settle();
    EXPECT_EQ(kit::Toast::history().size(), 3u);

    EXPECT_EQ(Users::getUID(), "555");
    EXPECT_EQ(Users::nickname(), "旧用户");
    EXPECT_EQ(notified, 0);
    // No token is requested, so messaging is not signed in again for the old user either.
    EXPECT_TRUE(accountRequests(16).empty());
    EXPECT_EQ(driver->visibleController(), screen);
    // The number stays in the field after the refusal, so the user can correct it without typing
    // it again.
    EXPECT_EQ(screen->usernameTextField->text(), "13900000000");
}

// The replies range from a well-formed envelope without a usable user to bodies that cannot be
// decoded. Whatever the fault, the old record stays, the screen remains open and the waiting
// message goes away.
TEST_F(LoginScreenTest, UnusableRepliesAndFailedTransportsStoreNothing) {
    struct Row {
        const char* name;
        std::optional<Value> reply;
        std::optional<backend::Fault> fault;
    };
    // Rows built on this report success in the envelope, so they are refused for what is in
    // user_info or in the outer status.
    const Value ok{{"status", 1}, {"reason", ""}};
    const std::vector<Row> rows = {
        {"no user_info", Value{{"result", ok}, {"status", 1}}, std::nullopt},
        {"user_info a text", Value{{"result", ok}, {"status", 1}, {"user_info", "10086"}}, std::nullopt},
        {"user_info a list", Value{{"result", ok}, {"status", 1}, {"user_info", Value::array({1, 2})}}, std::nullopt},
        {"user_info without uid", Value{{"result", ok}, {"status", 1}, {"user_info", Value{{"nickname", "无名"}}}},
         std::nullopt},
        {"status as text", Value{{"result", ok}, {"status", "fail"}}, std::nullopt},
        {"service refuses", Value{{"result", Value{{"status", 0}, {"reason", "x"}}}}, std::nullopt},
        {"a list", Value::array({1, 2}), std::nullopt},
        {"HTTP 500", std::nullopt, backend::Fault::http500()},
        {"not JSON", std::nullopt, backend::Fault::gzipNotJson()},
        {"not gzip", std::nullopt, backend::Fault::notGzip()},
    };
    signIn("555");
    auto screen = openLoginOverSignedInUser();
    int notified = 0;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(
        "NSNOTIFICATION_USER_LOGIN_SUCCESS", [&](const kit::Notification&) { ++notified; });
    // The whole file is compared and not just the uid, so a single changed or added key would be
    // noticed.
    const Value before = PlistStore::readDict("me.plist");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this a reply or fault left from the row before could answer this row's sign-in.
        backend().clearScripts();
        if (row.reply) backend().script(backend::Operation("vantrel_account", 3), *row.reply);
        if (row.fault) backend().injectFault(backend::Operation("vantrel_account", 3), *row.fault);
        fill(screen, kDemoPhone, kDemoPassword);
        tapLogin();
        settle();
        EXPECT_EQ(PlistStore::readDict("me.plist"), before);
        EXPECT_EQ(driver->visibleController(), screen);
        // A waiting message left standing would suggest that the sign-in was still going on.
        EXPECT_NE(kit::ProgressHUD::status(), "登录中...");
    }
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(accountRequests(16).empty());
}

// A failed and a successful attempt are both made, because they take different paths after the
// reply and each could log something.
TEST_F(LoginScreenTest, PhonesPasswordsAndDigestsNeverReachTheLog) {
    kit::log::clearCaptured();
    auto screen = openLogin();
    fill(screen, kDemoPhone, "wrong-password");
    tapLogin();
    settle();
    fill(screen, kDemoPhone, kDemoPassword);
    tapLogin();
    settle();
    // Confirms that the second attempt really reached the successful path before the log is
    // searched.
    ASSERT_EQ(Users::getUID(), "10086");
    for (const std::string& line : kit::log::captured()) {
        // The digests are searched for too, since they are what the service accepts in place of
        // the password.
        for (const std::string& secret :
             {std::string(kDemoPhone), std::string(kDemoPassword), digest(kDemoPassword), digest("wrong-password")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(LoginScreenTest, TheGateOpensTheLoginScreenOnlyForAVisitor) {
    // The view lies inside the host's view, so the gate has to find the controller to present from
    // by starting at the view. The presenting controller checked below must be the host.
    auto inner = std::make_shared<kit::View>(kit::Rect{0, 0, 10, 10});
    host->view()->addSubview(inner);
    EXPECT_TRUE(LoginGate::checkLoginToRegisterPageView(*inner));
    driver->advance(1);
    auto screen = driver->visibleController<LoginViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->presentingViewController(), host);

    // Going back closes the screen without signing anyone in, so the gate would open it again for
    // this visitor.
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("login.back")));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), host);
    EXPECT_EQ(Users::getUID(), "");

    signIn("555");
    // False tells the caller that no login is needed, and nothing may be presented. Both entry
    // points must agree on this.
    EXPECT_FALSE(LoginGate::checkLoginToRegisterPage(*host));
    EXPECT_FALSE(LoginGate::checkLoginToRegisterPageView(*inner));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), host);
    EXPECT_FALSE(host->presentedViewController());
}

// The WeChat button depends on the installed app alone, while QQ also needs a released version.
// The heading appears as soon as one button does: with both apps installed but unreleased, WeChat
// and the heading show and QQ does not.
TEST_F(LoginScreenTest, QuickSignInButtonsShowForTheInstalledApps) {
    struct Row {
        bool wechat;
        bool qq;
        bool released;
        bool wechatShown;
        bool qqShown;
        bool headingShown;
    };
    const std::vector<Row> rows = {
        {true, true, true, true, true, true},
        {false, true, false, false, false, false},
        {true, false, true, true, false, true},
        {false, true, true, false, true, true},
        {true, true, false, true, false, true},
        {false, false, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.wechat << row.qq << row.released);
        kit::WeChatApi::setInstalled(row.wechat);
        kit::QQApi::setInstalled(row.qq);
        // The app counts as unreleased while the configuration names its own version.
        Value config = Value::dict();
        if (!row.released) config["ios_release"] = kit::Bundle::main().shortVersion;
        // The configuration and the installed apps are set before the screen is made, because its
        // buttons are decided while the view is built.
        ASSERT_TRUE(PlistStore::write("commonConfig.plist", config));
        auto screen = std::make_shared<LoginViewController>();
        // Asking for the view builds it without presenting the screen, which is enough to read the
        // hidden flags.
        screen->view();
        EXPECT_EQ(!screen->wechatBtn->hidden, row.wechatShown);
        EXPECT_EQ(!screen->qqBtn->hidden, row.qqShown);
        EXPECT_EQ(!screen->fastImg->hidden, row.headingShown);
    }
}

// Both screens open inside a navigation controller of their own, so the routed screen is looked up
// as its top controller and not as the presented one.
TEST_F(LoginScreenTest, RegistrationAndResetOpenOverTheLoginScreen) {
    auto screen = openLogin();
    ASSERT_TRUE(driver->tap("注册账号"));
    driver->advance(1);
    auto shown = screen->presentedViewController();
    ASSERT_TRUE(shown);
    auto nav = std::dynamic_pointer_cast<kit::NavigationController>(shown);
    ASSERT_TRUE(nav);
    auto registration = std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->target, "register");
    // The presented screen is closed again so that the reset screen can be opened from the same
    // login screen.
    screen->dismissViewController(false);
    driver->advance(1);

    // The reset screen receives whatever is in the number field, and an empty field is no
    // obstacle: it opens all the same with an empty phone.
    for (const std::string& phone : {std::string(kDemoPhone), std::string()}) {
        fill(screen, phone, "");
        ASSERT_TRUE(driver->tap("忘记密码？"));
        driver->advance(1);
        auto resetNav = std::dynamic_pointer_cast<kit::NavigationController>(screen->presentedViewController());
        ASSERT_TRUE(resetNav);
        auto reset = std::dynamic_pointer_cast<RoutedScreen>(resetNav->topViewController());
        ASSERT_TRUE(reset);
        EXPECT_EQ(reset->target, "resetPassword");
        EXPECT_EQ(reset->data["phone"].stringValue(), phone);
        screen->dismissViewController(false);
        driver->advance(1);
    }
}

}  // namespace login_screen_test
}  // namespace client
