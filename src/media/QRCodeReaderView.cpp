/*
 * Runs a capture session behind a masked scan window and hands the text of a read code to the
 * delegate. make() computes the geometry first, because the region of interest, the overlay and
 * the sweeping line are all placed from it. The line runs apart from the session: loopDrawLine
 * starts itself again after each sweep until is_Anmotion is set, while start and stop touch the
 * session alone.
 */
#include "src/media/QRCodeReaderView.h"

#include <algorithm>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Settings.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/QrReader.h"
#include "kit/ui/Label.h"

namespace client {

namespace {

// Taken off the screen height to get the height in which the window, the masks and the panel are
// laid out.
constexpr double kNavigation = 64;
constexpr double kLineHeight = 9.5;
constexpr double kSweepSeconds = 1.5;

// The colour's opacity and the view's alpha multiply: 0.7 times 0.6 darkens the picture by about
// 0.42.
std::shared_ptr<kit::View> mask(const kit::Rect& frame) {
    auto v = std::make_shared<kit::View>(frame);
    v->backgroundColor = kit::Color::rgb(0, 0, 0, 0.7);
    v->alpha = 0.6;
    return v;
}

std::shared_ptr<kit::Label> panelLine(const kit::Rect& frame, const std::string& text, double size) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(text);
    label->font = kit::Font::system(size);
    label->textColor = kit::Color::black();
    label->textAlignment = kit::TextAlignment::Center;
    return label;
}

}  // namespace

std::shared_ptr<QRCodeReaderView> QRCodeReaderView::make(const kit::Rect& frame) {
    std::shared_ptr<QRCodeReaderView> view(new QRCodeReaderView(frame));
    // instanceDevice() passes shared_from_this() to the output, so a shared_ptr must own the view
    // before it runs.
    view->instanceDevice();
    return view;
}

// The 343 is the window's 200 plus the panel's 143, which centres the window in the space above
// the panel. For a 375 by 667 screen the unit is 1 and originY is (667 - 64 - 343) / 2 = 130.
QRCodeReaderView::Geometry QRCodeReaderView::geometryFor(double w, double h) {
    const double unit = w / 375;
    return {200 * unit, 87.5 * unit, (h - kNavigation - 343 * unit) / 2, 143 * unit};
}

kit::Rect QRCodeReaderView::getScanCrop(const kit::Rect& window, const kit::Rect& bounds) {
    // An empty view would mean dividing by zero, so the whole picture is scanned instead.
    // Otherwise a window at (87.5, 130) with side 200 in a 375 by 603 view gives about (0.216,
    // 0.233, 0.332, 0.533).
    if (bounds.width <= 0 || bounds.height <= 0) return {0, 0, 1, 1};
    return {window.y / bounds.height, window.x / bounds.width, window.height / bounds.height,
            window.width / bounds.width};
}

void QRCodeReaderView::instanceDevice() {
    const auto& screen = kit::Screen::main();
    geometry_ = geometryFor(screen.width, screen.height);
    originY = geometry_.originY;
    const kit::Rect window{geometry_.x, originY, geometry_.side, geometry_.side};

    auto scanWindow = std::make_shared<kit::ImageView>(window);
    scanWindow->image = kit::Image::named("di_scanbar_bg", window.size());
    scanWindow->backgroundColor = kit::Color::clear();
    scanWindow->layer().borderColor = kit::Color::rgb(255, 255, 255);
    scanWindow->layer().borderWidth = 0.5;

    session_ = kit::CaptureSession::make();
    session_->addInput();  // without a camera the session runs blind
    output_ = std::make_shared<kit::CaptureMetadataOutput>();
    output_->setDelegate(std::static_pointer_cast<QRCodeReaderView>(shared_from_this()));
    output_->rectOfInterest = getScanCrop(window, frame());
    session_->addOutput(output_);
    std::vector<std::string> types;
    // The output is asked after it has joined the session, and only wanted types that it offers
    // are requested.
    const auto offered = output_->availableMetadataObjectTypes();
    for (const char* type : {kit::QrReader::kQR, kit::QrReader::kEAN13, kit::QrReader::kEAN8, kit::QrReader::kCode128}) {
        if (std::find(offered.begin(), offered.end(), type) != offered.end()) types.emplace_back(type);
    }
    output_->setMetadataObjectTypes(types);

    // The camera's picture fills the view beneath everything.
    auto preview = session_->makePreviewLayer();
    preview->frame = bounds();
    layer().addSublayer(preview);

    addSubview(scanWindow);
    setOverlayPickerView(*this);
    session_->startRunning();
}

void QRCodeReaderView::setOverlayPickerView(kit::View& view) {
    const auto& screen = kit::Screen::main();
    const double w = screen.width, viewHeight = screen.height - kNavigation, unit = w / 375;
    const double side = geometry_.side, x = geometry_.x;
    // Four strips above, left, right and below leave the window uncovered. The right strip can use
    // the left one's width because the window is centred: 87.5 + 200 + 87.5 = 375. The panel is
    // added later and covers the end of the lowest strip.
    view.addSubview(mask({0, 0, w, originY}));
    view.addSubview(mask({0, originY, x, side}));
    view.addSubview(mask({w - x, originY, x, side}));
    view.addSubview(mask({0, originY + side, w, viewHeight - originY - side}));

    auto panel = std::make_shared<kit::ImageView>(kit::Rect{0, viewHeight - geometry_.panelHeight, w, geometry_.panelHeight});
    panel->image = kit::Image::named("di_qr_bottom_bg", panel->frame().size());
    auto line1 = panelLine({0, 30 * unit, w, 30 * unit}, "电脑编辑代替手机输入", 18);
    line1->numberOfLines = 5;
    panel->addSubview(line1);
    panel->addSubview(panelLine({0, 70 * unit, w, 20 * unit}, kit::Settings::string("web_editor.site"), 15));
    panel->addSubview(panelLine({0, 90 * unit, w, 20 * unit}, "请在电脑登陆以上网址，扫码登录", 14));
    view.addSubview(panel);
}

void QRCodeReaderView::start() { session_->startRunning(); }
void QRCodeReaderView::stop() { session_->stopRunning(); }

void QRCodeReaderView::loopDrawLine() {
    // Cleared at once, so a caller that checks the flag doesn't start a second loop beside this
    // one.
    is_AnmotionFinished = false;
    const kit::Rect start{geometry_.x, originY, geometry_.side, kLineHeight};
    // The line is made on the first sweep and reused afterwards; the animation below relies on it
    // being there.
    if (!readLineView) {
        readLineView = std::make_shared<kit::ImageView>(start);
        readLineView->image = kit::Image::named("di_scanbar_line", start.size());
        addSubview(readLineView);
    }
    readLineView->alpha = 1;
    readLineView->setFrame(start);
    std::weak_ptr<QRCodeReaderView> weak = std::static_pointer_cast<QRCodeReaderView>(shared_from_this());
    // The line is 9.5 high and stops 5 above the window's lower edge, so it ends 4.5 past it.
    const kit::Rect end{geometry_.x, originY + geometry_.side - 5, geometry_.side, kLineHeight};
    kit::View::animate(
        kSweepSeconds,
        [weak, end] {
            if (auto self = weak.lock()) self->readLineView->setFrame(end);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            // The flag is read only here, so a request to stop takes effect at the end of the
            // running sweep, up to 1.5 seconds later. The weak pointer ends the loop once the view
            // is gone.
            if (!self->is_Anmotion) {
                self->loopDrawLine();
            } else {
                self->is_AnmotionFinished = true;
            }
        });
}

void QRCodeReaderView::turnBtnEvent(kit::Button& button) {
    // The button's selected state is switched first, as the torch request is taken from the new
    // state.
    button.setSelected(!button.isSelected());
    turnTorchOn(button.isSelected());
}

void QRCodeReaderView::turnTorchOn(bool on) {
    // Only a rear camera has a torch.
    if (!kit::CaptureDevice::isAvailable(kit::CaptureDevice::Position::Rear)) return;
    torchOn_ = on;
}

void QRCodeReaderView::captureOutputDidOutputMetadataObjects(const std::vector<kit::MetadataObject>& objects) {
    if (objects.empty()) return;
    // The first object is passed on and the others are dropped. The session isn't stopped here, so
    // ending the scan is left to whoever receives the text.
    if (auto d = delegate.lock()) d->readerScanResult(objects.front().stringValue);
}

}  // namespace client
