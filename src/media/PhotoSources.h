#pragma once
// What the device offers for taking or choosing a picture, and the one
// answer given when the user has refused the camera.

#include <string>

#include "kit/media/ImagePickerController.h"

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
};

}  // namespace client
