/*
 * Carries the steps that lead to a proved number. A derived screen calls buildForm, which creates
 * the fields and attaches the countdown controls to `sms`; a tap on the code button then checks
 * the number's format, asks whether it is registered, and has `sms` request a code. The derived
 * screen's own submission ends in changed() when it succeeds. The fields are used without null
 * checks in most handlers, so buildForm belongs in viewDidLoad.
 */
#include "src/session/PhoneCodeScreen.h"

#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/session/AccountFormViews.h"
#include "src/session/FieldChecks.h"
#include "src/session/Users.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kTaken = "手机号已被注册";

}  // namespace

void PhoneCodeScreen::buildForm(bool phoneFirst, const std::string& passwordPlaceholder,
                                const std::string& phonePlaceholder) {
    const auto& root = view();
    const double rowGap = AccountFormViews::kRowHeight + 1;
    const double top = kNavigationHeight + 20;
    // With phoneFirst the rows run phone, code, password at offsets 0, 1 and 2 gaps; otherwise
    // password, phone, code. The code row is derived from the phone row, so the two stay adjacent
    // in both orders.
    const double passwordY = phoneFirst ? top + 2 * rowGap : top;
    const double phoneY = phoneFirst ? top : top + rowGap;
    const double codeY = phoneY + rowGap;

    phoneTextField = AccountFormViews::fieldRow(*root, phoneY, phonePlaceholder);
    phoneTextField->keyboardType = kit::KeyboardType::NumberPad;
    verifyCodeTextField = AccountFormViews::fieldRow(*root, codeY, "请输入验证码", AccountFormViews::kCodeButtonWidth);
    verifyCodeTextField->keyboardType = kit::KeyboardType::NumberPad;
    passwordTextField = AccountFormViews::fieldRow(*root, passwordY, passwordPlaceholder);
    passwordTextField->secureTextEntry = true;

    // The screen owns the button and the button keeps the handler; a strong capture would tie them
    // in a cycle and keep the screen alive.
    auto weak = weakSelf<PhoneCodeScreen>(this);
    verifyBtn = AccountFormViews::codeButton(*root, codeY);
    verifyBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->verifyClicked();
    });
    verifyTimeLab = AccountFormViews::countdownLabel(*root, codeY);
    sms.attach(verifyBtn, verifyTimeLab);
    for (const auto& field : {phoneTextField, verifyCodeTextField, passwordTextField}) field->setDelegate(weak);
}

void PhoneCodeScreen::viewDidAppear(bool animated) {
    RightViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(pageName());
    if (!focused_) {
        focused_ = true;
        // A derived screen may answer null here, in which case no field takes the keyboard.
        if (auto field = firstField()) field->becomeFirstResponder();
    }
}

void PhoneCodeScreen::viewDidDisappear(bool animated) {
    RightViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(pageName());
    // Leaving the screen ends its countdown.
    if (isMovingFromParentViewController()) sms.stop();
}

void PhoneCodeScreen::verifyClicked() {
    const std::string phone = phoneTextField->text();
    FieldChecks checks;
    checks.check(phone.empty(), "请输入手机号").check(!CommonUtils::isValidateMobile(phone), "手机号格式错误");
    if (!checks.passOrShow()) return;
    auto weak = weakSelf<PhoneCodeScreen>(this);
    // The number is captured by value: the code goes to the number that was checked, even if the
    // field is edited while the reply is under way.
    SmsVerification::checkRegistered(phone, [weak, phone](int status) {
        auto self = weak.lock();
        if (!self) return;
        if (status == SmsVerification::kRegistered) {
            kit::ProgressHUD::showErrorWithStatus(kTaken);
        } else {
            self->sms.getVerifyCode(phone);
        }
    });
}

void PhoneCodeScreen::textFieldDidEndEditing(kit::TextField& field) {
    if (&field != phoneTextField.get()) return;
    // Only an early notice: it blocks nothing, and verifyClicked asks again before a code is
    // requested. The callback needs no screen, so it captures none.
    SmsVerification::checkRegistered(field.text(), [](int status) {
        if (status == SmsVerification::kRegistered) kit::ProgressHUD::showErrorWithStatus(kTaken);
    });
}

void PhoneCodeScreen::textFieldDidBeginEditing(kit::TextField& field) {
    if (&field == phoneTextField.get() || &field == verifyCodeTextField.get()) raise.raise(view());
}

void PhoneCodeScreen::keyboardHide(kit::GestureRecognizer& tap) {
    RightViewController::keyboardHide(tap);
    raise.lower(view());
}

bool PhoneCodeScreen::shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                                    const std::string& replacement) {
    if (&field == verifyCodeTextField.get()) {
        // The length is judged on the resulting text, so a paste or a replacement inside a full
        // code is measured by what it leaves in the field.
        return FieldChecks::fits(FieldChecks::afterEdit(field.text(), range, replacement), kCodeLength);
    }
    // A password login would refuse cannot be set: fewer than 24 characters.
    if (&field == passwordTextField.get()) return FieldChecks::passwordEditFits(field.text(), range, replacement);
    // The phone field takes any edit; its format is tested when a code is requested.
    return true;
}

void PhoneCodeScreen::changed(const char* text) {
    kit::ProgressHUD::showSuccessWithStatus(text);
    const std::string phone = phoneTextField->text();
    // The callback runs before the number is stored, so it should rely on its argument and not on
    // the user record. Popping comes last, after both have the new number.
    if (phoBlock) phoBlock(phone);
    Users::setPhoneNumber(phone);
    if (auto nav = navigationController()) nav->popViewController(true);
}

}  // namespace client
