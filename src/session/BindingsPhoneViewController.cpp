#include "src/session/BindingsPhoneViewController.h"

#include "src/net/AccountRequest.h"
#include "src/session/FieldChecks.h"
#include "src/ui/WeakSelf.h"

namespace client {

void BindingsPhoneViewController::viewDidLoad() {
    PhoneCodeScreen::viewDidLoad();
    setTitle("绑定手机号");
    buildForm(true, "请设置密码（6-23位）", "请输入您的手机号");
}

void BindingsPhoneViewController::finish(kit::Button&) {
    const std::string phone = phoneTextField->text();
    const std::string code = verifyCodeTextField->text();
    const std::string password = passwordTextField->text();
    FieldChecks checks;
    checks.check(phone.empty(), "请输入您的手机号")
        .check(code.empty(), "请输入验证码")
        .check(!sms.matches(code, phone), "验证码错误")
        .check(password.empty(), "请设置您的密码")
        .check(FieldChecks::tooShort(password), "设置的密码至少需要6位");
    if (!checks.passOrShow()) return;
    auto weak = weakSelf<BindingsPhoneViewController>(this);
    AccountRequest::ModifyAccountWithOp_type(
        5, phone, password, "",
        // Any other answer leaves the screen as it is; the transport shows its own texts.
        [weak](kit::Value, kit::Value status) {
            auto self = weak.lock();
            if (self && status.intValue() == 1) self->changed("手机绑定成功");
        },
        [](const kit::HttpError&) {});
}

}  // namespace client
