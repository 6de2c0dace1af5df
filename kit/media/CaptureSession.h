#pragma once
// A capture session: while running, the frames the camera sees reach its
// metadata outputs, which report the codes they read to their delegates on
// the run loop.

#include <memory>
#include <vector>

#include "kit/media/CaptureMetadataOutput.h"
#include "kit/ui/Image.h"
#include "kit/ui/Layer.h"

namespace kit {

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> make();
    ~CaptureSession();

    // False without camera permission or without a camera.
    bool addInput();
    bool hasInput() const { return hasInput_; }
    void addOutput(std::shared_ptr<CaptureMetadataOutput> output);
    const std::vector<std::shared_ptr<CaptureMetadataOutput>>& outputs() const { return outputs_; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    // A layer (kind "capturePreview", black until a frame arrives) that shows
    // the last frame the running session saw.
    std::shared_ptr<Layer> makePreviewLayer();

    // A frame from the camera (CaptureDevice::feedFrame reaches here).
    void deliver(const ImagePtr& frame);

private:
    CaptureSession() = default;
    bool hasInput_ = false;
    bool running_ = false;
    std::vector<std::shared_ptr<CaptureMetadataOutput>> outputs_;
    std::vector<std::weak_ptr<Layer>> previews_;
};

}  // namespace kit
