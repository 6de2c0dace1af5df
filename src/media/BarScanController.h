#pragma once
// The QR scanner that signs the user in to the web editor: scan the code the
// editor's page shows, prove who scanned it, then slide in the photo-sync
// panel that sends pictures to that page.  Presented modally by the post
// composer.

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/media/ImagePickerController.h"
#include "src/media/QRCodeReaderView.h"
#include "src/ui/BaseViewController.h"

namespace client {

class QRUploadView;

class BarScanController : public BaseViewController,
                          public QRCodeReaderViewDelegate,
                          public kit::ImagePickerControllerDelegate {
public:
    std::string_view className() const override { return "BarScanController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void back() override;

    void InitScan();
    std::shared_ptr<QRUploadView> upLoadView();
    void readerScanResult(const std::string& text) override;
    void accordingQcode(const std::string& text);
    void reStartScan();

    // The web editor's protocol.
    void getCodeKey();
    void checkLoginCode(const std::string& text);
    using Reply = std::function<void(std::optional<kit::Value> json)>;
    // A form POST to the editor on the back end's host: every outcome ends in
    // one block, the reply's JSON (nothing when the body is empty or not
    // JSON) or the failure.
    static void codeRequestWithURL(const std::string& path, std::vector<std::pair<std::string, std::string>> form,
                                   Reply success, std::function<void()> failure);
    // The proof of who scanned: md5 of key + uid + key.
    static std::string loginSecret(const std::string& key, const std::string& uid);

    // Reading a code from an album picture.
    void alumbBtnEvent();
    void imagePickerDidFinishPicking(kit::ImagePickerController& picker, const kit::PickedMedia& media) override;
    void imagePickerDidCancel(kit::ImagePickerController& picker) override;

    std::shared_ptr<QRCodeReaderView> readview;
    bool isFirst = false;
    bool isPush = false;
    std::string codeKey;

private:
    void loginSucceeded(const std::string& uploadKey);
    void scanAgainAfterAlert();

    std::shared_ptr<QRUploadView> upLoadView_;
    // A scan waiting for the editor's key.
    std::optional<std::string> pendingScan_;
    bool keyRequestInFlight_ = false;
};

}  // namespace client
