#pragma once
// The password reset: a registered number proved with an SMS code, then a
// new password twice.  Presented over the login screen with the number
// typed there; a number handed over is checked, and sent a code, at once.

#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "src/session/SmsVerification.h"
#include "src/ui/BaseViewController.h"

namespace client {

class ForgetViewController : public BaseViewController,
                             public kit::TextFieldDelegate {
public:
    std::string_view className() const override { return "ForgetViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void keyboardHide(kit::GestureRecognizer& tap) override;

    void verifyClicked();
    void getVerifyCode(const std::string& phone);
    void finshClicked();
    void backClicked();
    void textFieldDidBeginEditing(kit::TextField& field) override;
    bool shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                       const std::string& replacement) override;

    std::string phoneStr;
    std::shared_ptr<kit::Label> phoneLab;
    std::shared_ptr<kit::Label> phoneNumberLab;
    std::shared_ptr<kit::TextField> phoneTextField;
    std::shared_ptr<kit::TextField> verifyTextField;
    std::shared_ptr<kit::TextField> passwordTextField;
    std::shared_ptr<kit::TextField> verifyPasswordTextField;
    std::shared_ptr<kit::View> rootView;
    std::shared_ptr<kit::View> navView;
    std::shared_ptr<BaseButton> verifyBtn;
    std::shared_ptr<BaseLab> verifyTimeLab;
    SmsVerification sms;
    bool isMove = false;

private:
    void moveForm(double amount);
    double restingY_ = 0;
};

}  // namespace client
