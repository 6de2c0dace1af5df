/*
 * Gathers pictures from the camera or the library in a grid, uploads them and then sends their
 * addresses to the web editor under uploadKey. A send runs from sendImage through getQiNiuToken,
 * uploadImage for each picture and finishBatch to sendRequest. batch_ is a copy of the grid's list
 * taken at the start, stored_ marks by the same index what arrived, urlArray holds the addresses
 * and uploadCount the uploads that have ended, well or not. These four outlive a failed request,
 * so the next tap can repeat it without uploading again.
 */
#include "src/media/QRUploadView.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/BarScanController.h"
#include "src/media/DistributeCollectionCell.h"
#include "src/session/PhotoSources.h"
#include "src/net/AccountRequest.h"
#include "src/net/CommonUtils.h"
#include "src/session/MyQNUploadManager.h"
#include "src/ui/AppShell.h"

namespace client {

namespace {

constexpr double kBanner = 40;
constexpr double kSendHeight = 49;
// Measured inside contentView, so the grid moves up with it when the banner collapses.
constexpr double kGridTop = 75;
const kit::Color kText = kit::Color::rgb(51, 51, 51);

std::shared_ptr<kit::Label> text(const kit::Rect& frame, const std::string& s, double size, int lines) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(s);
    label->font = kit::Font::system(size);
    label->textColor = kText;
    label->numberOfLines = lines;
    return label;
}

// -1 unknown, 0 not reachable, 1 cellular, 2 Wi-Fi.
std::int64_t networkStatus() {
    auto shell = AppShell::shared();
    return shell ? shell->currentNetworkStatus() : -1;
}

}  // namespace

std::shared_ptr<QRUploadView> QRUploadView::make(const kit::Rect& frame) {
    std::shared_ptr<QRUploadView> panel(new QRUploadView(frame));
    // instanceDevice() needs self(), which works only once panel owns the object.
    panel->instanceDevice();
    return panel;
}

std::shared_ptr<QRUploadView> QRUploadView::self() {
    return std::static_pointer_cast<QRUploadView>(shared_from_this());
}

void QRUploadView::instanceDevice() {
    const double w = kit::Screen::main().width, p = frame().height;
    backgroundColor = kit::Color::rgb(255, 255, 255);
    // The same cell side as the grid uses, 78.25 on a 375-point screen. refreshUI counts row
    // heights with it, so it must stay equal to DistributeCollectionView::itemSide().
    radius = (w - 62) / 4;

    topView = std::make_shared<kit::View>(kit::Rect{0, 0, w, kBanner});
    topView->backgroundColor = kit::Color::rgb(255, 253, 248);
    topView->layer().borderColor = kit::Color::rgb(230, 230, 230);
    topView->layer().borderWidth = 0.5;
    auto success = std::make_shared<kit::ImageView>(kit::Rect{w / 2 - 49, 20 - 10.25, 98, 20.5});
    success->image = kit::Image::named("di_scanresult_success", {98, 20.5});
    topView->addSubview(success);
    addSubview(topView);

    // Its height ignores the banner, so its last 40 points lie under the send button until
    // collapseBanner moves it up, when it ends exactly where the button begins.
    contentView = std::make_shared<kit::View>(kit::Rect{0, kBanner, w, p - kSendHeight});
    contentView->addSubview(text({12, 12, w - 24, 20}, "你可以将手机上的图片同步至编辑器", 15, 1));
    auto note = text({12, 44, w - 24, 30}, "(同步的素材在云端保存24小时，每个用户最多能上传200M素材/只能保存100张图片素材)",
                     12, 2);
    // Its two lines keep their middle where the 30-point box has it, however tall the font's lines are.
    const double noteHeight = std::max(30.0, note->sizeThatFits({w - 24, 0}).height);
    // The box's middle is at 44 + 15 = 59, so a note 36 points high starts at 41.
    note->setFrame({12, 44 + 15 - noteHeight / 2, w - 24, noteHeight});
    contentView->addSubview(note);
    const double gridHeight = p - kGridTop - kSendHeight;
    scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, kGridTop, w, gridHeight});
    contentView->addSubview(scroll);
    collect = DistributeCollectionView::make({0, 0, w, gridHeight});
    collect->delegate = self();
    collect->MaxImageCount = kMaxPictures;
    // The outer scroll view does the scrolling; refreshUI makes the grid as tall as its rows need.
    collect->collection()->scrollEnabled = false;
    scroll->addSubview(collect);
    addSubview(contentView);

    sendBtn = std::make_shared<kit::Button>(kit::Rect{0, p - kSendHeight, w, kSendHeight});
    sendBtn->backgroundColor = kit::Color::rgb(255, 205, 52);
    sendBtn->setTitle("立即同步素材");
    sendBtn->titleLabel()->font = kit::Font::system(15);
    std::weak_ptr<QRUploadView> weak = self();
    sendBtn->addTarget(sendBtn.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto panel = weak.lock()) panel->sendImage();
    });
    addSubview(sendBtn);
    // Comes last, as it resizes the grid and the scroll view made above.
    refreshUI();
}

void QRUploadView::collapseBanner() {
    const double w = kit::Screen::main().width;
    // The banner slides out by its own height and the content takes its place. Its height stays
    // the same, so the grid inside needs no new layout.
    topView->setFrame({0, -kBanner, w, kBanner});
    contentView->setFrame({0, 0, w, frame().height - kSendHeight});
}

void QRUploadView::refreshUI() {
    const double w = kit::Screen::main().width;
    const auto n = collect->dataArray.size();
    // One more than the pictures, for the add button: 3 pictures need one row, 4 need two. With a
    // side of 78.25 that makes h 98.25 and 186.5.
    const double rows = std::ceil(static_cast<float>(n + 1) / 4.0f);
    const double h = (radius + 10) * rows + 10;
    collect->setFrame({0, 0, w, h + 20});
    collect->collection()->setFrame({0, 10, w - 5, n % 4 == 0 ? h + radius : h});
    // The scroll range follows the grid's new size; without this the lower rows could not be
    // reached.
    scroll->setContentSize(collect->frame().size());
}

// ---- Picking ----

void QRUploadView::addImage() {
    std::weak_ptr<QRUploadView> weak = self();
    // Choice 0 opens the camera and 1 the library; another value does nothing. The sheet's action
    // holds the panel weakly, since the panel may be gone by the time of the choice.
    PhotoSources::showSourceSheet(self(), [weak](int choice) {
        auto panel = weak.lock();
        if (!panel) return;
        if (choice == 0) panel->pickFromCamera();
        if (choice == 1) panel->pickFromLibrary();
    });
}

// The grid calls this after erasing the picture and before it reloads, so the sizes already fit
// the smaller count.
void QRUploadView::deleteImage() { refreshUI(); }

void QRUploadView::pickFromCamera() {
    // The user has been told by then, so there is nothing more to show.
    if (PhotoSources::refuseDeniedCamera()) return;
    auto host = controller.lock();
    if (!host || !PhotoSources::canTakePhotos()) return;
    auto picker = PhotoSources::stillCameraPicker();
    if (PhotoSources::isFrontCameraAvailable()) picker->cameraDevice = kit::CaptureDevice::Position::Rear;
    picker->delegate = self();
    host->presentViewController(picker, true, [] { kit::log::line("Picker View Controller is presented"); });
}

void QRUploadView::pickFromLibrary() {
    auto host = controller.lock();
    if (!host || !PhotoSources::isPhotoLibraryAvailable()) return;
    auto picker = std::make_shared<kit::AssetPickerController>();
    picker->delegate = self();
    picker->showsNumberOfSelectedAssets = true;
    // Just the free places are offered, so a choice made within this limit fits into the grid.
    picker->maximumNumberOfSelection = kMaxPictures - static_cast<int>(collect->dataArray.size());
    host->presentViewController(picker, true);
}

void QRUploadView::assetPickerDidSelectAsset(kit::AssetPickerController& picker, const kit::PhotoAsset& asset) {
    const auto& screen = kit::Screen::main();
    // The picture is dropped here; assetPickerDidFinishPicking asks again for the assets that were
    // finally chosen.
    kit::PhotoLibrary::requestImage(asset, {screen.width, screen.height}, [](kit::ImagePtr, const kit::ImageRequestInfo&) {});
    // Assets selected so far aren't in the grid yet, so the limit still counts from the pictures
    // that were there before the picker opened.
    picker.maximumNumberOfSelection = kMaxPictures - static_cast<int>(collect->dataArray.size());
}

void QRUploadView::assetPickerDidFinishPicking(kit::AssetPickerController& picker,
                                               const std::vector<kit::PhotoAsset>& assets) {
    const auto& screen = kit::Screen::main();
    std::weak_ptr<QRUploadView> weak = self();
    for (const auto& asset : assets) {
        kit::PhotoLibrary::requestImage(asset, {screen.width, screen.height},
                                        [weak](kit::ImagePtr picture, const kit::ImageRequestInfo& info) {
                                            auto panel = weak.lock();
                                            // A degraded picture is a preview with the full one
                                            // still to come; taking both would add the same asset
                                            // twice. Cancelled and failed requests add nothing, so
                                            // fewer pictures may arrive than were chosen. They
                                            // join in the order of the answers.
                                            if (!panel || !picture || info.cancelled || info.error || info.degraded) return;
                                            panel->addPicture(picture);
                                        });
    }
    picker.dismissViewController(true);
}

void QRUploadView::assetPickerDidCancel(kit::AssetPickerController& picker) { picker.dismissViewController(true); }

void QRUploadView::addPicture(const kit::ImagePtr& picture) {
    // The grid shows whatever it holds: never past its limit.
    if (static_cast<std::int64_t>(collect->dataArray.size()) >= collect->MaxImageCount) return;
    // Pictures from the camera and the library both enter through here, so the list, the cells and
    // the panel's sizes change together.
    collect->dataArray.push_back(picture);
    collect->collection()->reloadData();
    refreshUI();
}

void QRUploadView::imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) {
    std::weak_ptr<QRUploadView> weak = self();
    // The picture comes back through the callback and enters the grid by way of delayToSaveImage,
    // which stores it first.
    PhotoSources::closeAndStage(picker, media, false, [weak](kit::ImagePtr picture) {
        if (auto panel = weak.lock()) panel->delayToSaveImage(picture);
    });
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
}

void QRUploadView::imagePickerDidCancel(kit::ImagePickerController& picker) { picker.dismissViewController(true); }

void QRUploadView::delayToSaveImage(const kit::ImagePtr& picture) {
    // What joins the grid is the picture handed back by the save; when that is null, the photo is
    // left out.
    if (auto saved = PhotoSources::saveCameraPhoto(picture)) addPicture(saved);
}

// ---- Sending ----

void QRUploadView::sendImage() {
    if (collect->dataArray.empty()) {
        kit::ProgressHUD::showErrorWithStatus("你必须选择至少一张图片进行上传");
        return;
    }
    // Only a known lack of network stops the send. The unknown state, -1, goes on and lets the
    // requests decide.
    if (networkStatus() == 0) {
        kit::ProgressHUD::showErrorWithStatus("网络不可用");
        return;
    }
    // The uploads have ended and there are addresses, but the editor hasn't accepted them, as
    // success clears these fields. Only the request is repeated. Pictures added since then aren't
    // in batch_ and wait for the next send.
    if (!batch_.empty() && uploadCount == static_cast<std::int64_t>(batch_.size()) && !urlArray.empty()) {
        sendBtn->userInteractionEnabled = false;
        sendRequest();
        return;
    }
    getQiNiuToken();
}

void QRUploadView::getQiNiuToken() {
    std::weak_ptr<QRUploadView> weak = self();
    AccountRequest::getQiNiuTokenWithTtype(
        2,
        [weak](kit::Value reply, kit::Value) {
            auto panel = weak.lock();
            if (!panel || reply.get("result").get("status").intValue() != 1) return;
            if (!reply.has("token")) {
                kit::ProgressHUD::showErrorWithStatus("网络异常");
                return;
            }
            kit::UserDefaults::standard().set("QiNiuToken", reply["token"]);
            kit::UserDefaults::standard().synchronize();
            // The button is switched off only now, so the exits above leave it usable. From here
            // on finishBatch or sendRequest has to switch it on again.
            panel->sendBtn->userInteractionEnabled = false;
            panel->uploadCount = 0;
            panel->urlArray.clear();
            // The uploads work on this copy, so adding or deleting pictures in the grid doesn't
            // shift the indexes that stored_ relies on.
            panel->batch_ = panel->collect->dataArray;
            panel->stored_.assign(panel->batch_.size(), false);
            // The counters and lists must be reset before this loop, because a picture that can't
            // be encoded is counted inside the call itself.
            for (std::size_t i = 0; i < panel->batch_.size(); ++i) panel->uploadImage(i);
        },
        [](const kit::HttpError&) {});
}

void QRUploadView::uploadImage(std::size_t index) {
    // Guards against an index outside the batch and against more addresses than pictures.
    if (index >= batch_.size() || urlArray.size() >= batch_.size()) return;
    auto jpeg = kit::ImageCodec::encodeJpeg(*batch_[index], kUploadQuality);
    if (!jpeg) {
        // A picture that can't be encoded still counts as ended, with its stored_ mark left false.
        // Without this, a batch of 3 with one such picture would stop at 2 and never finish. If it
        // is the last to end, it closes the batch itself.
        ++uploadCount;
        if (uploadCount == static_cast<std::int64_t>(batch_.size())) finishBatch();
        return;
    }
    // Computed before the upload, as the data is moved away below. The address is listed at once
    // and taken out again if the upload fails.
    const std::string address = MyQNUploadManager::publicAddressForKey(MyQNUploadManager::keyForImageData(*jpeg));
    urlArray.push_back(address);
    auto cell = std::dynamic_pointer_cast<DistributeCollectionCell>(
        collect->collection()->cellForItem(kit::IndexPath::forItem(static_cast<int>(index), 0)));
    // A picture without a cell on hand uploads all the same, only without its progress mark.
    if (cell) cell->progressView->hidden = false;
    kit::ProgressHUD::showWithStatus("图片上传中...");
    std::weak_ptr<QRUploadView> weak = self();
    std::weak_ptr<DistributeCollectionCell> weakCell = cell;
    const auto batchSize = batch_.size();
    MyQNUploadManager::uploadImageData(
        std::move(*jpeg),
        [weakCell](double fraction) {
            if (auto c = weakCell.lock()) c->progressView->setProgress(fraction);
        },
        [weak, weakCell, index, address, batchSize](bool stored, const std::string&) {
            auto panel = weak.lock();
            // A batch restarted meanwhile does not count this one.
            if (!panel || panel->batch_.size() != batchSize) return;
            // Counts failures too, since the batch is over when each upload has ended, not when
            // each has succeeded.
            ++panel->uploadCount;
            if (stored) {
                if (auto c = weakCell.lock()) c->progressView->hidden = true;
                panel->stored_[index] = true;
                kit::log::line("上传成功 " + address);
            } else {
                auto& urls = panel->urlArray;
                // Removed by value rather than by index, because earlier removals may have shifted
                // the list. The editor is thus sent no address whose upload failed.
                urls.erase(std::remove(urls.begin(), urls.end(), address), urls.end());
            }
            if (panel->uploadCount == static_cast<std::int64_t>(panel->batch_.size())) panel->finishBatch();
        });
}

void QRUploadView::finishBatch() {
    // Includes pictures that could not be encoded, as their marks were never set.
    const auto failed = std::count(stored_.begin(), stored_.end(), false);
    // Nothing arrived, so no request follows and the button has to be switched on here. With the
    // count back at 0 and no addresses, the next tap starts a new batch.
    if (urlArray.empty()) {
        uploadCount = 0;
        kit::ProgressHUD::showErrorWithStatus("同步失败");
        sendBtn->userInteractionEnabled = true;
        return;
    }
    if (failed == 0) {
        kit::ProgressHUD::showSuccessWithStatus("图片上传完毕");
    } else {
        kit::ProgressHUD::showErrorWithStatus(std::to_string(failed) + "张图片上传失败");
    }
    // Also sent after a partial failure: with 2 of 3 stored, the editor gets those two and the
    // third stays in the grid.
    sendRequest();
}

std::string QRUploadView::DataTOjsonString(const std::vector<std::string>& urls) {
    kit::Value list = kit::Value::array();
    for (const auto& url : urls) list.push(url);
    // A list that can't be written goes out as an empty JSON array, so the field still holds valid
    // JSON.
    return CommonUtils::DataTOjsonString(list).value_or("[]");
}

void QRUploadView::sendRequest() {
    const std::string urls = DataTOjsonString(urlArray);
    kit::log::line("上传参数 ：：：{pkey, urls: " + std::to_string(urlArray.size()) + "}");
    std::weak_ptr<QRUploadView> weak = self();
    // Has one callback for a reply and one for a failure. Both switch the button on again, or a
    // lost request would leave the panel unable to send.
    BarScanController::codeRequestWithURL(
        "edit_back/edit/upload", {{"pkey", uploadKey}, {"urls", urls}},
        [weak](std::optional<kit::Value> json) {
            auto panel = weak.lock();
            if (!panel) return;
            panel->sendBtn->userInteractionEnabled = true;
            // Returning here or on a refused status keeps the batch and its addresses, so the next
            // tap goes straight to this request through the shortcut in sendImage.
            if (!json) return;
            kit::log::line("上传情况___" + kit::json::write(*json, false).value_or(""));
            const std::string content = json->get("datas").get("content").stringValue();
            if (json->get("status").intValue() != 1) {
                kit::ProgressHUD::showErrorWithStatus(content);
                return;
            }
            // The pictures that reached the editor leave the grid; any that
            // failed to upload stay for the next sync.
            const auto failed = std::count(panel->stored_.begin(), panel->stored_.end(), false);
            auto& pictures = panel->collect->dataArray;
            for (std::size_t i = 0; i < panel->batch_.size(); ++i) {
                if (!panel->stored_[i]) continue;
                // The grid may have changed during the upload, so each picture is looked up by
                // pointer, and one the user has deleted meanwhile is skipped. In a batch of 3
                // whose second upload failed, the first and third leave and the second stays.
                auto at = std::find(pictures.begin(), pictures.end(), panel->batch_[i]);
                if (at != pictures.end()) pictures.erase(at);
            }
            if (failed == 0) {
                kit::ProgressHUD::showSuccessWithStatus(content);
            } else {
                kit::ProgressHUD::showErrorWithStatus(std::to_string(failed) + "张图片未能同步，请重新同步");
            }
            // Closes the batch, so the next tap asks for a new token. It must follow the loop
            // above, which still reads batch_ and stored_.
            panel->uploadCount = 0;
            panel->urlArray.clear();
            panel->batch_.clear();
            panel->stored_.clear();
            // The list was changed directly, so the cells, their delete tags and the add button
            // need a reload, and the panel's sizes need the new count.
            panel->collect->collection()->reloadData();
            panel->refreshUI();
        },
        [weak] {
            // The batch is left as it was, so another tap repeats just the request.
            if (auto panel = weak.lock()) panel->sendBtn->userInteractionEnabled = true;
        });
}

}  // namespace client
