/*
 * Stacks the logo, version, QR code and explanation, each placed from the bottom edge of the one
 * above, and reports the page to analytics as it comes and goes. The code picture passes through
 * three static steps, encode, render and recolour, which codeImage chains. viewDidLoad hands that
 * chain to a background task and sets the image view when it is done, holding the screen only
 * weakly in between.
 */
#include "src/user/AboutViewController.h"

#include <cstdint>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Image.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr const char* kAboutPageName = "About_Us_Page";
// A pixel read as one 32-bit value 0xRRGGBBxx is light above this.
constexpr std::uint32_t kLightAbove = 0x999998FF;

}  // namespace

std::optional<kit::QrMatrix> AboutViewController::createQRForString(const std::string& text) {
    return kit::QrCodeGenerator::encode(text, kit::QrCorrection::M);
}

kit::ImagePtr AboutViewController::createNonInterpolatedUIImageFormCIImage(const kit::QrMatrix& code, double size) {
    return kit::QrCodeGenerator::render(code, size);
}

kit::ImagePtr AboutViewController::imageBlackToTransparent(const kit::Image& image, int red, int green, int blue) {
    const int w = image.pixelWidth();
    const int h = image.pixelHeight();
    const auto& source = image.pixels();
    // The loop below reads and writes four bytes a pixel, so the buffer must hold exactly width ×
    // height × 4 bytes: 90 × 90 pixels need 32400.
    if (w <= 0 || h <= 0 || source.size() != std::size_t(w) * std::size_t(h) * 4) return nullptr;
    std::vector<std::uint8_t> out(source.size());
    for (std::size_t i = 0; i < source.size(); i += 4) {
        // Drawn without alpha: the colour as it would show over black.
        const unsigned a = source[i + 3];
        // Alpha 128 turns a channel of 255 into 128. A fully transparent pixel becomes black here
        // and is therefore painted in the given colour.
        const std::uint32_t r = source[i] * a / 255, g = source[i + 1] * a / 255, b = source[i + 2] * a / 255;
        const std::uint32_t packed = r << 24 | g << 16 | b << 8 | 0xFF;
        // Red sits in the top byte and decides first: a red of 0x9A is light whatever green and
        // blue are. With equal red and green, blue decides: 0x999999 packs to 0x999999FF and is
        // light, while 0x999998 packs to the limit itself and is dark.
        if (packed > kLightAbove) {
            out[i] = std::uint8_t(r);
            out[i + 1] = std::uint8_t(g);
            out[i + 2] = std::uint8_t(b);
            out[i + 3] = 0;
        } else {
            out[i] = std::uint8_t(red);
            out[i + 1] = std::uint8_t(green);
            out[i + 2] = std::uint8_t(blue);
            out[i + 3] = 0xFF;
        }
    }
    // The pixel count is unchanged, so the source's scale still fits.
    return kit::Image::fromPixels(w, h, std::move(out), image.scale());
}

kit::ImagePtr AboutViewController::codeImage(const std::string& text) {
    auto code = createQRForString(text);
    // Each step dereferences the result of the one before, so an empty result has to leave before
    // the next call.
    if (!code) return nullptr;
    auto sharp = createNonInterpolatedUIImageFormCIImage(*code, kCodeSide);
    if (!sharp) return nullptr;
    return imageBlackToTransparent(*sharp, 0, 0, 0);
}

void AboutViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("关于我们");
    const double width = kit::Screen::main().width;
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);

    // Centred by halving what the picture leaves free: on a screen 320 wide, x is 120.
    auto logo = std::make_shared<kit::ImageView>(kit::Rect{(width - 80) / 2, kNavigationHeight + 40, 80, 80});
    logo->image = kit::Image::named("Lg_register_logo", {80, 80});
    view()->addSubview(logo);

    version_ = std::make_shared<kit::Label>(kit::Rect{0, logo->frame().maxY() + 12, width, 20});
    version_->font = kit::Font::system(14);
    version_->textColor = kit::Color::rgb(102, 102, 102);
    version_->textAlignment = kit::TextAlignment::Center;
    version_->setText("版本号：V" + kit::Bundle::main().shortVersion);
    view()->addSubview(version_);
    // The private shared pointer keeps the label; the public weak one only gives access to it. The
    // code picture and the explanation follow the same pattern.
    verisonLab = version_;

    code_ = std::make_shared<kit::ImageView>(
        kit::Rect{(width - kCodeSide) / 2, version_->frame().maxY() + 40, kCodeSide, kCodeSide});
    view()->addSubview(code_);
    qrcodeImgView = code_;

    explain_ = std::make_shared<kit::Label>(kit::Rect{20, code_->frame().maxY() + 12, width - 40, 40});
    explain_->font = kit::Font::system(13);
    explain_->textColor = kit::Color::rgb(153, 153, 153);
    explain_->textAlignment = kit::TextAlignment::Center;
    explain_->numberOfLines = 2;
    explain_->setText(kit::UserDefaults::standard().stringForKey("qrcode_info"));
    view()->addSubview(explain_);
    qrcodeExplain = explain_;

    const std::string text = kit::UserDefaults::standard().stringForKey("qrcode");
    auto weak = weakSelf<AboutViewController>(this);
    // A slot shared by both blocks: the first writes the finished picture into it, the second
    // reads it.
    auto image = std::make_shared<kit::ImagePtr>();
    // The work block captures the text by value and calls only static functions, so it needs
    // nothing from the screen.
    kit::dispatch::background([text, image] { *image = codeImage(text); },
                              [weak, image] {
                                  auto self = weak.lock();
                                  // The screen may be gone by now. Without a picture the image
                                  // view stays as it was.
                                  if (!self || !*image) return;
                                  if (auto view = self->qrcodeImgView.lock()) view->image = (*image)->renamed("qrcode");
                              });
}

void AboutViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Begin and end must carry the same page name to form a pair.
    kit::Analytics::pageBegin(kAboutPageName);
}

void AboutViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kAboutPageName);
}

}  // namespace client
