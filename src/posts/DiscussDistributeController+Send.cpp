// The composer's pictures and voice clip, the checks made when the person
// taps send, the picture uploads and the post request with its reply.
#include <algorithm>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/DistributeCollectionCell.h"
#include "src/media/QRUploadView.h"
#include "src/media/RecorderView.h"
#include "src/media/VoiceClipData.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/AccountRequest.h"
#include "src/net/WebService.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/session/MyQNUploadManager.h"
#include "src/session/PhotoSources.h"
#include "src/ui/KexToast.h"
#include "src/ui/PlaceholderTextView.h"
#include "src/ui/PopupController.h"

namespace client {

namespace {

// Keeps what follows the last slash: "a/b" gives "b", a name without a slash is returned whole,
// and a path ending in a slash gives an empty name.
std::string fileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- Pictures ----

void DiscussDistributeController::addImage() {
    std::weak_ptr<DiscussDistributeController> weak = self();
    PhotoSources::showSourceSheet(view(), [weak](int choice) {
        auto s = weak.lock();
        if (!s) return;
        if (choice == 0) {
            // A refused camera is checked first and ends the choice here, before any picker is
            // made.
            if (PhotoSources::refuseDeniedCamera() || !PhotoSources::canTakePhotos()) return;
            auto picker = PhotoSources::stillCameraPicker();
            picker->delegate = s;
            s->presentViewController(picker, true);
        } else if (choice == 1 && PhotoSources::isPhotoLibraryAvailable()) {
            auto picker = std::make_shared<kit::AssetPickerController>();
            picker->delegate = s;
            picker->showsNumberOfSelectedAssets = true;
            // Only the free places are offered: with a limit of 4 and one picture already in the
            // composer, 3 can be picked.
            picker->maximumNumberOfSelection =
                static_cast<int>(s->maxImageNumber - static_cast<std::int64_t>(s->collectionView->dataArray.size()));
            s->presentViewController(picker, true);
        }
    });
}

// Only the layout is animated here; no picture is taken out of dataArray.
void DiscussDistributeController::deleteImage() {
    std::weak_ptr<DiscussDistributeController> weak = self();
    kit::View::animate(0.3, [weak] {
        if (auto s = weak.lock()) s->refreshUI();
    });
}

// Must run after any change in the number of pictures or in playView, since both heights depend on
// them. Up to 3 pictures take the one-row height. With imageRadius 80 the background is
// imageHeight + 110, or + 200 from the fourth picture on; a voice bubble adds 30 to either and
// moves the grid down by the same 30.
void DiscussDistributeController::refreshUI() {
    const double w = kit::Screen::main().width, r = imageRadius;
    const bool clip = playView != nullptr;
    collectionView->setFrame({0, imageHeight + (clip ? 30 : 0), w, (r + 20) * 2 + 20});
    kit::Rect f = contentBgView->frame();
    if (collectionView->dataArray.size() < 4) {
        f.height = imageHeight + r + 30 + (clip ? 30 : 0);
    } else {
        f.height = imageHeight + 2 * r + (clip ? 70 : 40);
    }
    contentBgView->setFrame(f);
}

void DiscussDistributeController::addPicture(const kit::ImagePtr& picture) {
    // Pictures from the camera and the library both enter here. The limit is checked again because
    // library pictures are delivered by callback, when the number worked out for the picker may be
    // out of date.
    if (!picture || static_cast<std::int64_t>(collectionView->dataArray.size()) >= maxImageNumber) return;
    collectionView->dataArray.push_back(picture);
    collectionView->collection()->reloadData();
    refreshUI();
}

void DiscussDistributeController::delayToSaveImage(const kit::ImagePtr& picture) {
    addPicture(PhotoSources::saveCameraPhoto(picture));
}

void DiscussDistributeController::imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                                              const kit::PickedMedia& media) {
    std::weak_ptr<DiscussDistributeController> weak = self();
    PhotoSources::closeAndStage(picker, media, false, [weak](kit::ImagePtr picture) {
        if (auto s = weak.lock()) s->delayToSaveImage(picture);
    });
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
}

void DiscussDistributeController::imagePickerDidCancel(kit::ImagePickerController& picker) {
    picker.dismissViewController(true);
}

void DiscussDistributeController::assetPickerDidSelectAsset(kit::AssetPickerController& picker,
                                                            const kit::PhotoAsset&) {
    // Works the allowance out afresh from the pictures already in the composer. Those being picked
    // are not in dataArray until the picker finishes.
    picker.maximumNumberOfSelection =
        static_cast<int>(maxImageNumber - static_cast<std::int64_t>(collectionView->dataArray.size()));
}

void DiscussDistributeController::assetPickerDidFinishPicking(kit::AssetPickerController& picker,
                                                              const std::vector<kit::PhotoAsset>& assets) {
    const auto& screen = kit::Screen::main();
    std::weak_ptr<DiscussDistributeController> weak = self();
    for (const auto& asset : assets) {
        kit::PhotoLibrary::requestImage(asset, {screen.width, screen.height},
                                        [weak](kit::ImagePtr picture, const kit::ImageRequestInfo& info) {
                                            auto s = weak.lock();
                                            // The photo library may deliver a rough version before
                                            // the final one. Skipping the rough one keeps the same
                                            // photo from being added twice; cancelled and failed
                                            // requests add nothing.
                                            if (!s || !picture || info.cancelled || info.error || info.degraded) return;
                                            s->addPicture(picture);
                                        });
    }
    // The picker closes without waiting for the images, and each is added by its own callback as
    // it arrives.
    picker.dismissViewController(true);
}

void DiscussDistributeController::assetPickerDidCancel(kit::AssetPickerController& picker) {
    picker.dismissViewController(true);
}

// ---- Voice ----

void DiscussDistributeController::showRecorder() {
    view()->endEditing(true);
    speechView = std::make_shared<RecorderView>(kit::Rect{0, 0, 250, 200});
    std::weak_ptr<DiscussDistributeController> weak = self();
    speechView->recordComplete = [weak](int type, const std::string& path, int seconds) {
        auto s = weak.lock();
        // Only a finished recording with a file and a length above zero is taken. Its folder is
        // dropped because recordFinishPlayWithPath looks for the name in the caches folder.
        if (s && type == RecorderView::kFinished && !path.empty() && seconds > 0) {
            s->recordFinishPlayWithPath(fileName(path), seconds);
        }
    };
    alert = std::make_shared<PopupController>(speechView);
    alert->showOver(*view());
}

void DiscussDistributeController::recordFinishPlayWithPath(const std::string& name, int seconds) {
    // One clip per post: the bubble of an earlier recording goes before the new one is considered.
    if (playView) playView->removeFromSuperview();
    playView = nullptr;
    dismiss();
    if (name.empty() || seconds == 0) return;
    // A clip that cannot be read as a recording is refused, never sent as noise.
    auto clip = VoiceClipData::base64FromFile(kit::Sandbox::caches() + "/" + name);
    if (!clip) {
        // All three fields are emptied together so that an earlier clip is not sent in place of
        // the one that failed. The layout then closes the gap its bubble left.
        voiceBase64.clear();
        voicePath.clear();
        voiceFlag = 0;
        kit::ProgressHUD::showErrorWithStatus("录音无法读取");
        refreshUI();
        return;
    }
    playView = PlayVoiceBubble::initWithFrame({12, imageHeight + 1.5, PlayVoiceBubble::editableWidth(seconds), 37});
    playView->setPlayVoiceTime(seconds);
    std::weak_ptr<DiscussDistributeController> weak = self();
    // The composer owns the bubble, so its handler holds the composer weakly to avoid a cycle.
    // voicePath is read when the bubble is tapped.
    playView->eventType = [weak](std::int64_t event) {
        auto s = weak.lock();
        if (!s) return;
        if (event == PlayVoiceBubble::kPlay) s->playVoiceWithPath();
        if (event == PlayVoiceBubble::kDelete) s->deleteVoiceWithPath(s->voicePath);
    };
    contentBgView->addSubview(playView);
    // These three describe one clip and change together: the encoded data, which also tells
    // distribute() that a clip exists, the length in seconds, and the file's name inside the
    // caches folder.
    voiceBase64 = std::move(*clip);
    voiceFlag = seconds;
    voicePath = name;
    // Comes after playView is set, because refreshUI makes room for the bubble only if there is
    // one.
    refreshUI();
}

void DiscussDistributeController::playVoiceWithPath() { PlayVoiceBubble::toggleRecording(playView, voicePath); }

void DiscussDistributeController::deleteVoiceWithPath(const std::string& clipName) {
    // A copy: the name may be voicePath itself, which is cleared below.
    const std::string name = clipName;
    // No name means there is no clip to remove, so nothing is changed.
    if (name.empty()) return;
    auto tool = ZHRecordTool::shareZHRecordTool();
    // Playback is stopped before the file it may be reading is removed.
    if (tool->isPlaying) tool->stopPlayAudio();
    voiceBase64.clear();
    voicePath.clear();
    voiceFlag = 0;
    kit::file::remove(kit::Sandbox::caches() + "/" + name);
    // The clip is out of the post whether or not its file went: so is its bubble.
    if (playView) playView->removeFromSuperview();
    playView = nullptr;
    refreshUI();
}

void DiscussDistributeController::cancelRecord() {
    view()->endEditing(true);
    // Ends a recording in progress if a recorder was opened; playback of a finished clip is
    // stopped separately below.
    if (speechView) speechView->stopRecordWithType(1);
    auto tool = ZHRecordTool::shareZHRecordTool();
    if (tool->isPlaying) tool->stopPlayAudio();
}

// ---- Sending ----

void DiscussDistributeController::sendEnabled(bool on) { rightButton->userInteractionEnabled = on; }

void DiscussDistributeController::getQiNiuToken() {
    std::weak_ptr<DiscussDistributeController> weak = self();
    AccountRequest::getQiNiuTokenWithTtype(
        2,
        [weak](kit::Value answer, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            const kit::Value& reply = answer;
            // A token is stored only when the status is 1 and the reply really carries one.
            const bool stored = reply["result"]["status"].intValue() == 1 && reply.has("token");
            if (stored) {
                kit::UserDefaults::standard().set("QiNiuToken", reply["token"]);
                kit::UserDefaults::standard().synchronize();
            } else if (reply["result"]["status"].intValue() == 1) {
                kit::ProgressHUD::showErrorWithStatus("网络异常");
            }
            // A token fetched while no batch is waiting is just stored. The flag is cleared before
            // going on, so one answer resumes the batch once.
            if (!s->waitingForToken_) return;
            s->waitingForToken_ = false;
            if (stored) {
                s->uploadPending();
            } else {
                // No token means no uploads, so the batch is closed as if every upload had failed;
                // finishBatch then reports the error and turns the send button on.
                s->uploadedCount = s->batchSize_;
                s->finishBatch();
            }
        },
        [weak](const kit::HttpError&) {
            auto s = weak.lock();
            if (!s || !s->waitingForToken_) return;
            s->waitingForToken_ = false;
            s->uploadedCount = s->batchSize_;
            s->finishBatch();
        });
}

// Gives the addresses in the order the pictures are shown, whatever order the uploads ended in.
// One picture without an address makes the whole result nullopt; with no pictures it is an empty
// list, which counts as complete.
std::optional<std::vector<std::string>> DiscussDistributeController::pictureAddresses() const {
    std::vector<std::string> out;
    for (const auto& picture : collectionView->dataArray) {
        auto it = addressOf_.find(picture.get());
        if (it == addressOf_.end()) return std::nullopt;
        out.push_back(it->second);
    }
    return out;
}

// Checks run in a fixed order: notice title, boards, then body. Each refusal returns before the
// send button is turned off, so the person can correct the entry and tap again.
void DiscussDistributeController::distribute() {
    const std::string body = contentText->text();
    if (isNoticePost) {
        const std::string title = topicText ? topicText->text() : "";
        if (PlaceholderTextView::isBlank(title)) {
            kit::ProgressHUD::showErrorWithStatus("公告标题不能为空");
            return;
        }
        // The title is counted in UTF-16 units, so a character outside the basic plane, such as
        // many emoji, counts as two.
        if (kit::text::utf16Length(title) > kTitleLimit) {
            kit::ProgressHUD::showErrorWithStatus("公告标题不能超过50字");
            return;
        }
    }
    const kit::Value ids = handleExtraPlates();
    // Two cases are refused: no board at all on a post that is not a topic post, and a single id
    // while platename is empty and tagID is 1 or more. Either way the board choice is reset.
    if ((ids.arr().empty() && !isTopicPost) || (ids.arr().size() == 1 && platename.empty() && tagID >= 1)) {
        kit::ProgressHUD::showErrorWithStatus("您至少需要选择一个标签");
        selectTags = {0, 0, 0};
        return;
    }
    const bool clip = !voiceBase64.empty();
    if (!collectionView->dataArray.empty()) {
        // With pictures the body has no minimum length: it just must not be blank, and a voice
        // clip lifts even that.
        if (PlaceholderTextView::isBlank(body) && !clip) {
            kit::ProgressHUD::showErrorWithStatus("内容不能为空");
            return;
        }
        sendEnabled(false);
        // Addresses survive a failed attempt, so if each picture already has one the post is sent
        // without uploading again.
        if (pictureAddresses()) {
            upload();
            return;
        }
        kit::ProgressHUD::showWithStatus("图片上传中...");
        uploadPending();
        return;
    }
    // Without pictures, a clip is enough by itself; otherwise the body must reach kShortestBody
    // units.
    if (clip || kit::text::utf16Length(body) >= kShortestBody) {
        sendEnabled(false);
        upload();
        return;
    }
    kit::ProgressHUD::showErrorWithStatus(PlaceholderTextView::isBlank(body) ? "内容不能为空" : "15个字以上才能成功发帖哦");
}

void DiscussDistributeController::uploadPending() {
    std::vector<kit::ImagePtr> pending;
    for (const auto& picture : collectionView->dataArray) {
        // Only pictures without an address are uploaded: with 3 in the composer and 1 stored
        // earlier, the batch is 2.
        if (!addressOf_.count(picture.get())) pending.push_back(picture);
    }
    // A new number makes callbacks still on their way from an earlier batch count for nothing. The
    // counter restarts before any upload begins, since callbacks add to it.
    ++batchGeneration_;
    batchSize_ = static_cast<std::int64_t>(pending.size());
    uploadedCount = 0;
    if (kit::UserDefaults::standard().stringForKey("QiNiuToken").empty()) {
        // Uploads wait for the token asked for now instead of failing without one.
        kit::log::line("no upload token yet: asking for one");
        // Set before the request so that its answer finds the batch waiting. Success calls this
        // method again, which gathers the missing pictures afresh.
        waitingForToken_ = true;
        getQiNiuToken();
        return;
    }
    for (const auto& picture : pending) uploadImage(picture, pending.size());
}

void DiscussDistributeController::uploadImage(const kit::ImagePtr& picture, std::size_t batchSize) {
    const std::int64_t generation = batchGeneration_;
    std::weak_ptr<DiscussDistributeController> weak = self();
    // The callback holds the picture itself, which keeps its pointer valid as the key in
    // addressOf_ until the upload ends.
    collectionView->uploadPicture(picture, [weak, generation, picture, batchSize](bool stored, const std::string& address) {
        auto s = weak.lock();
        if (!s || s->batchGeneration_ != generation) return;
        // Failures are counted too; otherwise one failed upload would leave the batch open. With 2
        // stored and 1 failed the count still reaches 3, and finishBatch finds the gap.
        ++s->uploadedCount;
        if (stored) s->addressOf_[picture.get()] = address;
        if (s->uploadedCount == static_cast<std::int64_t>(batchSize)) s->finishBatch();
    });
}

void DiscussDistributeController::finishBatch() {
    uploadedCount = 0;
    // Success is judged by the addresses, not by the counter, which only says that the uploads
    // have ended.
    if (auto urls = pictureAddresses()) {
        kit::ProgressHUD::showSuccessWithStatus("图片上传完毕");
        upload();
        return;
    }
    // A picture without its address: nothing is posted; the next tap uploads only the ones missing.
    kit::ProgressHUD::showErrorWithStatus("网络异常");
    sendEnabled(true);
}

void DiscussDistributeController::upload() {
    const std::string body = contentText->text();
    // A topic post is sent without a title; its topic's title is put in front of the body instead.
    const std::string title = topicText && !isTopicPost ? topicText->text() : "";
    const std::string content = isTopicPost && topicModel ? topicModel->topicTitle + body : body;
    // Car mentions are worked out from the body as typed, without the topic title added above.
    const kit::Value cars = mentions.carsForBody(body);
    kit::Value urls = kit::Value::array();
    // Both callers come here with the pictures complete or with none, so the empty fallback stands
    // for a post without pictures.
    for (const std::string& url : pictureAddresses().value_or(std::vector<std::string>{})) urls.push(url);
    urlArray.clear();
    for (const auto& url : urls.arr()) urlArray.push_back(url.stringValue());
    kit::ProgressHUD::showWithStatus("发帖中...");
    std::weak_ptr<DiscussDistributeController> weak = self();
    // tagID is sent only for a notice; other posts send 0 and rely on the ids from
    // handleExtraPlates.
    WebService::submitDiscussPostWithTopic(
        title, content, urls, handleExtraPlates(), isNoticePost ? tagID : 0, isAnonymous_, voiceBase64,
        static_cast<int>(voiceFlag), cars,
        [weak](kit::Value answer, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            const kit::Value& reply = answer;
            // Done before the status is read, so a refused post can be sent again as well. The
            // composer is cleared only on success.
            s->sendEnabled(true);
            if (reply["status"].intValue() != 1) {
                const std::string message = reply["message"].stringValue();
                kit::ProgressHUD::showErrorWithStatus(message.empty() ? "网络异常" : message);
                return;
            }
            kit::Analytics::event("Forum_Commit_Post");
            // Locked once and held to the end of the callback, so the listener told of the new
            // post is also the one that receives the achievement after the composer has been
            // popped.
            auto listener = s->delegate.lock();
            if (listener) listener->postSuccussSubmit();
            s->checkNoticeSet();
            s->clear();
            kit::ProgressHUD::dismiss();
            if (auto nav = s->navigationController()) nav->popViewController(true);
            const kit::Value& awards = reply["awards"];
            const kit::Value& assets = awards["assets"];
            // Notices show no reward toast, and neither does a missing or zero reward.
            if (!s->isNoticePost && !assets.isNull() && assets.doubleValue() != 0) {
                KexToast::showToastWithText("发帖成功,托凡币+" + assets.stringValue() + ",经验值+" +
                                                awards["experiences"].stringValue(),
                                            55, 2);
            }
            if (awards.has("achievementTitle") && listener) listener->showAchivement(reply);
        },
        [weak](const kit::HttpError&) {
            // Text, clip and stored picture addresses are kept, so the next tap goes straight to
            // the post request unless pictures were added.
            kit::ProgressHUD::showErrorWithStatus("网络异常");
            if (auto s = weak.lock()) s->sendEnabled(true);
        });
}

}  // namespace client
