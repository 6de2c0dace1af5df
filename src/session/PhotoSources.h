#pragma once
// What the device offers for taking or choosing a picture, and the one
// answer given when the user has refused the camera.

#include <functional>
#include <memory>
#include <string>

#include "kit/media/ImagePickerController.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace client {

class PhotoSources {
public:
    static bool isCameraAvailable();
    static bool isRearCameraAvailable();
    static bool isFrontCameraAvailable();
    static bool doesCameraSupportTakingPhotos();
    static bool isPhotoLibraryAvailable();
    static bool canUserPickVideosFromPhotoLibrary();
    static bool canUserPickPhotosFromPhotoLibrary();
    static bool cameraSupportsMedia(const std::string& mediaType, kit::ImagePickerController::SourceType source);

    // A camera that can take still pictures.
    static bool canTakePhotos() { return isCameraAvailable() && doesCameraSupportTakingPhotos(); }
    // Camera access is restricted or denied: the user is told where to allow
    // it, and the answer is true.
    static bool refuseDeniedCamera();

    // The "拍照" / "从相册中选取" / "取消" sheet over `view`; `chosen` hears 0
    // for the camera and 1 for the album.
    static void showSourceSheet(const std::shared_ptr<kit::View>& view, std::function<void(int choice)> chosen);
    // The source sheet over `sheetIn`, then the chosen picker presented over
    // `host` for a new avatar: the camera (unless refused, editing allowed,
    // the front camera when there is one) or the album.  The delegate hears the pick.
    static void chooseAvatar(kit::ViewController& host, const std::shared_ptr<kit::View>& sheetIn,
                             std::weak_ptr<kit::ImagePickerControllerDelegate> delegate);
    // A camera picker for one still picture, taken as it is (no editing).
    static std::shared_ptr<kit::ImagePickerController> stillCameraPicker();
    // A camera picker for an avatar: editing allowed, the front camera when
    // the device has one.
    static std::shared_ptr<kit::ImagePickerController> editingCameraPicker();
    // A picker of one still picture from the photo library, editing allowed.
    static std::shared_ptr<kit::ImagePickerController> albumPicker();
    // Writes `image` as a JPEG of `quality` at `path` in place of what was
    // there and answers the picture read back from the file; when it could
    // not be written or read, nothing is left at the path and the answer is
    // null, so only a photo that is really there counts as chosen.
    static kit::ImagePtr stageJpeg(const kit::Image& image, const std::string& path, double quality);
    // Keeps a camera photo in the documents folder as "<Unix seconds>.jpg"
    // (a counter added when that second already has one, so two photos of
    // one second both stay) and answers the picture read back from the
    // file, or null when it could not be written or read.
    static kit::ImagePtr saveCameraPhoto(const kit::ImagePtr& picture);
    // Closes the picker after a pick; once it has closed, a photo taken with
    // the camera is also kept, as taken, in the album, and `stage` hears the
    // still picture (the edited one when `edited` and there is one) half a
    // second later.
    static void closeAndStage(kit::ImagePickerController& picker, const kit::PickedMedia& media, bool edited,
                              std::function<void(kit::ImagePtr)> stage);
};

}  // namespace client
