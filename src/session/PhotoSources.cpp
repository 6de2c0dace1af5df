/*
 * Takes a picture from source to file without keeping any state of its own. chooseAvatar joins the
 * sheet, the availability tests and the picker builders, then leaves the pick to the caller's
 * delegate. That delegate can pass the pick to closeAndStage, whose callback delivers the picture
 * after the picker has closed. saveCameraPhoto and stageJpeg turn a picture into a file and answer
 * what the file really holds, so callers must test the result for null.
 */
#include "src/session/PhotoSources.h"

#include <algorithm>
#include <memory>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertView.h"

namespace client {

using Source = kit::ImagePickerController::SourceType;

namespace {
// Seconds, counted from the end of the picker's dismissal and not from the pick.
constexpr double kStageDelay = 0.5;
}  // namespace

bool PhotoSources::isCameraAvailable() { return kit::ImagePickerController::isSourceTypeAvailable(Source::Camera); }

bool PhotoSources::isRearCameraAvailable() {
    return kit::ImagePickerController::isCameraDeviceAvailable(kit::CaptureDevice::Position::Rear);
}

bool PhotoSources::isFrontCameraAvailable() {
    return kit::ImagePickerController::isCameraDeviceAvailable(kit::CaptureDevice::Position::Front);
}

bool PhotoSources::doesCameraSupportTakingPhotos() {
    return cameraSupportsMedia(kit::ImagePickerController::kImage, Source::Camera);
}

bool PhotoSources::isPhotoLibraryAvailable() {
    return kit::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary);
}

bool PhotoSources::canUserPickVideosFromPhotoLibrary() {
    return cameraSupportsMedia(kit::ImagePickerController::kMovie, Source::PhotoLibrary);
}

bool PhotoSources::canUserPickPhotosFromPhotoLibrary() {
    return cameraSupportsMedia(kit::ImagePickerController::kImage, Source::PhotoLibrary);
}

bool PhotoSources::cameraSupportsMedia(const std::string& mediaType, Source source) {
    // An empty type is refused without asking the source; any other must equal one of the offered
    // types exactly.
    if (mediaType.empty()) return false;
    auto types = kit::ImagePickerController::availableMediaTypes(source);
    return std::find(types.begin(), types.end(), mediaType) != types.end();
}

bool PhotoSources::refuseDeniedCamera() {
    const auto status = kit::CaptureDevice::authorizationStatus();
    // Every other status, including one where the user has not yet been asked, counts as not
    // refused, so the caller goes on to the camera.
    if (status != kit::AuthorizationStatus::Restricted && status != kit::AuthorizationStatus::Denied) return false;
    // The alert only informs, so it has no delegate to hear its button.
    auto alert = std::make_shared<kit::AlertView>("温馨提示", "请在设置-隐私-相机 Zelvora 开启访问权限",
                                                  std::weak_ptr<kit::AlertViewDelegate>{}, "好");
    alert->show();
    return true;
}

void PhotoSources::showSourceSheet(const std::shared_ptr<kit::View>& view, std::function<void(int choice)> chosen) {
    auto sheet = std::make_shared<kit::ActionSheet>("", std::weak_ptr<kit::ActionSheetDelegate>{}, "取消", "",
                                                    std::vector<std::string>{"拍照", "从相册中选取"});
    sheet->onClick = [chosen = std::move(chosen)](kit::ActionSheet& s, int index) {
        // Cancel and anything else chooses nothing.
        const int choice = index - s.firstOtherButtonIndex();
        if (chosen && (choice == 0 || choice == 1)) chosen(choice);
    };
    sheet->showInView(view);
}

void PhotoSources::chooseAvatar(kit::ViewController& host, const std::shared_ptr<kit::View>& sheetIn,
                                std::weak_ptr<kit::ImagePickerControllerDelegate> delegate) {
    // Host and delegate are both held weakly, so an open sheet keeps neither alive; with the host
    // gone a choice does nothing.
    std::weak_ptr<kit::ViewController> weakHost = host.weak_from_this();
    showSourceSheet(sheetIn, [weakHost, delegate](int choice) {
        auto over = weakHost.lock();
        if (!over) return;
        std::shared_ptr<kit::ImagePickerController> picker;
        if (choice == 0) {
            // The permission test comes first because it is the one that tells the user something;
            // a camera that is absent or takes no stills ends the choice silently.
            if (refuseDeniedCamera() || !canTakePhotos()) return;
            picker = editingCameraPicker();
        } else {
            if (!isPhotoLibraryAvailable()) return;
            picker = albumPicker();
        }
        // Set before the picker is presented, so the delegate is in place for the first pick.
        picker->delegate = delegate;
        over->presentViewController(picker, true);
    });
}

std::shared_ptr<kit::ImagePickerController> PhotoSources::stillCameraPicker() {
    auto picker = std::make_shared<kit::ImagePickerController>();
    picker->sourceType = Source::Camera;
    picker->allowsEditing = false;
    picker->mediaTypes = {kit::ImagePickerController::kImage};
    return picker;
}

std::shared_ptr<kit::ImagePickerController> PhotoSources::editingCameraPicker() {
    auto picker = stillCameraPicker();
    picker->allowsEditing = true;
    // Without a front camera the picker keeps its default device.
    if (isFrontCameraAvailable()) picker->cameraDevice = kit::CaptureDevice::Position::Front;
    return picker;
}

std::shared_ptr<kit::ImagePickerController> PhotoSources::albumPicker() {
    auto picker = std::make_shared<kit::ImagePickerController>();
    picker->sourceType = Source::PhotoLibrary;
    picker->allowsEditing = true;
    picker->mediaTypes = {kit::ImagePickerController::kImage};
    return picker;
}

void PhotoSources::closeAndStage(kit::ImagePickerController& picker, const kit::PickedMedia& media, bool edited,
                                 std::function<void(kit::ImagePtr)> stage) {
    // Everything needed later is copied out now: the completion runs after this call has returned,
    // when the references to the picker and the media may no longer be valid.
    const bool fromCamera = picker.sourceType == Source::Camera;
    const bool still = media.mediaType == kit::ImagePickerController::kImage;
    kit::ImagePtr taken = media.originalImage;
    // An edit that was asked for but not delivered falls back to the original, so `picture` is
    // null only when the pick holds no usable image.
    kit::ImagePtr picture = edited && media.editedImage ? media.editedImage : taken;
    picker.dismissViewController(true, [fromCamera, still, taken, picture, stage = std::move(stage)] {
        if (!picture) return;
        // The album gets the original even when the edited picture is staged. This stands before
        // the still test, so that test holds back only `stage`.
        if (fromCamera && taken) kit::PhotoLibrary::saveToAlbum(*taken);
        if (!still) return;
        kit::dispatch::after(kStageDelay, [picture, stage] { stage(picture); });
    });
}

kit::ImagePtr PhotoSources::saveCameraPhoto(const kit::ImagePtr& picture) {
    // Fractions of a second are dropped, so photos of one second share a stem: at second 1000 the
    // names are "1000.jpg", then "1000-1.jpg", then "1000-2.jpg".
    const std::string stem = std::to_string(static_cast<long>(kit::Clock::now()));
    std::string name = stem + ".jpg";
    for (int n = 1; kit::file::exists(kit::Sandbox::documents() + "/" + name); ++n) {
        name = stem + "-" + std::to_string(n) + ".jpg";
    }
    const std::string path = kit::Sandbox::documents() + "/" + name;
    kit::log::line("imageFile->>" + path);
    // A null picture answers null without writing a file.
    return picture ? stageJpeg(*picture, path, 1.0) : nullptr;
}

kit::ImagePtr PhotoSources::stageJpeg(const kit::Image& image, const std::string& path, double quality) {
    if (kit::file::exists(path) && kit::file::remove(path)) kit::log::line("原有照片删除成功");
    auto jpeg = kit::ImageCodec::encodeJpeg(image, quality);
    // Each step depends on the one before: a failed encoding writes nothing, a failed write reads
    // nothing, and unreadable bytes give no picture. All these failures end in the same null
    // answer.
    const bool written = jpeg && kit::file::writeAtomically(path, *jpeg);
    auto bytes = written ? kit::file::read(path) : std::nullopt;
    kit::ImagePtr staged = bytes ? kit::ImageCodec::decode(*bytes) : nullptr;
    // Whatever is left at the path is not this photo: it must not go out.
    if (!staged) kit::file::remove(path);
    return staged;
}

}  // namespace client
