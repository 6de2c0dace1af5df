#pragma once
// "关于我们": the app's version and a QR code of its download address (the
// configuration's "downurl", kept under "qrcode") with the explanation
// ("qrcode_info") under it, for another person to scan off this screen.
// The code is made off the main loop; only the finished image comes back.

#include <memory>
#include <optional>
#include <string>

#include "kit/media/QrCodeGenerator.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/ui/BaseViewController.h"

namespace client {

class AboutViewController : public BaseViewController {
public:
    static constexpr double kCodeSide = 90;

    std::string_view className() const override { return "AboutViewController"; }

    std::weak_ptr<kit::Label> verisonLab;
    std::weak_ptr<kit::ImageView> qrcodeImgView;
    std::weak_ptr<kit::Label> qrcodeExplain;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Level M, one unit a module; nothing for an empty text or one too long.
    static std::optional<kit::QrMatrix> createQRForString(const std::string& text);
    // Scaled by the smaller of size / width and size / height, without smoothing.
    static kit::ImagePtr createNonInterpolatedUIImageFormCIImage(const kit::QrMatrix& code, double size);
    // Light pixels (0x999999 or lighter) transparent, dark ones the given colour.
    static kit::ImagePtr imageBlackToTransparent(const kit::Image& image, int red, int green, int blue);
    // All three steps; nullptr when no code can be made of the text.
    static kit::ImagePtr codeImage(const std::string& text);

private:
    std::shared_ptr<kit::Label> version_;
    std::shared_ptr<kit::ImageView> code_;
    std::shared_ptr<kit::Label> explain_;
};

}  // namespace client
