// Two quick taps on a button that sends a request, as an impatient person
// makes them: one request goes, and the screen acts on one answer.  The
// first reply is held at the stand-in while the second tap comes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "src/session/PhoneCodeScreen.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/session/AccountScreenFixture.h"

namespace client::accounttest {
namespace {

using kit::testing::Query;

// No row seeds an account with this number, so it is free to register, change to or bind;
// kRegistered is the phone of the accounts seeded with one.
constexpr const char* kFreeNumber = "13700137000";
constexpr const char* kRegistered = "13900001111";

// Declared ahead because the two types need each other: the rows' functions take the fixture, and
// the fixture takes its parameter type from the rows.
class OneRequestPerTapTest;

// One screen's case. fill must stop where a single tap on the button titled button would send the
// request; sends is both the operation held back and the one counted, and then checks the outcome.
struct TwoTaps {
    const char* name;
    // Opens the screen and fills it in, ready to send.
    std::function<void(OneRequestPerTapTest&)> fill;
    const char* button;
    backend::Operation sends;
    // What the person sees once the answer came.
    std::function<void(OneRequestPerTapTest&)> then;
};

// The rows' lambdas are not members of the fixture, so what they use of the base class is made
// public here by the using declarations.
class OneRequestPerTapTest : public AccountScreenTest, public ::testing::WithParamInterface<TwoTaps> {
public:
    using AccountScreenTest::account;
    using AccountScreenTest::digest;
    using AccountScreenTest::driver;
    using AccountScreenTest::errorText;
    using AccountScreenTest::home;
    using AccountScreenTest::lastHud;
    using AccountScreenTest::seedAccount;
    using AccountScreenTest::shell;
    using AccountScreenTest::signIn;

    void SetUp() override {
        AccountScreenTest::SetUp();
        boot();
    }
    // A screen the router pushes, shown once its push has ended.
    void push(const std::string& target) {
        ScreenRouter::push(*nav, target, target, kit::Value::dict());
        driver->advance(1);
        settle();
    }
    void present(const std::string& target, const kit::Value& data = kit::Value::dict()) {
        ScreenRouter::present(*home, target, target, data);
        driver->advance(1);
        settle();
    }
    void type(const std::string& placeholder, const std::string& text) {
        ASSERT_TRUE(driver->type(Query::text(placeholder), text)) << driver->lastError();
    }
    void tap(const std::string& text) {
        ASSERT_TRUE(driver->tap(text)) << driver->lastError();
        settle();
    }
    // A code the stand-in texts to the number in the screen's phone field.
    std::string codeFor(const std::string& phone) {
        // The phone field must already hold the number: the argument only picks whose texted code
        // is read back.
        EXPECT_TRUE(driver->tap("获取验证码")) << driver->lastError();
        settle();
        return textedCode(phone);
    }
    std::size_t received(const backend::Operation& op) {
        std::size_t n = 0;
        for (const auto& r : backend().requests()) {
            // An operation without an opType matches on prefix and funid alone. Registration is
            // counted that way, while the password change counts only opType 2 of funid 4.
            if (r.prefix == op.prefix && r.funid == op.funid && (!op.opType || r.opType() == op.opType)) ++n;
        }
        return n;
    }
};

const std::vector<TwoTaps> kTwoTaps = {
    {"registration",
     [](OneRequestPerTapTest& t) {
         // The register screen is presented from a plain controller that home presents, so it
         // opens two levels above home.
         auto login = std::make_shared<BaseViewController>();
         t.home->presentViewController(login, false);
         ScreenRouter::present(*login, "register", "注册", kit::Value::dict());
         t.driver->advance(1);
         t.type("请输入手机号", kFreeNumber);
         const std::string code = t.codeFor(kFreeNumber);
         t.type("请输入验证码", code);
         t.tap("下一步");
         t.driver->advance(1);
         t.type("请设置密码（6-23位）", "secret1");
     },
     "完成注册", {"vantrel_account", 1},
     [](OneRequestPerTapTest& t) {
         EXPECT_EQ(Users::phoneNumber(), kFreeNumber);
         // Exactly 1, not just above 0: this is what shows that a single answer was acted on.
         EXPECT_EQ(t.shell->restores, 1);
         EXPECT_FALSE(t.driver->sees("注册失败，请稍后再试"));
     }},
    {"password change",
     [](OneRequestPerTapTest& t) {
         t.seedAccount("10400", kRegistered, "secret1");
         t.signIn("10400", kRegistered);
         t.push("changePassword");
         t.type("请输入旧密码", "secret1");
         t.type("请输入新的密码（6-23位）", "n3wpass");
         t.type("请确认您的新密码", "n3wpass");
     },
     "完成", {"vantrel_account", 4, 2},
     [](OneRequestPerTapTest& t) {
         // The store keeps a digest, so the new password is compared in that form.
         EXPECT_EQ(t.account("10400")["password"].stringValue(), t.digest("n3wpass"));
         // A second request would still carry secret1, which no longer matches once the first has
         // changed the password; its error must not be the last thing shown.
         EXPECT_NE(t.lastHud(), t.errorText("原密码错误"));
     }},
    {"password reset",
     [](OneRequestPerTapTest& t) {
         t.seedAccount("10200", kRegistered, "secret1");
         t.present("resetPassword", kit::Value{{"phone", kRegistered}});
         t.type("请输入验证码", t.codeFor(kRegistered));
         t.type("请输入新密码（6-23位）", "n3wpass");
         t.type("请再次输入新密码", "n3wpass");
     },
     "重置密码", {"vantrel_account", 4, 3},
     [](OneRequestPerTapTest& t) { EXPECT_EQ(t.account("10200")["password"].stringValue(), t.digest("n3wpass")); }},
    {"phone change",
     [](OneRequestPerTapTest& t) {
         t.seedAccount("10400", kRegistered, "secret1");
         t.signIn("10400", kRegistered);
         t.push("changePhone");
         auto screen = t.driver->visibleController<PhoneCodeScreen>();
         ASSERT_TRUE(screen);
         ASSERT_TRUE(t.driver->type(screen->passwordTextField, "secret1"));
         ASSERT_TRUE(t.driver->type(screen->phoneTextField, kFreeNumber));
         // The code goes to the new number, so this line has to follow the one that fills the
         // phone field.
         ASSERT_TRUE(t.driver->type(screen->verifyCodeTextField, t.codeFor(kFreeNumber)));
     },
     "完成", {"vantrel_account", 4, 4},
     [](OneRequestPerTapTest& t) { EXPECT_EQ(t.account("10400")["phone"].stringValue(), kFreeNumber); }},
    {"phone binding",
     [](OneRequestPerTapTest& t) {
         // Seeded with neither phone nor password, so the number checked at the end can only come
         // from the binding.
         t.seedAccount("10300", "", "", "wx-open-1");
         t.signIn("10300", "");
         t.push("bindPhone");
         auto screen = t.driver->visibleController<PhoneCodeScreen>();
         ASSERT_TRUE(screen);
         ASSERT_TRUE(t.driver->type(screen->phoneTextField, kFreeNumber));
         ASSERT_TRUE(t.driver->type(screen->verifyCodeTextField, t.codeFor(kFreeNumber)));
         ASSERT_TRUE(t.driver->type(screen->passwordTextField, "abcdef"));
     },
     "完成", {"vantrel_account", 4, 5},
     [](OneRequestPerTapTest& t) { EXPECT_EQ(t.account("10300")["phone"].stringValue(), kFreeNumber); }},
};

// GoogleTest finds this overload by argument lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const TwoTaps& c, std::ostream* os) { *os << c.name; }

TEST_P(OneRequestPerTapTest, TwoQuickTapsSendOneRequest) {
    const TwoTaps& c = GetParam();
    c.fill(*this);
    // An ASSERT that fails inside fill or its helpers returns only from that function, so the test
    // has to stop here itself.
    if (HasFatalFailure()) return;
    // Filling in a screen can send requests of its own, such as the one for a code; clearing them
    // leaves the final count to the taps.
    backend().clearRequests();
    // Set after fill, so that nothing sent while filling is held. Once holds the first match
    // alone: a second request would pass through and be counted, not wait.
    backend().injectFault(c.sends, backend::Fault{backend::Fault::Kind::Hold}, backend::Times::Once);
    // Two clicks on the button's title, the second 40 ms after the first,
    // the answer still out (what the first put up may take the second).
    auto title = driver->find(Query::text(c.button));
    ASSERT_TRUE(title) << driver->tree();
    // The point is taken before the first tap, because the title may be covered or changed by the
    // time of the second.
    const kit::Point at = title->frameInWindow().center();
    ASSERT_TRUE(driver->tapAt(at)) << driver->lastError();
    // The clock moves only when the request is known to be held, so the second tap surely falls
    // before the answer.
    ASSERT_TRUE(driver->waitUntil([&] { return backend().heldCount() == 1; }));
    driver->advance(0.04);
    // The result is left unchecked, as the tap may land on whatever the first one put up.
    driver->tapAt(at);
    backend().releaseHeld();
    // Replies and the screen's transitions run out before the count, so a late second request is
    // counted too.
    settle();
    driver->advance(1);
    EXPECT_EQ(received(c.sends), 1u);
    c.then(*this);
}

INSTANTIATE_TEST_SUITE_P(Screens, OneRequestPerTapTest, ::testing::ValuesIn(kTwoTaps),
                         [](const ::testing::TestParamInfo<TwoTaps>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "password change" becomes "password_change". Row names
                             // must also stay distinct after this.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace client::accounttest
