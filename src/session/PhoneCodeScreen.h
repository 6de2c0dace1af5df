#pragma once
// What the bind-phone and change-phone screens share: a number proved with
// an SMS code (a registered number is refused), a password, the "完成"
// button of a pushed edit screen, and the 20-point lift on small screens
// while the number or the code is edited.  Each screen lays out its own
// fields and sends its own change.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/TextField.h"
#include "src/session/KeyboardRaise.h"
#include "src/session/SmsVerification.h"
#include "src/ui/RightViewController.h"

namespace client {

class PhoneCodeScreen : public RightViewController,
                        public kit::TextFieldDelegate {
public:
    static constexpr std::size_t kCodeLength = 4;

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void keyboardHide(kit::GestureRecognizer& tap) override;

    void verifyClicked();
    void textFieldDidEndEditing(kit::TextField& field) override;
    void textFieldDidBeginEditing(kit::TextField& field) override;
    bool shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                       const std::string& replacement) override;

    std::shared_ptr<kit::TextField> phoneTextField;
    std::shared_ptr<kit::TextField> verifyCodeTextField;
    std::shared_ptr<kit::TextField> passwordTextField;
    std::shared_ptr<BaseButton> verifyBtn;
    std::shared_ptr<BaseLab> verifyTimeLab;
    SmsVerification sms;
    // Told the new number after a change; may be empty.
    std::function<void(const std::string&)> phoBlock;
    KeyboardRaise raise;

protected:
    // Builds the three rows in the order given by `phoneFirst` and the send-code button.
    void buildForm(bool phoneFirst, const std::string& passwordPlaceholder, const std::string& phonePlaceholder);
    // The field that has the keyboard when the screen shows.
    virtual std::shared_ptr<kit::TextField> firstField() const = 0;
    virtual const char* pageName() const = 0;
    // Success: the HUD text, the caller told, the number stored, the screen popped.
    void changed(const char* text);

private:
    bool focused_ = false;
};

}  // namespace client
