/*
 * Resets a forgotten password by a code sent to the phone. viewDidLoad() builds the form and, when
 * phoneStr is already filled in, asks for a code at once. verifyClicked() checks the number and
 * its registration before sms sends the code; finshClicked() checks all fields, has the code
 * matched by the same sms object and sends the new password. The text field callbacks limit the
 * password's length and slide the form up on low screens, with isMove and restingY_ as their
 * shared state.
 */
#include "src/session/ForgetViewController.h"

#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/services/Analytics.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/AccountRequest.h"
#include "src/net/CommonUtils.h"
#include "src/session/AccountFormViews.h"
#include "src/session/FieldChecks.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kUnregistered = "该手机号未注册Zelvora";
constexpr const char* kPage = "Forget_Password_Page";
constexpr double kShiftSeconds = 0.3;

}  // namespace

void ForgetViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    navigationView->hidden = true;
    const auto& root = view();
    const double width = kit::Screen::main().width;
    const double height = kit::Screen::main().height;
    auto weak = weakSelf<ForgetViewController>(this);

    // The form's top edge at rest; moveForm() measures each shift from here.
    restingY_ = AccountFormViews::kTopBarHeight;
    rootView = std::make_shared<kit::View>(kit::Rect{0, restingY_, width, height - restingY_});
    root->addSubview(rootView);
    navView = AccountFormViews::topBar("找回密码", [weak] {
        if (auto self = weak.lock()) self->backClicked();
    });
    // Added after the form, so the bar lies over it when the form slides up.
    root->addSubview(navView);

    // The caption takes the width its text needs; the number follows it.
    phoneLab = AccountFormViews::caption(*rootView, {15, 12, 120, 20}, "登录页填写的手机号：");
    const double captionWidth = std::ceil(phoneLab->sizeThatFits({width, 20}).width);
    phoneLab->setFrame({15, 12, captionWidth, 20});
    phoneNumberLab = AccountFormViews::caption(*rootView, {15 + captionWidth, 12, width - 30 - captionWidth, 20}, "");
    // Each row lies one row height plus 1 below the last. The password rows get 15 more, which
    // sets them apart from the phone and code rows.
    const double rowGap = AccountFormViews::kRowHeight + 1;
    phoneTextField = AccountFormViews::fieldRow(*rootView, 40, "请输入手机号");
    phoneTextField->keyboardType = kit::KeyboardType::NumberPad;
    // The last argument keeps room at the row's end for the code button, which shares this row
    // with the countdown label.
    verifyTextField =
        AccountFormViews::fieldRow(*rootView, 40 + rowGap, "请输入验证码", AccountFormViews::kCodeButtonWidth);
    verifyTextField->keyboardType = kit::KeyboardType::NumberPad;
    verifyBtn = AccountFormViews::codeButton(*rootView, 40 + rowGap);
    verifyBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->verifyClicked();
    });
    verifyTimeLab = AccountFormViews::countdownLabel(*rootView, 40 + rowGap);
    // Attached before verifyClicked() can run below, since that call may lead straight to sms.
    sms.attach(verifyBtn, verifyTimeLab);
    passwordTextField = AccountFormViews::fieldRow(*rootView, 40 + 2 * rowGap + 15, "请输入新密码（6-23位）");
    passwordTextField->secureTextEntry = true;
    verifyPasswordTextField = AccountFormViews::fieldRow(*rootView, 40 + 3 * rowGap + 15, "请再次输入新密码");
    verifyPasswordTextField->secureTextEntry = true;
    auto finish = AccountFormViews::mainButton(*rootView, 40 + 4 * rowGap + 45, "重置密码");
    finish->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->finshClicked();
    });

    if (!phoneStr.empty()) {
        phoneNumberLab->setText(phoneStr);
        // The field must be filled before verifyClicked(), which reads the number from it and not
        // from phoneStr.
        phoneTextField->setText(phoneStr);
        verifyClicked();
    } else {
        phoneLab->hidden = true;
        phoneNumberLab->hidden = true;
    }
    for (const auto& field : {phoneTextField, verifyTextField, passwordTextField, verifyPasswordTextField}) {
        // The length limit and the sliding of the form both depend on these delegates; a field
        // left out here would get neither.
        field->setDelegate(weak);
    }
}

void ForgetViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Begin and end use the same page name and must stay a pair.
    kit::Analytics::pageBegin(kPage);
}

void ForgetViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kPage);
}

void ForgetViewController::verifyClicked() {
    const std::string phone = phoneTextField->text();
    FieldChecks checks;
    checks.check(phone.empty(), "请输入手机号").check(!CommonUtils::isValidateMobile(phone), "手机号格式错误");
    if (!checks.passOrShow()) return;
    auto weak = weakSelf<ForgetViewController>(this);
    // The number checked here is captured and passed on, so the code goes to that number even if
    // the field is edited while the answer is out.
    SmsVerification::checkRegistered(phone, [weak, phone](int status) {
        auto self = weak.lock();
        if (!self) return;
        if (status == SmsVerification::kRegistered) {
            self->getVerifyCode(phone);
        } else {
            kit::ProgressHUD::showErrorWithStatus(kUnregistered);
        }
    });
}

void ForgetViewController::getVerifyCode(const std::string& phone) { sms.getVerifyCode(phone); }

void ForgetViewController::finshClicked() {
    const std::string phone = phoneTextField->text();
    const std::string password = passwordTextField->text();
    const std::string confirmation = verifyPasswordTextField->text();
    FieldChecks checks;
    // The order decides which text shows. The code is matched together with the number now in the
    // field, and the two passwords are compared last, once both are known to be filled in. The
    // upper length limit is not among these checks: shouldChangeCharactersInRange() applies it
    // during typing.
    checks.check(phone.empty(), "请输入手机号")
        .check(!CommonUtils::isValidateMobile(phone), "手机号格式错误")
        .check(!sms.matches(verifyTextField->text(), phone), "验证码错误")
        .check(password.empty(), "请输入新密码")
        .check(FieldChecks::tooShort(password), "请输入至少6位密码")
        .check(confirmation.empty(), "请输入确认密码")
        .check(confirmation != password, "两次密码不一致");
    if (!checks.passOrShow()) return;
    auto weak = weakSelf<ForgetViewController>(this);
    AccountRequest::ModifyAccountWithOp_type(
        3, phone, confirmation, "",
        // Any other answer leaves the screen as it is; the transport shows its own texts.
        [weak](kit::Value, kit::Value status) {
            auto self = weak.lock();
            // The screen closes only on status 1, and only if it still exists when the answer
            // arrives.
            if (!self || status.intValue() != 1) return;
            kit::ProgressHUD::showSuccessWithStatus("密码重置成功");
            AccountFormViews::close(*self);
        },
        [](const kit::HttpError&) {});
}

void ForgetViewController::backClicked() { AccountFormViews::close(*this); }

bool ForgetViewController::shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                                         const std::string& replacement) {
    // A password login would refuse cannot be set: fewer than 24 characters.
    if (&field == passwordTextField.get() || &field == verifyPasswordTextField.get()) {
        // Returning false drops the edit and leaves the field's text as it was.
        return FieldChecks::passwordEditFits(field.text(), range, replacement);
    }
    return true;
}

void ForgetViewController::moveForm(double amount) {
    isMove = true;
    auto form = rootView;
    // The shift counts from the resting place and not from where the form is now, so calls do not
    // add up: 105 followed by 53 leaves the form 53 above rest, and 0 brings it back.
    const double y = restingY_ - amount;
    // The animation captures the form and its target, not this screen, so it does not depend on
    // the screen living on.
    kit::View::animate(kShiftSeconds, [form, y] {
        auto frame = form->frame();
        frame.y = y;
        form->setFrame(frame);
    });
}

void ForgetViewController::textFieldDidBeginEditing(kit::TextField& field) {
    const double height = kit::Screen::main().height;
    // Heights up to 480 are small and those up to 568 middle; on taller screens the form stays
    // where it is.
    const bool small = height <= 480;
    const bool middle = height > 480 && height <= 568;
    if (&field == verifyTextField.get()) {
        // A small screen uses a different shift for each row, so moving between fields always sets
        // the form anew. On a middle one the code and password rows share the shift of 30, and
        // isMove spares a second animation when the form is already up.
        if (small) moveForm(53);
        else if (middle && !isMove) moveForm(30);
    } else if (&field == passwordTextField.get() || &field == verifyPasswordTextField.get()) {
        if (small) moveForm(105);
        else if (middle) moveForm(30);
    } else if (&field == phoneTextField.get()) {
        if (small) moveForm(0);
    }
}

void ForgetViewController::keyboardHide(kit::GestureRecognizer& tap) {
    BaseViewController::keyboardHide(tap);
    // Taller screens never slide the form, so there is nothing to bring back.
    if (kit::Screen::main().height > 568) return;
    moveForm(0);
    // Must follow moveForm(0), which sets isMove to true itself; the other way round, the code
    // field on a middle screen would no longer lift the form.
    isMove = false;
}

}  // namespace client
