#pragma once
// Binds a number, proved with an SMS code, and a password to an account
// that signed in with WeChat or QQ and has no number yet.  Pushed by the
// profile screen.

#include "src/session/PhoneCodeScreen.h"

namespace client {

class BindingsPhoneViewController : public PhoneCodeScreen {
public:
    std::string_view className() const override { return "BindingsPhoneViewController"; }
    void viewDidLoad() override;
    void finish(kit::Button& sender) override;

protected:
    std::shared_ptr<kit::TextField> firstField() const override { return phoneTextField; }
    const char* pageName() const override { return "Phone_Bindings_Page"; }
};

}  // namespace client
