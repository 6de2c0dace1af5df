#pragma once
// The platform's picture picker, stood in for: on the photo library it shows
// the album's pictures, a tap picks one; on the camera it shows what the
// camera would take ("拍照" takes it).  Like the platform's, it never
// dismisses itself: its delegate does.

#include <memory>
#include <string>
#include <vector>

#include "kit/media/CaptureDevice.h"
#include "kit/ui/ViewController.h"

namespace kit {

class Button;
class ImagePickerController;

struct PickedMedia {
    std::string mediaType;  // "public.image"
    ImagePtr originalImage;
    ImagePtr editedImage;   // only when editing was allowed
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerDidFinishPicking(ImagePickerController& picker, const PickedMedia& media) = 0;
    virtual void imagePickerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
    static constexpr const char* kImage = "public.image";
    static constexpr const char* kMovie = "public.movie";

    static bool isSourceTypeAvailable(SourceType source);
    static std::vector<std::string> availableMediaTypes(SourceType source);
    static bool isCameraDeviceAvailable(CaptureDevice::Position position) { return CaptureDevice::isAvailable(position); }

    std::string_view className() const override { return "ImagePickerController"; }

    SourceType sourceType = SourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes{kImage};
    bool allowsEditing = false;
    CaptureDevice::Position cameraDevice = CaptureDevice::Position::Rear;
    std::weak_ptr<ImagePickerControllerDelegate> delegate;

    // What a person's taps do.
    void pickAsset(std::size_t index);
    void takePicture();
    void cancel();

protected:
    void viewDidLoad() override;

private:
    void finish(ImagePtr picture);
};

}  // namespace kit
