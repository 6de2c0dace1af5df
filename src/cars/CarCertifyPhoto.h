#pragma once
// The owner-certification photo: chosen from the camera or the album,
// staged as "selfCar.jpg" in the documents folder (JPEG, quality 0.6, never
// scaled or cropped), and sent with the certify operation.  Each screen that
// certifies (the certification screen, the my-cars panel) owns one and
// gives it the photo view whose tag says whether a photo is chosen.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/media/ImagePickerController.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

namespace client {

class CarCertifyPhoto : public kit::ImagePickerControllerDelegate,
                        public std::enable_shared_from_this<CarCertifyPhoto> {
public:
    static constexpr const char* kFile = "selfCar.jpg";
    static constexpr double kQuality = 0.6;
    // The photo view's tag: the add picture shows, or a photo is staged.
    static constexpr int kNothingChosenTag = 11;
    static constexpr int kChosenTag = 22;
    // The certify operation's reply was accepted.
    static constexpr const char* kUploadedText = "上传成功，请等待人工审核";

    CarCertifyPhoto(std::weak_ptr<kit::ViewController> host, std::weak_ptr<kit::ImageView> photoView);

    static std::string stagedPath();
    // A photo view counts as chosen only with its tag and a staged file that
    // can be read, so nothing older is ever sent in its place.
    static bool isChosen(const kit::ImageView& photoView);
    // The add picture, nothing chosen.
    static void resetPhoto(kit::ImageView& photoView, const std::string& addPicture);

    // What the photo view shows while nothing is chosen.
    std::string addPicture = "us_cer_add";

    // "拍照" / "从相册中选取" / "取消".
    void addPhotoClicked();
    // 0 camera, 1 album (positions after the sheet's cancel button).
    void chooseSource(int choice);
    // Writes the image as the staged photo and shows the file read back.
    // False when it could not be written: the view is reset and the user told.
    bool saveImage(const kit::Image& image);

    // Sends the certify operation for the staged photo under the loading HUD.
    // The spinner always ends: `accepted` runs for a reply whose status is 1
    // (it shows its own message); any other reply or a failure adds no
    // message to what the transport shows.
    static void certify(std::int64_t carID, std::function<void(const kit::Value& reply)> accepted);

    // A tap on the example picture: the full-screen viewer with "example_org".
    static void showExampleImg(const std::shared_ptr<kit::ImageView>& exampleImg);

    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) override;
    void imagePickerDidCancel(kit::ImagePickerController& picker) override;

private:
    void pickFromCamera();
    void pickFromAlbum();

    std::weak_ptr<kit::ViewController> host_;
    std::weak_ptr<kit::ImageView> photoView_;
};

}  // namespace client
