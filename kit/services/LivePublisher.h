#pragma once
// The live-stream publisher: captures the camera and the microphone,
// encodes them (H.264 and AAC) and pushes them as FLV over RTMP, on a thread
// of its own.  There is no camera here: each camera is a moving test card of
// its own colours (or, for stand-in rooms, a given loop of pictures).  The
// connection state reaches the delegate on the main loop.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace kit {

class ImageView;
class RunLoop;
class Microphone;

enum class LivePublisherState {
    Idle = 0,
    Connecting = 1,
    Started = 3,  // publishing
    Stopped = 4,
    Error = 5,  // could not connect, refused (the stream is taken), or the connection broke
};

class LivePublisherDelegate {
public:
    virtual ~LivePublisherDelegate() = default;
    virtual void connectionStatusChanged(int state) { (void)state; }
};

class LivePublisher {
public:
    LivePublisher();
    // Stops publishing; never hangs on a dead server.
    ~LivePublisher();
    LivePublisher(const LivePublisher&) = delete;
    LivePublisher& operator=(const LivePublisher&) = delete;

    std::weak_ptr<LivePublisherDelegate> delegate;

    // Video size in points (rounded down to even pixels), frames a second
    // and bit rate in bits a second.  A bit rate of 0 or less is taken at
    // publishing time as an error (state 5).
    void configure(Size videoSize, int frameRate, int bitRate, bool useInterfaceOrientation);
    std::shared_ptr<ImageView> previewView();
    void setPreviewFrame(const Rect& frame);
    void setOrientationLocked(bool locked) { orientationLocked_ = locked; }
    bool orientationLocked() const { return orientationLocked_; }
    void setManualFocusEnabled(bool enabled) { manualFocus_ = enabled; }
    bool manualFocusEnabled() const { return manualFocus_; }

    // rtmp:// addresses only; anything else ends in state 5.
    void startPublishing(const std::string& url);
    void stopPublishing();
    LivePublisherState state() const { return state_; }

    // 0 and 1: the two cameras (their test cards differ).
    void setCameraState(int camera);
    int cameraState() const { return camera_.load(); }
    void setMicGain(float gain);
    float micGain() const { return gain_.load(); }

    // Publishes these pictures over and over instead of a camera (encoded
    // once, then repeated).  Each is shown for one frame.  Pictures of the
    // video's size are encoded from their own pixels, without a copy.
    void setLoopFrames(std::vector<ImagePtr> frames);

    // The same for a loop of `frames` pictures made from one still: picture
    // k is the still with paint(k, rgba, width, height) drawn over it (a band
    // sweeping down, say).  Each picture is made once, when it is first
    // encoded, in one buffer the publisher reuses; paint runs on the
    // publisher's thread, so it touches only what it owns.
    using LoopPainter = std::function<void(int frame, std::uint8_t* rgba, int width, int height)>;
    void setLoop(ImagePtr still, int frames, LoopPainter paint);

    // Sends silence instead of the microphone's sound, for a source with no
    // sound of its own: one silent frame, encoded once and sent again with
    // each new time stamp.  The microphone's sound is encoded as it comes.
    void setSilent(bool silent) { silent_ = silent; }

    // A key picture every this many frames (a viewer's first picture waits
    // for one); 0: one a second.
    void setKeyInterval(int frames) { keyInterval_ = frames; }

    // Ends the stream by itself after this many frames (a clip); 0: never.
    void setFrameLimit(std::int64_t frames) { frameLimit_ = frames; }

    // Frames written since publishing started.
    std::int64_t framesSent() const { return framesSent_.load(); }
    int frameRate() const { return frameRate_; }

    // A camera's test card at a moment (RGBA, width x height).
    static std::vector<std::uint8_t> testCard(int camera, int width, int height, std::int64_t frameIndex);

private:
    struct Run;
    void report(LivePublisherState s);
    void publishLoop(std::shared_ptr<Run> run);

    RunLoop* loop_ = nullptr;
    Size videoSize_{375, 667};
    int frameRate_ = 24;
    int bitRate_ = 800000;
    bool useInterfaceOrientation_ = false;
    bool orientationLocked_ = false;
    bool manualFocus_ = false;
    LivePublisherState state_ = LivePublisherState::Idle;
    std::shared_ptr<ImageView> preview_;
    std::atomic<int> camera_{0};
    std::atomic<float> gain_{1.0f};
    std::atomic<std::int64_t> framesSent_{0};
    std::vector<ImagePtr> loopFrames_;
    ImagePtr loopStill_;
    int loopCount_ = 0;
    LoopPainter loopPaint_;
    std::int64_t frameLimit_ = 0;
    int keyInterval_ = 0;
    bool silent_ = false;

    std::shared_ptr<Run> run_;
    std::thread thread_;
    // Read on the main loop only: whether this publisher still exists.
    std::shared_ptr<bool> alive_;
};

}  // namespace kit
