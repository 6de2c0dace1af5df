#pragma once
// The one screen on which a visitor signs in: a phone number and password
// sent with the account service's login, WeChat and QQ sign-in through its
// LoginModel, and the links to registration, the password reset and the
// user agreement.  The login gate presents it modally; it closes itself
// once a user is signed in, or on its back button.

#include <memory>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "src/session/LoginDelegate.h"
#include "src/session/LoginModel.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/FastButton.h"

namespace client {

class LoginViewController : public BaseViewController, public kit::TextFieldDelegate, public LoginDelegate {
public:
    // The password field never holds more than this many characters.
    static constexpr std::size_t kPasswordLimit = 23;
    static constexpr std::size_t kPasswordMinimum = 6;

    std::string_view className() const override { return "LoginViewController"; }

    std::shared_ptr<LoginModel> loginModel;
    std::shared_ptr<BaseScrollView> scrollView;
    std::shared_ptr<kit::TextField> usernameTextField;
    std::shared_ptr<kit::TextField> passwordTextField;
    std::shared_ptr<FastButton> wechatBtn;
    std::shared_ptr<FastButton> qqBtn;
    std::shared_ptr<kit::ImageView> fastImg;

    void viewDidLoad() override;

    // Actions of the screen's buttons.
    void loginClicked();
    void wechatLogin();
    void qqLogin();
    void toRegister();
    void forgetPassword();
    void toLicenceView();
    void backClicked();
    void back() override { backClicked(); }

    // The password length guard, on every edit of the password field.
    void textfieldDidChange();
    void textFieldDidEndEditing(kit::TextField& field) override;

    void loginSuccess() override;
    void loginFailure() override;

private:
    void buildTopBar();
    void buildForm();
    void buildQuickSignIn(double top);
    void buildAgreementLink(double top);
    void showQuickSignInButtons();
    void handleLoginReply(const kit::Value& reply, const kit::Value& status);
};

}  // namespace client
