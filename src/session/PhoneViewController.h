#pragma once
// Moves the signed-in account to a new number, proved with an SMS code and
// confirmed with the current password.  Pushed by the profile screen.

#include "src/session/PhoneCodeScreen.h"

namespace client {

class PhoneViewController : public PhoneCodeScreen {
public:
    std::string_view className() const override { return "PhoneViewController"; }
    void viewDidLoad() override;
    void finish(kit::Button& sender) override;

protected:
    std::shared_ptr<kit::TextField> firstField() const override { return passwordTextField; }
    const char* pageName() const override { return "Phone_Modify_Page"; }
};

}  // namespace client
