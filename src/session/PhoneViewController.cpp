/*
 * Puts the password row above the number and code rows and leaves sending and limiting the code to
 * the base class; finish checks the form, submits it and hands success to changed(), which stores
 * the number and pops the screen.
 */
#include "src/session/PhoneViewController.h"

#include "src/net/AccountRequest.h"
#include "src/session/FieldChecks.h"
#include "src/ui/WeakSelf.h"

namespace client {

void PhoneViewController::viewDidLoad() {
    PhoneCodeScreen::viewDidLoad();
    setTitle("修改绑定手机");
    buildForm(false, "请输入当前密码", "请输入新的手机号");
}

void PhoneViewController::finish(kit::Button&) {
    const std::string password = passwordTextField->text();
    const std::string phone = phoneTextField->text();
    const std::string code = verifyCodeTextField->text();
    FieldChecks checks;
    checks.check(password.empty(), "请输入密码")
        .check(FieldChecks::tooShort(password), "旧密码最少需要6位")
        .check(phone.empty(), "请输入新的手机号")
        .check(code.empty(), "请输入验证码")
        .check(!sms.matches(code, phone), "验证码错误");
    if (!checks.passOrShow()) return;
    auto weak = weakSelf<PhoneViewController>(this);
    // The current password fills the slot the password screen uses for the new one, and the
    // old-password slot stays empty.
    AccountRequest::ModifyAccountWithOp_type(
        4, phone, password, "",
        // Any other answer leaves the screen as it is; the transport shows its own texts.
        [weak](kit::Value, kit::Value status) {
            auto self = weak.lock();
            if (self && status.intValue() == 1) self->changed("手机修改成功");
        },
        [](const kit::HttpError&) {});
}

}  // namespace client
