/*
 * Collects a mobile number and a photo of a certificate and sends both for an expert check. A tap
 * on the photo leads through a source sheet and a picker to saveImage, which writes the picture to
 * one fixed file and marks the image view with kChosenTag. finish reads that tag, not the file, to
 * decide whether a photo was chosen on this screen. Callbacks hold the controller weakly, so the
 * screen can close while they are pending.
 */
#include "src/posts/ExpertViewController.h"

#include <algorithm>
#include <optional>
#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Screen.h"
#include "kit/media/ImageCodec.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/net/WebService.h"
#include "src/session/PhotoSources.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kQuality = 0.6;

// Reading at start and writing after a pick both go through this path, so a new photo replaces the
// stored one.
std::string expertPhotoPath() { return kit::Sandbox::documentPath(ExpertViewController::kFile); }

}  // namespace

void ExpertViewController::viewDidLoad() {
    RightViewController::viewDidLoad();
    initView();
    const double w = kit::Screen::main().width;
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
    auto caption = std::make_shared<kit::Label>(kit::Rect{16, kNavigationHeight + 16, w - 32, 20});
    caption->font = kit::Font::system(14);
    caption->textColor = kit::Color::grayColor();
    caption->setText("联系方式");
    view()->addSubview(caption);
    phoneTextField = std::make_shared<kit::TextField>(kit::Rect{16, kNavigationHeight + 40, w - 32, 40});
    phoneTextField->placeholder = "请输入您的手机号码";
    phoneTextField->keyboardType = kit::KeyboardType::NumberPad;
    phoneTextField->backgroundColor = kit::Color::white();
    view()->addSubview(phoneTextField);
    auto note = std::make_shared<kit::Label>(kit::Rect{16, kNavigationHeight + 96, w - 32, 40});
    note->font = kit::Font::system(14);
    note->numberOfLines = 0;
    note->textColor = kit::Color::grayColor();
    note->setText("请上传能证明您是专家的相关证件（如技师证、从业资格证）");
    // As tall as its lines need; the photo follows it.
    note->setFrame({16, kNavigationHeight + 96, w - 32, note->sizeThatFits({w - 32, 0}).height});
    view()->addSubview(note);
    // The photo sits at offset 146 or 10 below the note, whichever is lower. A note 34 high ends
    // at 130, so 146 holds; one 51 high ends at 147 and moves the photo to 157.
    photoImg = std::make_shared<kit::ImageView>(
        kit::Rect{16, std::max(kNavigationHeight + 146, note->frame().maxY() + 10), 120, 120});
    photoImg->userInteractionEnabled = true;
    photoImg->setClipsToBounds(true);
    // The controller owns the image view, which owns the recognizer; a strong capture would close
    // that circle and keep the screen alive.
    auto weak = weakSelf<ExpertViewController>(this);
    photoImg->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->addPhotoClicked();
    }));
    view()->addSubview(photoImg);
    // Has to come after photoImg is made, since it sets the picture on it.
    initImg();
}

void ExpertViewController::initView() { setTitle("专家认证"); }

void ExpertViewController::initImg() {
    const std::string path = expertPhotoPath();
    auto bytes = kit::file::read(path);
    // A missing file and one that cannot be decoded end alike, with the add icon. The tag is not
    // set here: a photo from an earlier visit is shown, but finish still asks for a new one.
    kit::ImagePtr stored = bytes ? kit::ImageCodec::decode(*bytes) : nullptr;
    photoImg->image = stored ? stored : kit::Image::named("us_cer_add");
    kit::log::line("imageFile->>" + path);
}

void ExpertViewController::viewWillAppear(bool animated) {
    RightViewController::viewWillAppear(animated);
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
}

void ExpertViewController::viewDidAppear(bool animated) {
    RightViewController::viewDidAppear(animated);
    // Paired with pageEnd in viewDidDisappear under the same name, so the two calls enclose one
    // stay on the page.
    kit::Analytics::pageBegin(kPageName);
}

void ExpertViewController::viewDidDisappear(bool animated) {
    RightViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kPageName);
}

void ExpertViewController::addPhotoClicked() {
    view()->endEditing(true);
    auto weak = weakSelf<ExpertViewController>(this);
    PhotoSources::showSourceSheet(view(), [weak](int choice) {
        if (auto s = weak.lock()) s->chooseSource(choice);
    });
}

// 0 is the camera and 1 the album; any other choice does nothing.
void ExpertViewController::chooseSource(int choice) {
    auto self = std::static_pointer_cast<ExpertViewController>(shared_from_this());
    if (choice == 0) {
        // A denied camera is checked first and ends the method before the device check is reached.
        if (PhotoSources::refuseDeniedCamera() || !PhotoSources::canTakePhotos()) return;
        auto picker = PhotoSources::stillCameraPicker();
        // The camera is chosen only where there is a front one too.
        if (PhotoSources::isFrontCameraAvailable()) picker->cameraDevice = kit::CaptureDevice::Position::Rear;
        picker->delegate = std::static_pointer_cast<kit::ImagePickerControllerDelegate>(self);
        presentViewController(picker, true);
        kit::log::line("Picker View Controller is presented");
    } else if (choice == 1) {
        if (!PhotoSources::isPhotoLibraryAvailable()) return;
        auto picker = PhotoSources::albumPicker();
        picker->delegate = std::static_pointer_cast<kit::ImagePickerControllerDelegate>(self);
        presentViewController(picker, true);
        kit::log::line("Picker View Controller is presented");
    }
}

void ExpertViewController::imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                                       const kit::PickedMedia& media) {
    auto weak = weakSelf<ExpertViewController>(this);
    PhotoSources::closeAndStage(picker, media, true, [weak](kit::ImagePtr picture) {
        // Without a picture nothing is saved, and the photo and tag stay as they were.
        if (auto s = weak.lock(); s && picture) s->saveImage(*picture);
    });
    // Set again because the picker covered the screen and may have used a style of its own.
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
}

void ExpertViewController::imagePickerDidCancel(kit::ImagePickerController& picker) { picker.dismissViewController(true); }

// Shows the picture that stageJpeg gives back, not the one passed in, so the screen matches what
// was staged. On failure the tag returns to 0, so even a photo chosen earlier no longer satisfies
// finish.
bool ExpertViewController::saveImage(const kit::Image& image) {
    const std::string path = expertPhotoPath();
    kit::log::line("imageFile->>" + path);
    kit::ImagePtr stored = PhotoSources::stageJpeg(image, path, kQuality);
    if (!stored) {
        photoImg->image = kit::Image::named("us_cer_add");
        photoImg->tag = 0;
        return false;
    }
    photoImg->image = stored;
    photoImg->tag = kChosenTag;
    return true;
}

void ExpertViewController::finish(kit::Button&) {
    const std::string phone = phoneTextField->text();
    // The checks run in the order of the form and stop at the first failure, so one message shows
    // at a time and nothing is sent until all three pass.
    if (phone.empty()) {
        kit::ProgressHUD::showErrorWithStatus("请输入您的联系方式");
        return;
    }
    if (!CommonUtils::isValidateMobile(phone)) {
        kit::ProgressHUD::showErrorWithStatus("手机号码格式有误");
        return;
    }
    if (photoImg->tag != kChosenTag) {
        kit::ProgressHUD::showErrorWithStatus("请上传能证明您是专家的相关证件哦");
        return;
    }
    // The number and the certificate go out as separate requests. The second does not wait for the
    // first, so a failed number shows its message but does not stop the certificate.
    WebService::UpdataRef_phone(
        phone,
        [](kit::Value, kit::Value status) {
            if (status.intValue() != 1) kit::ProgressHUD::showErrorWithStatus("设置联系手机号失败");
        },
        [](const kit::HttpError&) {});
    auto weak = weakSelf<ExpertViewController>(this);
    WebService::ExpertCertificationWithop_type(
        2, 2, "jpg",
        [weak](kit::Value, kit::Value status) {
            if (status.intValue() != 1) return;
            kit::ProgressHUD::showSuccessWithStatus("上传成功，请等待人工审核");
            // The success message comes before this check, so it shows even if the user has left;
            // only going back needs the screen. Any status but 1 returns earlier and leaves the
            // form open.
            auto s = weak.lock();
            if (!s) return;
            if (auto nav = s->navigationController()) nav->popViewController(true);
        },
        [](const kit::HttpError&) {});
}

}  // namespace client
