/*
 * Lays out three secure fields, filters their edits and, on finish, sends the change once all
 * checks have passed. viewDidLoad creates the fields, and the appearance, edit and finish handlers
 * dereference them, so it has to run first. The network reply finds the screen through a weak
 * pointer, so an answer that arrives after the screen has gone shows and pops nothing.
 */
#include "src/session/PasswordViewController.h"

#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/AccountRequest.h"
#include "src/session/AccountFormViews.h"
#include "src/session/FieldChecks.h"
#include "src/session/Users.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kPage = "Password_Modify_Page";

}  // namespace

void PasswordViewController::viewDidLoad() {
    RightViewController::viewDidLoad();
    setTitle("修改密码");
    const auto& root = view();
    const double top = kNavigationHeight + 20;
    // One row plus a point of separation. The extra 15 points below set the old password apart
    // from the new pair: the rows start at 0, rowGap + 15 and 2 * rowGap + 15 from the top.
    const double rowGap = AccountFormViews::kRowHeight + 1;
    oldPasswordTextField = AccountFormViews::fieldRow(*root, top, "请输入旧密码");
    PasswordTextField = AccountFormViews::fieldRow(*root, top + rowGap + 15, "请输入新的密码（6-23位）");
    verifyPasswordTextField = AccountFormViews::fieldRow(*root, top + 2 * rowGap + 15, "请确认您的新密码");
    auto weak = weakSelf<PasswordViewController>(this);
    for (const auto& field : {oldPasswordTextField, PasswordTextField, verifyPasswordTextField}) {
        field->secureTextEntry = true;
        field->setDelegate(weak);
    }
}

void PasswordViewController::viewDidAppear(bool animated) {
    RightViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kPage);
    // Only the first appearance brings up the keyboard; showing the screen again leaves the focus
    // alone.
    if (!focused_) {
        focused_ = true;
        oldPasswordTextField->becomeFirstResponder();
    }
}

void PasswordViewController::viewDidDisappear(bool animated) {
    RightViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kPage);
}

bool PasswordViewController::shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                                           const std::string& replacement) {
    // The new password must be one login accepts (fewer than 24 characters).
    if (&field == PasswordTextField.get() || &field == verifyPasswordTextField.get()) {
        return FieldChecks::passwordEditFits(field.text(), range, replacement);
    }
    // The old password gets the plain length limit rather than the login rule, judged on the text
    // as it would stand after the edit.
    return FieldChecks::fits(FieldChecks::afterEdit(field.text(), range, replacement), kFieldLimit);
}

void PasswordViewController::textFieldDidBeginEditing(kit::TextField& field) {
    // The old-password field is the top row, and editing it does not lift the view.
    if (&field == PasswordTextField.get() || &field == verifyPasswordTextField.get()) raise.raise(view());
}

void PasswordViewController::keyboardHide(kit::GestureRecognizer& tap) {
    RightViewController::keyboardHide(tap);
    raise.lower(view());
}

void PasswordViewController::finish(kit::Button&) {
    const std::string old = oldPasswordTextField->text();
    const std::string fresh = PasswordTextField->text();
    const std::string confirmation = verifyPasswordTextField->text();
    FieldChecks checks;
    // All six conditions are computed before passOrShow decides, even when an earlier one has
    // failed, so the later tests must cope with empty texts.
    checks.check(old.empty(), "请输入旧密码")
        .check(FieldChecks::tooShort(old), "旧密码最少需要6位")
        .check(fresh.empty(), "请输入新的密码")
        .check(FieldChecks::tooShort(fresh), "新的密码最少需要6位")
        .check(confirmation.empty(), "请确认您的新密码")
        .check(confirmation != fresh, "确认密码不一致");
    if (!checks.passOrShow()) return;
    const std::string phone = Users::phoneNumber();
    // The stored number identifies the account in the request; without one nothing is sent.
    if (phone.empty()) return;
    auto weak = weakSelf<PasswordViewController>(this);
    // `confirmation` travels as the new password: the last check has already required it to equal
    // `fresh`. The old password goes in the final text argument.
    AccountRequest::ModifyAccountWithOp_type(
        2, phone, confirmation, old,
        // Only a wrong old password has words of its own; any other answer
        // leaves the screen as it is, with the transport's texts.
        [weak](kit::Value, kit::Value status) {
            auto self = weak.lock();
            if (!self) return;
            const auto answer = status.intValue();
            if (answer == 1) {
                kit::ProgressHUD::showSuccessWithStatus("密码修改成功");
                if (auto nav = self->navigationController()) nav->popViewController(true);
            } else if (answer == -1) {
                kit::ProgressHUD::showErrorWithStatus("原密码错误");
            }
        },
        [](const kit::HttpError&) {});
}

}  // namespace client
