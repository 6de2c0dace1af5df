#pragma once
// The camera view of the QR scanner: the camera's picture full-size, a dark
// mask around a square scan window, a line sweeping down the window while
// scanning, and a panel below telling the user where to open the web
// editor.  The first code read inside the window goes to the delegate.

#include <memory>
#include <string>

#include "kit/media/CaptureMetadataOutput.h"
#include "kit/media/CaptureSession.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"
#include "src/media/QRCodeReaderViewDelegate.h"

namespace client {

class QRCodeReaderView : public kit::View, public kit::CaptureMetadataOutputDelegate {
public:
    // Builds the view and starts capturing.
    static std::shared_ptr<QRCodeReaderView> make(const kit::Rect& frame);
    std::string_view className() const override { return "QRCodeReaderView"; }

    // The scan window in the view, scaled from a 375-point design.
    struct Geometry {
        double side;
        double x;
        double originY;
        double panelHeight;
    };
    static Geometry geometryFor(double screenWidth, double screenHeight);
    // The capture's region of interest for a window in a view, in the
    // camera's turned coordinates: (y/H, x/W, h/H, w/W).
    static kit::Rect getScanCrop(const kit::Rect& window, const kit::Rect& readerViewBounds);

    void start();
    void stop();
    void loopDrawLine();
    void setOverlayPickerView(kit::View& view);
    void turnBtnEvent(kit::Button& button);
    void turnTorchOn(bool on);
    bool torchOn() const { return torchOn_; }

    std::weak_ptr<QRCodeReaderViewDelegate> delegate;
    double originY = 0;
    std::shared_ptr<kit::ImageView> readLineView;
    // YES: the line stops after its current sweep.
    bool is_Anmotion = false;
    // YES: no sweep runs; a restart may begin a new loop.
    bool is_AnmotionFinished = true;

    const std::shared_ptr<kit::CaptureSession>& session() const { return session_; }
    const std::shared_ptr<kit::CaptureMetadataOutput>& output() const { return output_; }

    void captureOutputDidOutputMetadataObjects(const std::vector<kit::MetadataObject>& objects) override;

private:
    explicit QRCodeReaderView(const kit::Rect& frame) : kit::View(frame) {}
    void instanceDevice();

    Geometry geometry_{};
    std::shared_ptr<kit::CaptureSession> session_;
    std::shared_ptr<kit::CaptureMetadataOutput> output_;
    bool torchOn_ = false;
};

}  // namespace client
