#pragma once
// A player of the video player service: a live player plays an RTMP stream,
// a replay player a recording served over HTTP (the setting
// "live.replay_base" followed by "/" account id "/" video id).  Reading and
// decoding run on a thread of the player's own; the newest picture goes to
// the video view, and events and positions reach the delegate, on the main
// loop.  Every blocking call is interruptible: stop, unregister and the
// destructor return promptly even when the server is gone, and are safe to
// call twice.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kit {

class ImageView;
class RunLoop;
class VideoPlayer;

// The event codes the delegate receives.
struct VideoPlayerEvent {
    static constexpr int Ended = 1;
    static constexpr int SizeKnown = 2;
    static constexpr int FirstPicture = 3;
    static constexpr int BufferingStarted = 4;
    static constexpr int BufferingEnded = 5;
    static constexpr int SeekCompleted = 6;
    static constexpr int Error = 100;
};

class VideoPlayerDelegate {
public:
    virtual ~VideoPlayerDelegate() = default;
    // errorCode and description only for VideoPlayerEvent::Error.
    virtual void playerEvent(VideoPlayer& player, int event, int errorCode, const std::string& description) {
        (void)player, (void)event, (void)errorCode, (void)description;
    }
    // Whole seconds; duration 0 for a live stream.
    virtual void playerPosition(VideoPlayer& player, std::int64_t position, std::int64_t cached,
                                std::int64_t duration) {
        (void)player, (void)position, (void)cached, (void)duration;
    }
    // 1 main content, 2 advert.
    virtual void playerContentType(VideoPlayer& player, int type) { (void)player, (void)type; }
};

class VideoPlayer {
public:
    enum class Mode { Live, Replay };
    explicit VideoPlayer(Mode mode);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    std::weak_ptr<VideoPlayerDelegate> delegate;
    Mode mode() const { return mode_; }

    // Live: an rtmp:// address.  Replay: the account and video ids (plain
    // letters, digits, "-" and "_"); the address comes from the settings.
    // The completion (on the main loop) says whether the player took it.
    void registerLive(const std::string& url, std::function<void(bool)> completion);
    void registerReplay(const std::string& accountId, const std::string& videoId, std::function<void(bool)> completion);
    void unregister();
    const std::string& url() const { return url_; }

    void play(std::function<void()> completion);
    void pause();
    void stop(std::function<void()> completion);
    void seek(std::int64_t seconds, std::function<void()> completion);
    bool playing() const { return thread_.joinable() && !paused_; }
    // Whether the reading thread rests at a pause: what it played before is
    // all there is until play().
    bool readerResting() const;

    // The view that shows the newest picture.
    std::shared_ptr<ImageView> videoView();
    int videoWidth() const { return width_; }
    int videoHeight() const { return height_; }
    // Pictures shown so far.
    std::int64_t picturesShown() const { return pictures_; }

private:
    struct Shared;
    void later(std::function<void(VideoPlayer&)> fn);
    void event(int code, int error = 0, const std::string& description = {});
    void readLoop(std::shared_ptr<Shared> shared);
    void halt(bool silence = true);

    Mode mode_;
    RunLoop* loop_;
    std::string url_;
    std::shared_ptr<ImageView> view_;
    int width_ = 0, height_ = 0;
    std::int64_t pictures_ = 0;
    bool paused_ = false;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::shared_ptr<bool> alive_;
};

}  // namespace kit
