#pragma once
// Registration, first step: a number nobody holds yet, proved with an SMS
// code, then the profile step with that number.  Presented over the login
// screen; it stores nothing itself.

#include <memory>
#include <string>

#include "kit/ui/TextField.h"
#include "src/session/SmsVerification.h"
#include "src/ui/BaseViewController.h"

namespace client {

class RePhoneViewController : public BaseViewController,
                              public kit::TextFieldDelegate {
public:
    std::string_view className() const override { return "RePhoneViewController"; }

    void viewDidLoad() override;

    void verifyClicked();
    void getVerifyCode(const std::string& phone);
    void nextClicked();
    void toLicenceView();
    void backClicked();

    void textFieldDidEndEditing(kit::TextField& field) override;

    std::shared_ptr<kit::TextField> phoneTextField;
    std::shared_ptr<kit::TextField> verifyTextField;
    std::shared_ptr<BaseButton> verifyBtn;
    std::shared_ptr<BaseLab> verifyTimeLab;
    SmsVerification sms;
    // The number in the field was last found registered.
    bool isRegister() const;

private:
    void markRegistered(const std::string& phone, bool registered);
    std::string registeredPhone_;
};

}  // namespace client
