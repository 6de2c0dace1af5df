/*
 * Turns a decoded code into a web editor login. Codes from the live reader and from album pictures
 * meet in accordingQcode, and checkLoginCode posts them with the user's id and a digest built from
 * a key fetched beforehand. A scan that beats the key is parked in pendingScan_ and sent when the
 * key arrives. A reply with status 1 slides the upload panel over the reader. The isFirst and
 * isPush flags decide whether an appearance restarts the reader, and the network and timer
 * callbacks hold the controller weakly, so they do nothing once it is gone.
 */
#include "src/media/BarScanController.h"

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Settings.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/media/QrReader.h"
#include "kit/media/SystemSound.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/QRUploadView.h"
#include "src/net/JSONCategories.h"
#include "src/net/MD5.h"
#include "src/session/Users.h"

namespace client {

namespace {

constexpr double kNavigation = 64;
constexpr double kRescanDelay = 1.5;
constexpr const char* kScanSound = "noticeMusic.wav";

// On a 320 by 568 screen this is {0, 64, 320, 504}. The reader and the upload panel share it, so
// one covers the other exactly.
kit::Rect belowNavigation() {
    const auto& screen = kit::Screen::main();
    return {0, kNavigation, screen.width, screen.height - kNavigation};
}

}  // namespace

void BarScanController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("进入高级编辑模式");
    view()->backgroundColor = kit::Color::rgb(255, 255, 255);
    codeKey.clear();
    if (naviBackImageView) {
        naviBackImageView->image = kit::Image::named("register_cancle_normal", {17, 17});
        naviBackImageView->setFrame({10, 33, 17, 17});
    }
    // Set before the first viewWillAppear, which starts the reader only when one of these flags is
    // true.
    isFirst = true;
    isPush = false;
    // Asked for up front so that the key is usually there by the first scan.
    getCodeKey();
    InitScan();
}

void BarScanController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // Runs before viewDidAppear clears both flags, so it restarts the reader on the first
    // appearance and on the one after the album picker was opened, not on others.
    if ((isFirst || isPush) && readview) reStartScan();
}

void BarScanController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    isFirst = false;
    isPush = false;
}

void BarScanController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    if (!readview) return;
    readview->stop();
    // reStartScan reverses both steps: it clears is_Anmotion and starts the reader.
    readview->is_Anmotion = true;
}

void BarScanController::back() {
    // Presented modally by the composer; pushed (from the demo), it pops.
    if (presentingViewController()) {
        dismissViewController(true);
    } else {
        BaseViewController::back();
    }
}

void BarScanController::InitScan() {
    // A second call replaces the old reader instead of stacking another on top of it.
    if (readview) readview->removeFromSuperview();
    readview = QRCodeReaderView::make(belowNavigation());
    // reStartScan calls loopDrawLine only while this is true, so it must be set before the first
    // start.
    readview->is_AnmotionFinished = true;
    readview->backgroundColor = kit::Color::clear();
    readview->delegate = std::dynamic_pointer_cast<BarScanController>(shared_from_this());
    readview->alpha = 0;
    // Placed under the navigation bar, which stays visible above the reader. The reader begins
    // transparent and fades in over half a second.
    view()->insertSubviewBelow(readview, navigationView);
    std::weak_ptr<QRCodeReaderView> reader = readview;
    kit::View::animate(0.5, [reader] {
        if (auto r = reader.lock()) r->alpha = 1;
    });
}

// Made on first use and reused by later logins, so loginSucceeded has to set the key and the
// starting position each time.
std::shared_ptr<QRUploadView> BarScanController::upLoadView() {
    if (!upLoadView_) {
        upLoadView_ = QRUploadView::make(belowNavigation());
        upLoadView_->controller = std::dynamic_pointer_cast<BarScanController>(shared_from_this());
        view()->insertSubviewBelow(upLoadView_, navigationView);
    }
    return upLoadView_;
}

// The reader stops first, so the same code is not reported again while it is being handled.
// Scanning resumes 1.5 seconds later by the clock, without waiting for the login reply.
void BarScanController::readerScanResult(const std::string& text) {
    readview->is_Anmotion = true;
    readview->stop();
    kit::SystemSound::shared().play(kScanSound);
    accordingQcode(text);
    std::weak_ptr<BarScanController> weak = std::dynamic_pointer_cast<BarScanController>(shared_from_this());
    kit::dispatch::after(kRescanDelay, [weak] {
        if (auto self = weak.lock()) self->reStartScan();
    });
}

void BarScanController::accordingQcode(const std::string& text) { checkLoginCode(text); }

void BarScanController::reStartScan() {
    if (!readview) return;
    readview->is_Anmotion = false;
    if (readview->is_AnmotionFinished) readview->loopDrawLine();
    readview->start();
}

// ---- The web editor ----

void BarScanController::codeRequestWithURL(const std::string& path,
                                           std::vector<std::pair<std::string, std::string>> form, Reply success,
                                           std::function<void()> failure) {
    kit::HttpRequest request;
    request.url = "http://" + kit::Settings::string("backend.host") + "/" + path;
    request.form = std::move(form);
    request.timeoutSeconds = 15;
    // At most one of the two blocks runs per request, and either may be empty, hence the checks
    // before each call.
    kit::HttpClient::send(std::move(request), [success = std::move(success), failure = std::move(failure)](
                                                  const kit::HttpResponse* response, const kit::HttpError& error) {
        if (error || !response) {
            if (failure) failure();
            return;
        }
        // An empty body is an answer without an object: the caller still hears it.
        if (!success) return;
        if (response->body.empty()) return success(std::nullopt);
        success(JSONCategories::JSONValue(response->body));
    });
}

std::string BarScanController::loginSecret(const std::string& key, const std::string& uid) {
    // The order matters: key "k" and uid "7" hash the string "k7k".
    return MD5::md5(key + uid + key);
}

void BarScanController::getCodeKey() {
    // One key request at a time. Both reply blocks clear the flag; if either left it set, no later
    // call could fetch a key.
    if (keyRequestInFlight_) return;
    keyRequestInFlight_ = true;
    std::weak_ptr<BarScanController> weak = std::dynamic_pointer_cast<BarScanController>(shared_from_this());
    codeRequestWithURL(
        "edit_back/edit/getloginkey", {},
        [weak](std::optional<kit::Value> json) {
            auto self = weak.lock();
            if (!self) return;
            self->keyRequestInFlight_ = false;
            const std::string key = json ? json->get("datas").get("login_key").stringValue() : "";
            if (key.empty()) return;  // unusable: the next scan asks again
            self->codeKey = key;
            // codeKey must be stored before this call, or checkLoginCode would park the scan
            // again. The exchange empties pendingScan_ first, so a parked scan is sent once.
            if (auto waiting = std::exchange(self->pendingScan_, std::nullopt)) self->checkLoginCode(*waiting);
        },
        [weak] {
            if (auto self = weak.lock()) self->keyRequestInFlight_ = false;
        });
}

void BarScanController::checkLoginCode(const std::string& text) {
    // No proof from a missing key: the scan waits for the key.
    if (codeKey.empty()) {
        // Only one scan is kept: a newer one overwrites it. If the key request fails it stays
        // parked until a later request succeeds.
        pendingScan_ = text;
        getCodeKey();
        return;
    }
    const std::string uid = Users::getUID();
    std::weak_ptr<BarScanController> weak = std::dynamic_pointer_cast<BarScanController>(shared_from_this());
    codeRequestWithURL(
        "edit_back/edit/login", {{"uid", uid}, {"t", text}, {"secret", loginSecret(codeKey, uid)}},
        [weak](std::optional<kit::Value> json) {
            auto self = weak.lock();
            if (!self) return;
            // A reply without JSON and any status other than 1 both end in the error message.
            if (json && json->get("status").intValue() == 1) {
                self->loginSucceeded(json->get("datas").get("pkey").stringValue());
            } else {
                kit::ProgressHUD::showErrorWithStatus("登录失败");
            }
        },
        {});
}

void BarScanController::loginSucceeded(const std::string& uploadKey) {
    auto panel = upLoadView();
    panel->uploadKey = uploadKey;
    const auto& screen = kit::Screen::main();
    // Moves the panel down by its own height, 504 points on a 568-point screen, so it starts just
    // below the bottom edge and slides up to its place.
    panel->setTransform(kit::AffineTransform::translation(0, screen.height - kNavigation));
    std::weak_ptr<BarScanController> weak = std::dynamic_pointer_cast<BarScanController>(shared_from_this());
    kit::View::animate(
        0.3, [panel] { panel->setTransform(kit::AffineTransform::identity()); },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // Hidden only now, when the panel fully covers it; hiding it earlier would show a
            // blank background during the slide.
            if (self->readview) self->readview->hidden = true;
            std::weak_ptr<QRUploadView> weakPanel = self->upLoadView_;
            // The banner stays for two seconds, then collapses in 0.3 and is hidden at the end.
            // The weak pointer keeps this delay from holding the panel alive.
            kit::View::animate(
                0.3, 2, kit::AnimationOption::CurveLinear,
                [weakPanel] {
                    if (auto p = weakPanel.lock()) p->collapseBanner();
                },
                [weakPanel](bool) {
                    if (auto p = weakPanel.lock()) p->topView->hidden = true;
                });
        });
}

// ---- Reading a code from the album ----

void BarScanController::alumbBtnEvent() {
    if (!kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerController::SourceType::PhotoLibrary)) {
        auto alert = std::make_shared<kit::AlertView>("提示", "未开启访问相册权限，现在去开启！",
                                                      std::weak_ptr<kit::AlertViewDelegate>{}, "取消",
                                                      std::vector<std::string>{"确定"});
        alert->tag = 4;
        alert->show();
        return;
    }
    // Set just before the picker opens, so the reader restarts when this screen next appears. The
    // early return above leaves it untouched.
    isPush = true;
    auto picker = std::make_shared<kit::ImagePickerController>();
    picker->sourceType = kit::ImagePickerController::SourceType::PhotoLibrary;
    picker->mediaTypes = kit::ImagePickerController::availableMediaTypes(kit::ImagePickerController::SourceType::SavedPhotosAlbum);
    picker->allowsEditing = false;
    picker->delegate = std::dynamic_pointer_cast<BarScanController>(shared_from_this());
    presentViewController(picker, true, [] {
        kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::Default, true);
    });
}

void BarScanController::imagePickerDidFinishPicking(kit::ImagePickerController&, const kit::PickedMedia& media) {
    if (readview) readview->is_Anmotion = true;
    // An edited picture wins over the original. With neither, the symbol list is empty and the
    // user gets the same alert as for a picture without a code.
    kit::ImagePtr picture = media.editedImage ? media.editedImage : media.originalImage;
    auto found = picture ? kit::QrReader::read(*picture, {kit::QrReader::kQR}) : std::vector<kit::QrReader::Symbol>{};
    if (!found.empty()) {
        dismissViewController(true);
        kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
        kit::SystemSound::shared().play(kScanSound);
        // When a picture holds several codes, only the first one found is used.
        accordingQcode(found.front().text);
        return;
    }
    auto alert = std::make_shared<kit::AlertView>("提示", "该图片没有包含一个二维码！",
                                                  std::weak_ptr<kit::AlertViewDelegate>{}, "确定");
    alert->show();
    dismissViewController(true);
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
    scanAgainAfterAlert();
}

// Takes the same steps as reStartScan, at once rather than after the 1.5 second delay of a live
// scan.
void BarScanController::scanAgainAfterAlert() {
    if (!readview) return;
    readview->is_Anmotion = false;
    if (readview->is_AnmotionFinished) readview->loopDrawLine();
    readview->start();
}

// Nothing restarts the reader here: isPush is still set, so viewWillAppear does it.
void BarScanController::imagePickerDidCancel(kit::ImagePickerController&) {
    dismissViewController(true);
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
}

}  // namespace client
