#pragma once
// The photo-sync panel that slides over the scanner once the web editor has
// signed the user in: pick pictures (camera or album), upload them to object
// storage, and send the list of their addresses to the editor's page.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/media/AssetPickerController.h"
#include "kit/media/ImagePickerController.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "src/media/DistributeCollectionView.h"

namespace client {

class QRUploadView : public kit::View,
                     public AddImageDelegate,
                     public kit::ImagePickerControllerDelegate,
                     public kit::AssetPickerControllerDelegate {
public:
    static std::shared_ptr<QRUploadView> make(const kit::Rect& frame);
    std::string_view className() const override { return "QRUploadView"; }

    // The scanner screen, which presents the pickers.
    std::weak_ptr<kit::ViewController> controller;
    std::string uploadKey;
    std::shared_ptr<kit::View> topView;
    std::shared_ptr<kit::View> contentView;
    std::shared_ptr<DistributeCollectionView> collect;
    double radius = 0;
    std::shared_ptr<kit::Button> sendBtn;
    std::vector<std::string> urlArray;
    std::int64_t uploadCount = 0;
    std::shared_ptr<kit::ScrollView> scroll;

    // The scanner's step after login: the banner goes up and out, the
    // content takes the whole panel above the send button.
    void collapseBanner();

    void addImage() override;
    void deleteImage() override;
    void refreshUI();
    void sendImage();
    void getQiNiuToken();
    void uploadImage(std::size_t index);
    void sendRequest();
    // Pretty-printed JSON text of the addresses.
    static std::string DataTOjsonString(const std::vector<std::string>& urls);
    void delayToSaveImage(const kit::ImagePtr& picture);

    // The most pictures one sync takes.
    static constexpr int kMaxPictures = 16;
    // JPEG quality of uploaded pictures: small, still good to write with.
    static constexpr double kUploadQuality = 0.8;

    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) override;
    void imagePickerDidCancel(kit::ImagePickerController& picker) override;
    void assetPickerDidSelectAsset(kit::AssetPickerController& picker, const kit::PhotoAsset& asset) override;
    void assetPickerDidFinishPicking(kit::AssetPickerController& picker,
                                     const std::vector<kit::PhotoAsset>& assets) override;
    void assetPickerDidCancel(kit::AssetPickerController& picker) override;

private:
    explicit QRUploadView(const kit::Rect& frame) : kit::View(frame) {}
    void instanceDevice();
    void pickFromCamera();
    void pickFromLibrary();
    void addPicture(const kit::ImagePtr& picture);
    void finishBatch();
    std::shared_ptr<QRUploadView> self();

    // The batch being uploaded: its pictures and whether each got stored.
    std::vector<kit::ImagePtr> batch_;
    std::vector<bool> stored_;
};

}  // namespace client
