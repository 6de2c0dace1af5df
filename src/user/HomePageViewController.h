#pragma once
// "我的资料": the signed-in user's own profile editor.  It loads the profile,
// shows the avatar, signature, nickname, age and phone, and sends each change
// at once: a new avatar taken or picked, a birthday that becomes the age;
// it opens the nickname and signature editors and the phone and password
// screens.  The rows answer through view signals.

#include <memory>
#include <string>

#include "kit/media/ImagePickerController.h"
#include "src/ui/BaseScrollView.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/YRUISignalDelegate.h"
#include "src/user/BirthdayView.h"
#include "src/user/OtherView.h"
#include "src/user/SignatureView.h"
#include "src/user/UserHeadImgView.h"

namespace client {

class HomePageViewController : public BaseViewController,
                               public YRUISignalDelegate,
                               public kit::ImagePickerControllerDelegate {
public:
    static constexpr const char* kPhotoFile = "selfPhoto.jpg";
    static constexpr const char* kBirthdayKey = "userBirthday";
    static constexpr const char* kSignaturePlaceholder = "请设置您的个性签名哟！";
    static constexpr const char* kBindPhoneHint = "绑定手机,使用手机号与密码登录";

    std::string_view className() const override { return "HomePageViewController"; }
    kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    bool handleYRUISignal(YRUISignal& signal) override;

    void loadUserInfo();
    // The avatar image or its row button was tapped.
    void addPhotoClicked(bool fromImage);
    // Stages the picture as "selfPhoto.jpg", shows it and uploads it.
    void saveImage(const kit::ImagePtr& image);
    void showAgeView();
    void birthdayClicked();
    void toNicknameView();
    void toSignatureInputView();
    void toPhoneView();
    void toAlterpasswordView();

    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) override;
    void imagePickerDidCancel(kit::ImagePickerController& picker) override;

    std::string userHeadImgUrl;
    int is_third_party = 0;
    bool is_setPhone = false;
    std::shared_ptr<BaseScrollView> scrollerViwe;
    std::shared_ptr<UserHeadImgView> headView;
    std::shared_ptr<SignatureView> signatureView;
    std::shared_ptr<OtherView> otherView;
    std::shared_ptr<BirthdayView> birthdayView;

private:
    void initView();
    void profileLoaded(const kit::Value& reply);
    void showRecordValues();
    // The signature row shows `text` (the placeholder when empty) and the
    // rows below it follow; `loaded` picks the content height rule.
    void showSignature(const std::string& text, bool loaded);
    void avatarAnswered(const kit::Value& reply);
    void avatarRefused();
    void ageAnswered(const kit::Value& reply, int age, const std::string& birthday, const std::string& shownBefore);

    // The picture the server last accepted (or the one the page opened
    // with): a refused upload puts it back.
    kit::ImagePtr acceptedAvatar_;
};

}  // namespace client
