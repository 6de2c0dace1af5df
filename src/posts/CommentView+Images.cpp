// The comment bar's pictures: the album and the camera, and the uploads a
// send waits for before the comment goes out.
#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/ui/Application.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/DistributeCollectionCell.h"
#include "src/media/QRUploadView.h"
#include "src/net/AccountRequest.h"
#include "src/net/CommonUtils.h"
#include "src/posts/CommentView.h"
#include "src/session/MyQNUploadManager.h"
#include "src/session/PhotoSources.h"

namespace client {

namespace {

// Pictures the album may still add: kLibraryLimit less those in the grid, and 0 rather than a
// negative number once the grid holds more.
int commentLibraryRoom(const DistributeCollectionView& grid) {
    return std::max(0, CommentView::kLibraryLimit - static_cast<int>(grid.dataArray.size()));
}

}  // namespace

// The closure holds the bar weakly and looks up the presenting controller only once a choice is
// made. Choice 0 opens the camera, 1 the album; without a controller nothing opens.
void CommentView::addImage() {
    std::weak_ptr<CommentView> weak = self();
    PhotoSources::showSourceSheet(self(), [weak](int choice) {
        auto s = weak.lock();
        if (!s) return;
        auto host = CommonUtils::viewController(*s);
        if (!host) return;
        if (choice == 0) {
            if (PhotoSources::refuseDeniedCamera() || !PhotoSources::canTakePhotos()) return;
            auto picker = PhotoSources::stillCameraPicker();
            picker->delegate = s;
            host->presentViewController(picker, true);
        } else if (choice == 1 && PhotoSources::isPhotoLibraryAvailable()) {
            auto picker = std::make_shared<kit::AssetPickerController>();
            picker->delegate = s;
            picker->showsNumberOfSelectedAssets = true;
            picker->maximumNumberOfSelection = commentLibraryRoom(*s->collectionView);
            host->presentViewController(picker, true);
        }
    });
}

void CommentView::deleteImage() { checkSendStatus(); }

// Camera and album pictures both come through here, so MaxImageCount holds even when album
// pictures arrive one at a time. A null picture is passed over, and so is any picture when the bar
// has no grid.
void CommentView::addPicture(const kit::ImagePtr& picture) {
    if (!picture || !collectionView ||
        static_cast<std::int64_t>(collectionView->dataArray.size()) >= MaxImageCount) {
        return;
    }
    collectionView->dataArray.push_back(picture);
    collectionView->collection()->reloadData();
    collectionView->setAddBtnFrame();
}

void CommentView::delayToSaveImage(const kit::ImagePtr& picture) {
    addPicture(PhotoSources::saveCameraPhoto(picture));
    checkSendStatus();
}

void CommentView::imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) {
    std::weak_ptr<CommentView> weak = self();
    PhotoSources::closeAndStage(picker, media, false, [weak](kit::ImagePtr picture) {
        if (auto s = weak.lock()) s->delayToSaveImage(picture);
    });
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
}

void CommentView::imagePickerDidCancel(kit::ImagePickerController& picker) { picker.dismissViewController(true); }

void CommentView::assetPickerDidSelectAsset(kit::AssetPickerController& picker, const kit::PhotoAsset&) {
    picker.maximumNumberOfSelection = commentLibraryRoom(*collectionView);
}

void CommentView::assetPickerDidFinishPicking(kit::AssetPickerController& picker,
                                              const std::vector<kit::PhotoAsset>& assets) {
    // Counts the chosen assets themselves, because their pictures may reach the grid later through
    // addPicture, which leaves the send button alone.
    const bool usable = !PlaceholderTextView::isBlank(textView->textView->text()) ||
                        !collectionView->dataArray.empty() || !assets.empty();
    sendUsable(usable);
    const auto& screen = kit::Screen::main();
    std::weak_ptr<CommentView> weak = self();
    for (const auto& asset : assets) {
        kit::PhotoLibrary::requestImage(asset, {screen.width, screen.height},
                                        [weak](kit::ImagePtr picture, const kit::ImageRequestInfo& info) {
                                            auto s = weak.lock();
                                            // A degraded picture is a preview that can come before
                                            // the full one; taking both would put the same asset
                                            // in the grid twice.
                                            if (!s || !picture || info.cancelled || info.error || info.degraded) return;
                                            s->addPicture(picture);
                                        });
    }
    picker.dismissViewController(true);
}

void CommentView::assetPickerDidCancel(kit::AssetPickerController& picker) { picker.dismissViewController(true); }

// ---- Uploads ----

std::optional<std::vector<std::string>> CommentView::pictureAddresses() const {
    // The list follows the grid's order. No grid or an empty one gives an empty list, which lets a
    // comment without pictures go straight out; one picture without an address gives nothing at
    // all.
    std::vector<std::string> out;
    if (!collectionView) return out;
    for (const auto& picture : collectionView->dataArray) {
        auto it = addressOf_.find(picture.get());
        if (it == addressOf_.end()) return std::nullopt;
        out.push_back(it->second);
    }
    return out;
}

void CommentView::getQiNiuToken() {
    // Numbers this batch. clear raises the number too, so an answer that belongs to an earlier
    // batch or a cleared comment is dropped.
    const std::int64_t generation = ++batchGeneration_;
    std::weak_ptr<CommentView> weak = self();
    AccountRequest::getQiNiuTokenWithTtype(
        2,
        [weak, generation](kit::Value answer, kit::Value) {
            auto s = weak.lock();
            if (!s || s->batchGeneration_ != generation) return;
            const kit::Value& reply = answer;
            // A refusal, a missing token and a failed request each call checkSendStatus, because
            // commentQustion has switched the send button off.
            if (reply["result"]["status"].intValue() != 1) {
                s->checkSendStatus();
                return;
            }
            if (!reply.has("token")) {
                kit::ProgressHUD::showErrorWithStatus("上传失败");
                s->checkSendStatus();
                return;
            }
            kit::UserDefaults::standard().set("QiNiuToken", reply["token"]);
            kit::UserDefaults::standard().synchronize();
            kit::ProgressHUD::showWithStatus("图片上传中...");
            s->uploadPending();
        },
        [weak, generation](const kit::HttpError&) {
            auto s = weak.lock();
            if (s && s->batchGeneration_ == generation) s->checkSendStatus();
        });
}

void CommentView::uploadPending() {
    std::vector<kit::ImagePtr> pending;
    for (const auto& picture : collectionView->dataArray) {
        // Pictures stored by an earlier try keep their address: with three in the grid and one
        // already stored, the batch is two.
        if (!addressOf_.count(picture.get())) pending.push_back(picture);
    }
    // Size and count are set before the first upload starts, since each answer compares them to
    // tell whether it is the last.
    batchSize_ = static_cast<std::int64_t>(pending.size());
    uploadedCount = 0;
    for (const auto& picture : pending) uploadImage(picture, batchGeneration_);
}

void CommentView::uploadImage(const kit::ImagePtr& picture, std::int64_t generation) {
    std::weak_ptr<CommentView> weak = self();
    // Holding the picture in the closure keeps its pointer, the key in addressOf_, valid even if
    // the grid drops it during the upload.
    collectionView->uploadPicture(picture, [weak, generation, picture](bool stored, const std::string& address) {
        auto s = weak.lock();
        if (!s || s->batchGeneration_ != generation) return;
        // Failures count as well, so finishBatch runs once every upload has answered, whatever the
        // results.
        ++s->uploadedCount;
        if (stored) s->addressOf_[picture.get()] = address;
        if (s->uploadedCount == s->batchSize_) s->finishBatch();
    });
}

void CommentView::finishBatch() {
    uploadedCount = 0;
    // Asks about the grid as it stands now, so a picture taken out during the upload no longer
    // matters and one added meanwhile counts as missing.
    auto urls = pictureAddresses();
    if (!urls) {
        // A picture without its address: nothing goes out; the next send uploads only those missing.
        urlArray.clear();
        kit::ProgressHUD::showErrorWithStatus("图片上传失败");
        checkSendStatus();
        return;
    }
    urlArray = *urls;
    kit::ProgressHUD::showSuccessWithStatus("图片上传完毕");
    // Switched on before the delegate is called, so that a clear made by the delegate has the last
    // word on the button.
    send->userInteractionEnabled = true;
    // Read now rather than at the tap, so words typed during the upload go out too.
    const std::string text = textView->textView->text();
    if (auto d = delegate.lock()) d->didCommentContent(text, urlArray, mentions.carsForBody(text));
}

}  // namespace client
