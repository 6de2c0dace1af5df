/*
 * Builds the picker's screen in viewDidLoad, for the camera or for the album, and turns taps into
 * delegate calls. A pick and a shot both go through finish, which wraps the picture for the
 * delegate; cancel reports on its own. The layout depends on sourceType, so that must be set
 * before the view loads. The delegate is held weakly: once it is gone, a result is dropped.
 */
#include "kit/media/ImagePickerController.h"

#include <algorithm>

#include "kit/media/PhotoLibrary.h"
#include "kit/media/PickerGrid.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

namespace kit {

bool ImagePickerController::isSourceTypeAvailable(SourceType source) {
    if (source == SourceType::Camera) {
        return CaptureDevice::isAvailable(CaptureDevice::Position::Rear) ||
               CaptureDevice::isAvailable(CaptureDevice::Position::Front);
    }
    return PhotoLibrary::isAvailable();
}

std::vector<std::string> ImagePickerController::availableMediaTypes(SourceType source) {
    if (!isSourceTypeAvailable(source)) return {};
    return {kImage, kMovie};
}

void ImagePickerController::viewDidLoad() {
    auto root = view();
    root->backgroundColor = Color::black();
    const Rect bounds = root->bounds();
    if (sourceType == SourceType::Camera) {
        // Leaves 80 points below for the buttons: in a view 480 high the preview ends at 400 and
        // the buttons span 410 to 470.
        auto preview = std::make_shared<ImageView>(Rect{0, 0, bounds.width, bounds.height - 80});
        preview->image = CaptureDevice::takeStillPicture();
        preview->contentMode = ContentMode::ScaleAspectFill;
        root->addSubview(preview);
        auto shoot = pickerButton("拍照", {bounds.width / 2 - 40, bounds.height - 70, 80, 60});
        shoot->addTarget(this, ControlEvent::TouchUpInside, [this] { takePicture(); });
        root->addSubview(shoot);
        auto cancelButton = pickerButton("取消", {10, bounds.height - 70, 60, 60});
        cancelButton->addTarget(this, ControlEvent::TouchUpInside, [this] { cancel(); });
        root->addSubview(cancelButton);
        return;
    }
    root->backgroundColor = Color::rgb(255, 255, 255);
    auto grid = makePickerGrid(bounds, PhotoLibrary::assets(), [this](std::size_t index) { pickAsset(index); });
    root->addSubview(grid);
    auto cancelButton = pickerButton("取消", {bounds.width - 70, 20, 60, 44});
    cancelButton->setTitleColor(Color::black());
    cancelButton->addTarget(this, ControlEvent::TouchUpInside, [this] { cancel(); });
    root->addSubview(cancelButton);
}

void ImagePickerController::pickAsset(std::size_t index) {
    auto assets = PhotoLibrary::assets();
    // The album is listed afresh on each pick, so the index from the grid is checked against the
    // list as it is now.
    if (index >= assets.size()) return;
    finish(PhotoLibrary::loadImage(assets[index]));
}

void ImagePickerController::takePicture() {
    if (sourceType != SourceType::Camera) return;
    finish(CaptureDevice::takeStillPicture());
}

void ImagePickerController::cancel() {
    if (auto d = delegate.lock()) d->imagePickerDidCancel(*this);
}

void ImagePickerController::finish(ImagePtr picture) {
    // A picture that could not be loaded or taken reports nothing, and the picker stays as it was.
    if (!picture) return;
    PickedMedia media{kImage, picture, allowsEditing ? picture : nullptr};
    if (auto d = delegate.lock()) d->imagePickerDidFinishPicking(*this, media);
}

}  // namespace kit
