// The screens the profile pushes: binding a number to an outside account,
// moving the account to a new number, changing the password.  Each acts on
// the stand-in's account table; a refusal leaves the screen as it was.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <utility>

#include "kit/foundation/Log.h"
#include "src/session/BindingsPhoneViewController.h"
#include "src/session/PasswordViewController.h"
#include "src/session/PhoneViewController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/session/AccountScreenFixture.h"

namespace client::accounttest {
namespace {

using kit::testing::Query;

// The three numbers differ, so a check for one cannot pass on another. None belongs to an account
// until a test seeds it: the same kNewNumber serves the binding test and both phone change tests.
constexpr const char* kOldNumber = "13900001111";
constexpr const char* kNewNumber = "13700137000";
constexpr const char* kTakenNumber = "13700001234";

// Nothing is seeded or signed in here. A test first fills the account table and signs in, then
// calls open(), so the user is in place before the screens are built.
class PhoneAndPasswordTest : public AccountScreenTest {
protected:
    // The target serves as both route and title of the pushed screen. The result is the visible
    // controller asked for as Screen, so the tests that look closely at it check the pointer
    // first. A second call boots again, which gives a loop over several screens a fresh start for
    // each row.
    template <class Screen>
    std::shared_ptr<Screen> open(const std::string& target, kit::Size size = {375, 667}) {
        // The push goes onto nav, so the boot has to come before it.
        boot(size);
        ScreenRouter::push(*nav, target, target, kit::Value::dict());
        // The push animation ends and the screen appears.
        driver->advance(1);
        settle();
        return driver->visibleController<Screen>();
    }
    // Asks for a code to the number in the phone field; the code the stand-in texted.
    std::string sendCode(PhoneCodeScreen& screen, const std::string& phone) {
        // setText replaces whatever the field held, so a test may call this after filling the
        // field with another number.
        screen.phoneTextField->setText(phone);
        // A fatal ASSERT is allowed only in a function returning void. This one returns the code,
        // so a failed tap is recorded and the run goes on.
        EXPECT_TRUE(driver->tap("获取验证码"));
        settle();
        return textedCode(phone);
    }
};

TEST_F(PhoneAndPasswordTest, BindingGivesAnOutsideAccountANumber) {
    // The account starts with an empty phone and an empty password and is known by its outside id
    // alone. Binding has to fill in both.
    seedAccount("10300", "", "", "wx-open-1");
    signIn("10300", "");
    auto screen = open<BindingsPhoneViewController>("bindPhone");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(driver->sees("绑定手机号"));
    EXPECT_EQ(driver->editingView(), screen->phoneTextField);

    const std::string code = sendCode(*screen, kNewNumber);
    // The later steps type this code, so a missing one stops the test here instead of showing up
    // as a puzzling refusal below.
    ASSERT_EQ(code.size(), 4u);
    ASSERT_TRUE(driver->type(screen->verifyCodeTextField, code));
    ASSERT_TRUE(driver->type(screen->passwordTextField, "abcdef"));
    ASSERT_TRUE(driver->tap("完成"));
    settle();

    EXPECT_EQ(lastHud(), "success:手机绑定成功");
    // The change has to arrive in two places: the service's account table, where the password is
    // held as a digest and not as typed, and the user record kept on the device, read through
    // Users.
    EXPECT_EQ(account("10300")["phone"].stringValue(), kNewNumber);
    EXPECT_EQ(account("10300")["password"].stringValue(), digest("abcdef"));
    EXPECT_EQ(Users::phoneNumber(), kNewNumber);
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), home);
}

TEST_F(PhoneAndPasswordTest, BindingRefusesATakenNumberAndOddInput) {
    // The second account owns the taken number. The first, signed in below, is the one trying to
    // bind it.
    seedAccount("10300", "", "", "wx-open-1");
    seedAccount("10301", kTakenNumber, "secret1");
    signIn("10300", "");
    auto screen = open<BindingsPhoneViewController>("bindPhone");

    // Leaving the field with a taken number says so; no code goes out.
    ASSERT_TRUE(driver->type(screen->phoneTextField, kTakenNumber));
    // Ending the edit is what starts the check of the number; no button has been tapped yet.
    ASSERT_TRUE(driver->dismissKeyboard());
    settle();
    EXPECT_EQ(lastHud(), errorText("手机号已被注册"));
    ASSERT_TRUE(driver->tap("获取验证码"));
    settle();
    EXPECT_EQ(lastHud(), errorText("手机号已被注册"));
    // Both refusals read the same, so it is this empty list that shows the tap on the code button
    // sent nothing.
    EXPECT_TRUE(accountRequests(5).empty());

    // The code field takes four characters: five pasted are refused, four are taken.
    EXPECT_FALSE(driver->paste(screen->verifyCodeTextField, "12345"));
    // The refused paste leaves the field empty. It is not cut down to the first four characters.
    EXPECT_EQ(screen->verifyCodeTextField->text(), "");
    EXPECT_TRUE(driver->paste(screen->verifyCodeTextField, "1234"));

    // The password is empty in each row, yet no row is told so: number and code are judged before
    // it. The password gets its turn after the loop, once a real code is in the field.
    struct Row {
        const char* name;
        std::string phone, code, password;
        const char* text;
    };
    const Row rows[] = {
        {"no number", "", "", "", "请输入您的手机号"},
        {"no code", kNewNumber, "", "", "请输入验证码"},
        {"no code was sent", kNewNumber, "1234", "", "验证码错误"},
        {"Chinese code", kNewNumber, "验证", "", "验证码错误"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All three fields are set in each round, so neither the pasted 1234 nor an earlier row's
        // text can decide the outcome.
        screen->phoneTextField->setText(row.phone);
        screen->verifyCodeTextField->setText(row.code);
        screen->passwordTextField->setText(row.password);
        ASSERT_TRUE(driver->tap("完成"));
        // The text is expected before any settle(): these checks answer within the tap and wait
        // for no reply.
        EXPECT_EQ(lastHud(), errorText(row.text));
    }
    const std::string code = sendCode(*screen, kNewNumber);
    // With a code that was really sent, the code check passes. The password is still empty from
    // the last row, so it is the next thing refused.
    screen->verifyCodeTextField->setText(code);
    ASSERT_TRUE(driver->tap("完成"));
    EXPECT_EQ(lastHud(), errorText("请设置您的密码"));
    // Five characters, one short of the six the text asks for.
    screen->passwordTextField->setText("abcde");
    ASSERT_TRUE(driver->tap("完成"));
    EXPECT_EQ(lastHud(), errorText("设置的密码至少需要6位"));
    // Settling first gives a request that was still on its way the chance to be counted, so the
    // empty list means that none of the taps above sent the binding.
    settle();
    EXPECT_TRUE(accountRequests(4, 5).empty());
}

TEST_F(PhoneAndPasswordTest, ChangingThePhoneMovesTheAccount) {
    seedAccount("10400", kOldNumber, "secret1");
    signIn("10400", kOldNumber);
    auto screen = open<PhoneViewController>("changePhone");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(driver->sees("修改绑定手机"));
    EXPECT_EQ(driver->editingView(), screen->passwordTextField);
    std::string told;
    // The lambda writes to a local by reference, so told is declared before it and lives until the
    // test ends. It has to be in place before the finishing tap.
    screen->phoBlock = [&](const std::string& phone) { told = phone; };

    ASSERT_TRUE(driver->type(screen->passwordTextField, "secret1"));
    // The order of filling is free as long as the finishing tap comes last: here the password is
    // typed before the code is even requested.
    const std::string code = sendCode(*screen, kNewNumber);
    ASSERT_TRUE(driver->type(screen->verifyCodeTextField, code));
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_EQ(lastHud(), "success:手机修改成功");
    EXPECT_EQ(told, kNewNumber);
    EXPECT_EQ(Users::phoneNumber(), kNewNumber);
    EXPECT_EQ(account("10400")["phone"].stringValue(), kNewNumber);
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), home);
    for (const auto& line : kit::log::captured()) {
        // The password is looked for as its digest, the form in which it goes to the service. Both
        // numbers count as secrets, the one given up as well as the one gained.
        for (const std::string& secret : {std::string(kNewNumber), std::string(kOldNumber), digest("secret1")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
        // The code, as a number of its own.
        for (auto at = line.find(code); at != std::string::npos; at = line.find(code, at + 1)) {
            // Four digits can turn up by chance inside a longer number, so a match counts as a
            // leak only with no digit on either side. With code 1370, "13701" passes because a
            // digit follows, while "code 1370" fails. A match at the start or end of the line has
            // no neighbour there, which counts as no digit. The cast is needed because isdigit is
            // undefined for negative values, which the bytes of Chinese text can be as plain char.
            const bool digitBefore = at > 0 && std::isdigit(static_cast<unsigned char>(line[at - 1]));
            const bool digitAfter = at + code.size() < line.size() && std::isdigit(static_cast<unsigned char>(line[at + code.size()]));
            EXPECT_TRUE(digitBefore || digitAfter) << line;
        }
    }
}

TEST_F(PhoneAndPasswordTest, ChangingThePhoneChecksAndAWrongPasswordChangesNothing) {
    seedAccount("10400", kOldNumber, "secret1");
    signIn("10400", kOldNumber);
    auto screen = open<PhoneViewController>("changePhone");

    // The password is looked at before the number.
    screen->passwordTextField->setText("12345");
    ASSERT_TRUE(driver->tap("完成"));
    EXPECT_EQ(lastHud(), errorText("旧密码最少需要6位"));

    // A code sent to one number does not prove another.
    screen->passwordTextField->setText("secret1");
    const std::string code = sendCode(*screen, kNewNumber);
    // The number is changed after the code went out, so the code in the field is real but belongs
    // to kNewNumber.
    screen->phoneTextField->setText("13800138001");
    screen->verifyCodeTextField->setText(code);
    ASSERT_TRUE(driver->tap("完成"));
    EXPECT_EQ(lastHud(), errorText("验证码错误"));

    // A wrong password: the service's refusal shows nothing of its own, and the screen stays.
    screen->phoneTextField->setText(kNewNumber);
    screen->passwordTextField->setText("wrong11");
    driver->advance(5);  // the check's text has gone
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    driver->advance(0.5);
    // What is on screen now is read here, not lastHud(), because the checks above have already
    // shown texts of their own.
    EXPECT_EQ(hudOnScreen(), "");
    // Exactly one: the two taps refused earlier in this test sent nothing, and this one did.
    EXPECT_EQ(accountRequests(4, 4).size(), 1u);
    EXPECT_EQ(account("10400")["phone"].stringValue(), kOldNumber);
    EXPECT_EQ(Users::phoneNumber(), kOldNumber);
    EXPECT_EQ(driver->visibleController(), screen);
}

TEST_F(PhoneAndPasswordTest, SmallScreensLiftTheFormWhileTheCodeIsTyped) {
    seedAccount("10400", kOldNumber, "secret1");
    signIn("10400", kOldNumber);
    auto screen = open<PhoneViewController>("changePhone", {320, 480});
    // The position is read before any field is tapped, so the test holds wherever the layout puts
    // the view at rest.
    const double resting = screen->view()->frame().y;
    ASSERT_TRUE(driver->tap(screen->verifyCodeTextField));
    driver->advance(0.3);
    // The 0.3 seconds let the movement finish before the position is read.
    EXPECT_EQ(screen->view()->frame().y, resting - 20);
    ASSERT_TRUE(driver->tap(screen->phoneTextField));
    driver->advance(0.3);
    // Going from the code field to the phone field keeps the lift at 20. A second lift on top of
    // the first would give resting - 40.
    EXPECT_EQ(screen->view()->frame().y, resting - 20);
    // The title is no input field: tapping it ends the typing, and the view comes back down.
    ASSERT_TRUE(driver->tap(Query::text("修改绑定手机")));
    driver->advance(0.3);
    EXPECT_EQ(screen->view()->frame().y, resting);
}

// Typing from one lower field into the next, as with the keys' own way
// there and no tap on the screen between: the view stays raised the once.
TEST_F(PhoneAndPasswordTest, TypingIntoTheNextLowerFieldKeepsTheOneRaise) {
    seedAccount("10400", kOldNumber, "secret1");
    signIn("10400", kOldNumber);
    // The fields are handed over by a function, not stored in the table, because their screen does
    // not exist until open() has pushed it inside the loop.
    struct Row {
        const char* target;
        std::function<std::pair<std::shared_ptr<kit::TextField>, std::shared_ptr<kit::TextField>>()> lower;
    };
    const Row rows[] = {
        {"changePhone",
         [&] {
             auto screen = driver->visibleController<PhoneViewController>();
             return std::make_pair(screen->phoneTextField, screen->verifyCodeTextField);
         }},
        {"changePassword",
         [&] {
             auto screen = driver->visibleController<PasswordViewController>();
             return std::make_pair(screen->PasswordTextField, screen->verifyPasswordTextField);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        // Opened as the base class, so one loop body serves both screens. The row's function then
        // asks for the concrete class to reach its fields.
        auto screen = open<kit::ViewController>(row.target, {320, 480});
        ASSERT_TRUE(screen);
        const double resting = screen->view()->frame().y;
        const auto [first, second] = row.lower();
        ASSERT_TRUE(driver->type(first, "137"));
        driver->advance(0.3);
        EXPECT_EQ(screen->view()->frame().y, resting - 20);
        ASSERT_TRUE(driver->type(second, "8888"));
        driver->advance(0.3);
        EXPECT_EQ(driver->editingView(), second);
        // Still 20, not 40, though the second field began its own editing without the first having
        // been left by a tap.
        EXPECT_EQ(screen->view()->frame().y, resting - 20);
    }
}

TEST_F(PhoneAndPasswordTest, ChangingThePasswordNeedsTheOldOne) {
    seedAccount("10400", kOldNumber, "secret1");
    signIn("10400", kOldNumber);
    auto screen = open<PasswordViewController>("changePassword");
    ASSERT_TRUE(screen);
    EXPECT_EQ(driver->editingView(), screen->oldPasswordTextField);

    // Seven characters, long enough for the screen's own check, so the refusal comes from the
    // service, which compares it with the stored password.
    ASSERT_TRUE(driver->type(screen->oldPasswordTextField, "guess11"));
    ASSERT_TRUE(driver->type(screen->PasswordTextField, "n3wpass"));
    ASSERT_TRUE(driver->type(screen->verifyPasswordTextField, "n3wpass"));
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_EQ(lastHud(), errorText("原密码错误"));
    EXPECT_EQ(account("10400")["password"].stringValue(), digest("secret1"));

    // Only the old password is replaced. Both new password fields still hold n3wpass from before,
    // so the success below also shows that a refusal does not clear them.
    screen->oldPasswordTextField->setText("secret1");
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_EQ(lastHud(), "success:密码修改成功");
    EXPECT_EQ(account("10400")["password"].stringValue(), digest("n3wpass"));
    const auto sent = accountRequests(4, 2);
    // The refused attempt and the accepted one were both sent. The count is asserted because
    // back() on an empty list would be undefined.
    ASSERT_EQ(sent.size(), 2u);
    // The phone was not typed on this screen; it comes from the signed-in user's record.
    EXPECT_EQ(sent.back().data["phone"].stringValue(), kOldNumber);
    EXPECT_EQ(sent.back().data["old_pwd"].stringValue(), digest("secret1"));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), home);
}

TEST_F(PhoneAndPasswordTest, ChangingThePasswordChecksInOrder) {
    // No account is seeded: each refusal in the table has to come from the screen itself.
    signIn("10400", kOldNumber);
    auto screen = open<PasswordViewController>("changePassword");
    struct Row {
        const char* name;
        std::string old, fresh, confirmation;
        const char* text;
    };
    // Each row mends what the row before was refused for and fails at the next check. "123456" has
    // exactly six characters and passes, "12345" does not; "abcdeg" has the right length and
    // differs from "abcdef" in its last letter.
    const Row rows[] = {
        {"no old password", "", "", "", "请输入旧密码"},
        {"old of five", "12345", "", "", "旧密码最少需要6位"},
        {"no new password", "123456", "", "", "请输入新的密码"},
        {"new of five", "123456", "abcde", "", "新的密码最少需要6位"},
        {"no confirmation", "123456", "abcdef", "", "请确认您的新密码"},
        {"one character apart", "123456", "abcdef", "abcdeg", "确认密码不一致"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen->oldPasswordTextField->setText(row.old);
        screen->PasswordTextField->setText(row.fresh);
        screen->verifyPasswordTextField->setText(row.confirmation);
        ASSERT_TRUE(driver->tap("完成"));
        EXPECT_EQ(lastHud(), errorText(row.text));
    }
    settle();
    EXPECT_TRUE(accountRequests(4, 2).empty());

    // The old password field takes 24 characters; a new one stays below login's limit.
    ASSERT_TRUE(driver->clearText(screen->oldPasswordTextField));
    // The field was emptied first because the last row left 123456 in it, which would have used up
    // six of the 24 places.
    ASSERT_TRUE(driver->type(screen->oldPasswordTextField, std::string(25, 'o')));
    EXPECT_EQ(screen->oldPasswordTextField->text(), std::string(24, 'o'));
    ASSERT_TRUE(driver->clearText(screen->PasswordTextField));
    ASSERT_TRUE(driver->type(screen->PasswordTextField, std::string(24, 'n')));
    EXPECT_EQ(screen->PasswordTextField->text(), std::string(23, 'n'));
}

TEST_F(PhoneAndPasswordTest, WithoutAStoredPhoneNothingIsSent) {
    // The user is signed in with an empty phone, and the request has to name one.
    signIn("10300", "");
    auto screen = open<PasswordViewController>("changePassword");
    // Six characters each and a matching confirmation, so the length and match checks pass and the
    // missing phone is the one thing left to stop the request.
    screen->oldPasswordTextField->setText("123456");
    screen->PasswordTextField->setText("abcdef");
    screen->verifyPasswordTextField->setText("abcdef");
    // The history is emptied just before the tap, so its being empty afterwards means this tap
    // showed nothing at all, not even a refusal.
    kit::ProgressHUD::reset();
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_TRUE(accountRequests(4, 2).empty());
    EXPECT_TRUE(kit::ProgressHUD::history().empty());
}

}  // namespace
}  // namespace client::accounttest
