// The password reset, opened from the login screen with the number typed
// there: a registered number is sent a code at once, the new password
// replaces the stand-in's digest, and a refused reset leaves the screen as
// it was.

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

#include "src/session/ForgetViewController.h"
#include "src/session/LoginGate.h"
#include "src/session/LoginViewController.h"
#include "src/ui/ScreenRouter.h"
#include "kit/ui/Keyboard.h"
#include "tests/src/session/AccountScreenFixture.h"

namespace client::accounttest {
namespace {

using kit::testing::Query;

constexpr const char* kRegistered = "13900001111";

class PasswordResetTest : public AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        boot();
        seedAccount("10200", kRegistered, "secret1");
    }
    std::shared_ptr<ForgetViewController> open(const std::string& typedOnLogin) {
        ScreenRouter::present(*home, "resetPassword", "找回密码", kit::Value{{"phone", typedOnLogin}});
        settle();
        return driver->visibleController<ForgetViewController>();
    }
    // As a person gets there: the login gate's screen, the number typed, 忘记密码？.
    std::shared_ptr<ForgetViewController> openFromLogin(const std::string& typed) {
        EXPECT_TRUE(LoginGate::checkLoginToRegisterPage(*home));
        driver->advance(1);
        auto login = driver->visibleController<LoginViewController>();
        if (!login) return nullptr;
        EXPECT_TRUE(driver->type(login->usernameTextField, typed));
        EXPECT_TRUE(driver->tap("忘记密码？")) << driver->lastError();
        driver->advance(1);
        settle();
        return driver->visibleController<ForgetViewController>();
    }
};

TEST_F(PasswordResetTest, ARegisteredNumberIsSentACodeWithoutATap) {
    auto screen = open(kRegistered);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(driver->sees(kRegistered));
    EXPECT_FALSE(screen->phoneNumberLab->hidden);
    EXPECT_TRUE(driver->sees("60s后获取验证码"));
    EXPECT_EQ(textedCode(kRegistered).size(), 4u);
}

TEST_F(PasswordResetTest, WhatOpeningShowsForOtherNumbers) {
    struct Row {
        const char* name;
        std::string typed;
        std::string text;  // the HUD's last display, empty for none
    };
    const Row rows[] = {
        {"nothing typed", "", ""},
        {"not registered", "13700137000", errorText("该手机号未注册Zelvora")},
        {"malformed", "1390000111", errorText("手机号格式错误")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kit::ProgressHUD::reset();
        auto screen = open(row.typed);
        ASSERT_TRUE(screen);
        EXPECT_EQ(lastHud(), row.text);
        EXPECT_EQ(screen->phoneTextField->text(), row.typed);
        EXPECT_EQ(screen->phoneLab->hidden, row.typed.empty());
        EXPECT_TRUE(accountRequests(5).empty());
        ASSERT_TRUE(driver->tap(Query::identifier("back")));
        driver->advance(1);
    }
}

TEST_F(PasswordResetTest, ANewPasswordReplacesTheOldOne) {
    auto screen = open(kRegistered);
    ASSERT_TRUE(driver->type(Query::text("请输入验证码"), textedCode(kRegistered)));
    ASSERT_TRUE(driver->type(Query::text("请输入新密码（6-23位）"), "n3wpass"));
    ASSERT_TRUE(driver->type(Query::text("请再次输入新密码"), "n3wpass"));
    ASSERT_TRUE(driver->tap("重置密码"));
    settle();
    auto reset = accountRequests(4, 3);
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset.front().data["password"].stringValue(), digest("n3wpass"));
    EXPECT_EQ(account("10200")["password"].stringValue(), digest("n3wpass"));
    EXPECT_EQ(lastHud(), "success:密码重置成功");
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), home);
}

TEST_F(PasswordResetTest, ChecksInOrder) {
    auto screen = open("");
    struct Row {
        const char* name;
        std::string phone, code, password, confirmation;
        const char* text;
    };
    const Row rows[] = {
        {"no number", "", "", "", "", "请输入手机号"},
        {"malformed", "139000011112", "", "", "", "手机号格式错误"},
        {"no code sent", kRegistered, "1234", "", "", "验证码错误"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen->phoneTextField->setText(row.phone);
        screen->verifyTextField->setText(row.code);
        ASSERT_TRUE(driver->tap("重置密码"));
        EXPECT_EQ(lastHud(), errorText(row.text));
    }

    screen->phoneTextField->setText(kRegistered);
    ASSERT_TRUE(driver->tap("获取验证码"));
    settle();
    const std::string code = textedCode(kRegistered);
    const Row afterCode[] = {
        {"no password", kRegistered, code, "", "", "请输入新密码"},
        {"five characters", kRegistered, code, "12345", "", "请输入至少6位密码"},
        {"no confirmation", kRegistered, " " + code, "123456", "", "请输入确认密码"},
        {"different confirmation", kRegistered, code + "x", "123456", "123457", "两次密码不一致"},
    };
    for (const Row& row : afterCode) {
        SCOPED_TRACE(row.name);
        screen->verifyTextField->setText(row.code);
        screen->passwordTextField->setText(row.password);
        screen->verifyPasswordTextField->setText(row.confirmation);
        ASSERT_TRUE(driver->tap("重置密码"));
        EXPECT_EQ(lastHud(), errorText(row.text));
    }
    EXPECT_TRUE(accountRequests(4, 3).empty());

    // A 24th character would make a password login refuses: it is not taken.
    ASSERT_TRUE(driver->clearText(screen->passwordTextField));
    ASSERT_TRUE(driver->type(screen->passwordTextField, std::string(24, 'p')));
    EXPECT_EQ(screen->passwordTextField->text(), std::string(23, 'p'));
}

// On a 568-point screen the code and password fields lift the form by 30;
// any tap on the screen, the reset button included, ends the typing and
// puts it back.  A taller screen never moves it.
TEST_F(PasswordResetTest, TheFormMakesRoomForTheLowerFieldsAndATapPutsItBack) {
    const struct {
        kit::Size screen;
        double shift;
    } sizes[] = {{{320, 568}, 30}, {{375, 667}, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.screen.height);
        driver.reset();
        boot(size.screen);
        auto screen = open("");
        ASSERT_TRUE(screen);
        const double resting = screen->rootView->frame().y;
        const auto shifted = [&] { return resting - screen->rootView->frame().y; };

        ASSERT_TRUE(driver->type(screen->phoneTextField, kRegistered));
        driver->advance(0.3);
        EXPECT_DOUBLE_EQ(shifted(), 0);
        ASSERT_TRUE(driver->type(screen->verifyTextField, "1234"));
        driver->advance(0.3);
        EXPECT_DOUBLE_EQ(shifted(), size.shift);
        ASSERT_TRUE(driver->type(screen->passwordTextField, "secret2"));
        driver->advance(0.3);
        EXPECT_DOUBLE_EQ(shifted(), size.shift);

        // 重置密码 while typing: the keys go, the form comes back and the check runs.
        ASSERT_TRUE(driver->tap("重置密码")) << driver->lastError();
        driver->advance(0.3);
        EXPECT_EQ(driver->editingView(), nullptr);
        EXPECT_FALSE(kit::Keyboard::isVisible());
        EXPECT_DOUBLE_EQ(shifted(), 0);
        EXPECT_EQ(lastHud(), errorText("验证码错误"));

        // The confirmation lifts it again; a tap on an empty spot of the form puts it back.
        ASSERT_TRUE(driver->type(screen->verifyPasswordTextField, "secret2"));
        driver->advance(0.3);
        EXPECT_DOUBLE_EQ(shifted(), size.shift);
        ASSERT_TRUE(driver->tapAt({size.screen.width / 2, size.screen.height - 20})) << driver->lastError();
        driver->advance(0.3);
        EXPECT_EQ(driver->editingView(), nullptr);
        EXPECT_DOUBLE_EQ(shifted(), 0);
        settle();
        EXPECT_TRUE(accountRequests(4, 3).empty());
    }
}

// A reset the service does not take leaves the screen as it was: the
// transport's own words, when it has any, are all that shows.
TEST_F(PasswordResetTest, ARefusedResetShowsOnlyTheTransportsWordsAndStays) {
    auto screen = openFromLogin(kRegistered);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->type(screen->verifyTextField, textedCode(kRegistered)));
    ASSERT_TRUE(driver->type(screen->passwordTextField, "n3wpass"));
    ASSERT_TRUE(driver->type(screen->verifyPasswordTextField, "n3wpass"));
    driver->advance(1);

    const backend::Operation reset("vantrel_account", 4, 3);
    struct Row {
        const char* name;
        std::optional<kit::Value> reply;  // none: the request fails
        const char* shown;                // the HUD once the answer is in, "" for none
    };
    const Row rows[] = {
        {"refused with a message",
         kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 0}, {"message", "重置失败，请稍后再试"}}, ""},
        {"another answer", kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 3}}, ""},
        {"the service's fault", kit::Value{{"result", kit::Value{{"status", -1}}}, {"status", 0}}, "服务器异常"},
        {"the request fails", std::nullopt, "网络异常"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tapWithAnswer("重置密码", reset, row.reply);
        EXPECT_EQ(hudOnScreen(), row.shown);
        EXPECT_EQ(driver->visibleController(), screen);
        // What showed goes on the clock; the screen and what was typed stay.
        driver->advance(5);
        EXPECT_EQ(hudOnScreen(), "");
        EXPECT_EQ(driver->visibleController(), screen);
        EXPECT_EQ(screen->verifyPasswordTextField->text(), "n3wpass");
        // A reply lost on the way may come after the service acted; a refusal leaves the password.
        if (row.reply) {
            EXPECT_EQ(account("10200")["password"].stringValue(), digest("secret1"));
        }
    }
    EXPECT_EQ(accountRequests(4, 3).size(), std::size(rows));
}

}  // namespace
}  // namespace client::accounttest
