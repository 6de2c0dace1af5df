#pragma once
// Plays a sound file (CAF, WAV or AMR-NB).  There is no speaker: playing is
// a position on the clock, and the player finishes when the clock passes the
// clip's end.  An interruption of the audio session pauses it.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Timer.h"

namespace kit {

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer&, bool /*ok*/) {}
    virtual void audioPlayerBeginInterruption(AudioPlayer&) {}
    virtual void audioPlayerEndInterruption(AudioPlayer&) {}
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    // nullptr when the file is missing, too large or not a sound file this
    // player knows.
    static std::shared_ptr<AudioPlayer> make(const std::string& path);
    // From bytes in memory.
    static std::shared_ptr<AudioPlayer> makeWithData(std::string_view bytes);
    ~AudioPlayer();

    bool prepareToPlay() { return true; }
    bool play();
    void pause();
    void stop();
    bool isPlaying() const { return playing_; }
    double duration() const { return duration_; }
    double currentTime() const;

    std::weak_ptr<AudioPlayerDelegate> delegate;

private:
    explicit AudioPlayer(double duration) : duration_(duration) {}
    void finish();
    void listen(bool on);

    double duration_;
    double position_ = 0;   // where a pause left it
    double startedAt_ = 0;  // clock time of position 0 while playing
    bool playing_ = false;
    Timer end_;
    std::uint64_t interruption_ = 0;
};

}  // namespace kit
