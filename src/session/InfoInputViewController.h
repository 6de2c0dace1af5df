#pragma once
// Registration, second step: nickname, password, sex and avatar for the
// number the first step proved, sent as an upload that carries the avatar.
// A finished registration stores the new user, closes the login and both
// registration screens together, gives the window back to the tab bar and
// announces the sign-in.

#include <memory>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/media/ImagePickerController.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "src/session/OptionButton.h"
#include "src/ui/BaseViewController.h"

namespace client {

class InfoInputViewController : public BaseViewController,
                                public kit::TextFieldDelegate,
                                public kit::ImagePickerControllerDelegate {
public:
    // The staged avatar photo in the documents folder.
    static constexpr const char* kPhotoFile = "selfPhoto.jpg";
    static constexpr int kNicknameLimit = 12;

    std::string_view className() const override { return "InfoInputViewController"; }
    kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void keyboardHide(kit::GestureRecognizer& tap) override;

    void finishClicked();
    void optionClicked(kit::Button& option);
    void agreeSwitchClicked();
    void toLicenceView();
    void backClicked();
    void editPortrait();
    // Stages the image as the avatar photo (JPEG, quality 0.6) and shows it.
    void saveImage(const kit::Image& image);
    void presentingViewManage();
    void textFieldDidBeginEditing(kit::TextField& field) override;
    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) override;
    void imagePickerDidCancel(kit::ImagePickerController& picker) override;

    static std::string removeSpaceAndNewline(const std::string& text);

    std::string phoneNumber;
    // The first step, which presented this one.
    std::weak_ptr<kit::ViewController> stepOne;
    std::shared_ptr<kit::TextField> nickNameField;
    std::shared_ptr<kit::TextField> passwordTextField;
    std::shared_ptr<OptionButton> optionOne;  // male, tag 10
    std::shared_ptr<OptionButton> optionTwo;  // female, tag 11
    std::shared_ptr<kit::ImageView> userHeadImg;
    std::shared_ptr<kit::ImageView> registerAgreeImg;
    std::shared_ptr<kit::Button> agreeSwitchBtn;
    std::shared_ptr<kit::View> rootView;
    bool isMove = false;

private:
    void textFiledEditChanged();
    void textfieldDidChange();
    void registered(const kit::Value& reply);
    void shiftForm(double amount);
    double restingY_ = 0;
};

}  // namespace client
