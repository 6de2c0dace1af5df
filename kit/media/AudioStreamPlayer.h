#pragma once
// Plays a sound from the network: fetches the address over kit's HTTP client
// when asked to play, then reports its status (ready to play, or failed),
// that it plays, and its end when the clock passes the clip's length.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Timer.h"

namespace kit {

class AudioStreamPlayer : public std::enable_shared_from_this<AudioStreamPlayer> {
public:
    enum class Status { Unknown, ReadyToPlay, Failed };

    static std::shared_ptr<AudioStreamPlayer> make(std::string url);

    const std::string& url() const { return url_; }
    Status status() const { return status_; }
    // Told on the loop's thread whenever status changes.
    std::function<void(Status)> onStatusChange;
    // Told when sound starts coming out (once ready and asked to play).
    std::function<void()> onPlaying;
    // Told when the clip has played to its end.
    std::function<void()> onPlayedToEnd;

    // Starts loading when not loaded yet; plays once ready.
    void play();
    void pause();
    float rate() const { return rate_; }
    void setRate(float rate);
    bool isPlaying() const { return playing_; }
    double duration() const { return duration_; }
    // Drops a load in flight; its reply is then ignored.
    void cancelLoading();
    void cancelPendingSeeks() {}

private:
    explicit AudioStreamPlayer(std::string url) : url_(std::move(url)) {}
    void load();
    void loaded(std::optional<double> duration);
    void startPlaying();
    void setStatus(Status s);

    std::string url_;
    Status status_ = Status::Unknown;
    float rate_ = 0;
    bool loading_ = false;
    bool playing_ = false;
    double duration_ = 0;
    double position_ = 0;
    double startedAt_ = 0;
    unsigned generation_ = 0;
    Timer end_;
};

}  // namespace kit
