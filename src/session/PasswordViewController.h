#pragma once
// Changes the signed-in user's password: the old one and the new one twice,
// keyed by the number stored in the user record.  Pushed by the profile
// screen; the user stays signed in.

#include <memory>

#include "kit/ui/TextField.h"
#include "src/session/KeyboardRaise.h"
#include "src/ui/RightViewController.h"

namespace client {

class PasswordViewController : public RightViewController,
                               public kit::TextFieldDelegate {
public:
    static constexpr std::size_t kFieldLimit = 24;

    std::string_view className() const override { return "PasswordViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void keyboardHide(kit::GestureRecognizer& tap) override;
    void finish(kit::Button& sender) override;

    void textFieldDidBeginEditing(kit::TextField& field) override;
    bool shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                       const std::string& replacement) override;

    std::shared_ptr<kit::TextField> oldPasswordTextField;
    std::shared_ptr<kit::TextField> PasswordTextField;
    std::shared_ptr<kit::TextField> verifyPasswordTextField;
    KeyboardRaise raise;

private:
    bool focused_ = false;
};

}  // namespace client
