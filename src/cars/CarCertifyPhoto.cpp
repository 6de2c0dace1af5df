/*
 * Takes a picture from the camera or the album, writes it as a JPEG to one fixed path and shows
 * the result in the photo view of the owning screen. Control runs from the source sheet through a
 * picker and its delegate call to saveImage, which sets the image, the content mode and the view's
 * tag together. That tag and the file on disk are the shared state: isChosen needs both. Sending
 * is a separate static step that looks at neither, so the choice is tested before certify is
 * called. Host and photo view are held weakly, so a screen can close while a sheet or picker is
 * still open.
 */
#include "src/cars/CarCertifyPhoto.h"

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/CaptureDevice.h"
#include "kit/ui/Application.h"
#include "kit/ui/ProgressHUD.h"
#include "src/session/PhotoSources.h"
#include "src/net/WebService.h"
#include "src/ui/DisplayImageView.h"

namespace client {

namespace {

constexpr int kCertifyOp = 2;
constexpr int kOwnerCert = 1;

// A refused upload says nothing of its own: only the spinner goes, and a
// message the transport put up stays.
void endSpinner() {
    if (kit::ProgressHUD::kind() == kit::ProgressHUD::Kind::Spinner) kit::ProgressHUD::dismiss();
}

}  // namespace

CarCertifyPhoto::CarCertifyPhoto(std::weak_ptr<kit::ViewController> host, std::weak_ptr<kit::ImageView> photoView)
    : host_(std::move(host)), photoView_(std::move(photoView)) {}

std::string CarCertifyPhoto::stagedPath() { return kit::Sandbox::documentPath(kFile); }

bool CarCertifyPhoto::isChosen(const kit::ImageView& photoView) {
    // The tag goes first, so the file is read only for a view that claims a photo. A leftover file
    // does not count under tag 11, and neither does tag 22 with a missing or zero-byte file.
    if (photoView.tag != kChosenTag) return false;
    auto bytes = kit::file::read(stagedPath());
    return bytes && !bytes->empty();
}

// Leaves the staged file on disk; the changed tag alone makes isChosen answer false.
void CarCertifyPhoto::resetPhoto(kit::ImageView& photoView, const std::string& addPicture) {
    photoView.tag = kNothingChosenTag;
    photoView.image = kit::Image::named(addPicture, {80, 80});
    // The add picture keeps its own size in the middle of the photo area.
    photoView.contentMode = kit::ContentMode::Center;
}

void CarCertifyPhoto::addPhotoClicked() {
    auto host = host_.lock();
    if (!host) return;
    host->view()->endEditing(true);
    // shared_from_this needs this object to be owned by a shared_ptr already. The sheet's callback
    // holds it weakly, so a choice made after the owner is gone does nothing.
    std::weak_ptr<CarCertifyPhoto> weak = shared_from_this();
    PhotoSources::showSourceSheet(host->view(), [weak](int choice) {
        if (auto self = weak.lock()) self->chooseSource(choice);
    });
}

void CarCertifyPhoto::chooseSource(int choice) {
    if (choice == 0) pickFromCamera();
    if (choice == 1) pickFromAlbum();
}

void CarCertifyPhoto::pickFromCamera() {
    if (PhotoSources::refuseDeniedCamera()) return;
    auto host = host_.lock();
    if (!host || !PhotoSources::canTakePhotos()) return;
    auto picker = PhotoSources::stillCameraPicker();
    picker->cameraDevice = kit::CaptureDevice::Position::Rear;
    picker->delegate = shared_from_this();
    host->presentViewController(picker, true);
}

void CarCertifyPhoto::pickFromAlbum() {
    auto host = host_.lock();
    if (!host || !PhotoSources::isPhotoLibraryAvailable()) return;
    auto picker = PhotoSources::albumPicker();
    picker->delegate = shared_from_this();
    host->presentViewController(picker, true);
}

void CarCertifyPhoto::imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) {
    // The whole picture, also when the album let the user crop it.
    std::weak_ptr<CarCertifyPhoto> weak = shared_from_this();
    PhotoSources::closeAndStage(picker, media, false, [weak](kit::ImagePtr picture) {
        if (auto self = weak.lock()) self->saveImage(*picture);
    });
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
}

void CarCertifyPhoto::imagePickerDidCancel(kit::ImagePickerController& picker) { picker.dismissViewController(true); }

bool CarCertifyPhoto::saveImage(const kit::Image& image) {
    kit::ImagePtr staged = PhotoSources::stageJpeg(image, stagedPath(), kQuality);
    auto photoView = photoView_.lock();
    // On failure the view drops back to the add picture and tag 11, so an earlier choice no longer
    // counts as chosen either.
    if (!staged) {
        if (photoView) resetPhoto(*photoView, addPicture);
        kit::ProgressHUD::showErrorWithStatus("图片保存失败，请重新选择");
        return false;
    }
    // The view gets the picture that stageJpeg returned, not the one passed in, so the user sees
    // what was staged. Without a view the file is still written and the result is still true.
    if (photoView) {
        photoView->image = staged;
        photoView->contentMode = kit::ContentMode::ScaleAspectFill;
        photoView->tag = kChosenTag;
    }
    return true;
}

void CarCertifyPhoto::certify(std::int64_t carID, std::function<void(const kit::Value& reply)> accepted) {
    kit::ProgressHUD::showWithStatus("加载中...");
    WebService::attentionCarWithcar_type_ids(
        carID, kCertifyOp, kOwnerCert, "jpg",
        [accepted = std::move(accepted)](kit::Value reply, kit::Value status) {
            // On status 1 the spinner is not ended here, so the accepted callback has to replace
            // or dismiss it. The callback is called without a check and must not be empty.
            if (status.intValue() == 1) {
                accepted(reply);
                return;
            }
            endSpinner();
        },
        // The transport tells of time-outs, lost networks and server errors
        // itself; a reply it could not use, or a request it could not send,
        // ends the spinner without a word.
        [](const kit::HttpError&) { endSpinner(); });
}

void CarCertifyPhoto::showExampleImg(const std::shared_ptr<kit::ImageView>& exampleImg) {
    if (!exampleImg || !exampleImg->image) return;
    auto full = kit::Image::named("example_org");
    // Falls back to the small picture already on screen when the full-size one cannot be loaded.
    DisplayImageView::initWithImage(full ? full : exampleImg->image, exampleImg->frameInWindow(), "");
}

}  // namespace client
