/*
 * Plays a clip purely as timekeeping: the bytes are decoded to learn the length, and the samples
 * are then dropped. While playing, the position is the clock minus a start time, and a one-shot
 * timer for the remaining seconds ends the clip. play() also registers with the shared audio
 * session so that an interruption can pause the player; stop() and the natural end unregister it,
 * while pause() leaves it registered.
 */
#include "kit/media/AudioPlayer.h"

#include <algorithm>

#include "kit/foundation/Clock.h"
#include "kit/media/AudioFile.h"
#include "kit/media/AudioSession.h"

namespace kit {

std::shared_ptr<AudioPlayer> AudioPlayer::make(const std::string& path) {
    auto audio = AudioFile::read(path);
    if (!audio) return nullptr;
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(audio->duration()));
}

std::shared_ptr<AudioPlayer> AudioPlayer::makeWithData(std::string_view bytes) {
    auto audio = AudioFile::decode(bytes);
    if (!audio) return nullptr;
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(audio->duration()));
}

AudioPlayer::~AudioPlayer() {
    if (interruption_) AudioSession::shared().removeInterruptionHandler(interruption_);
}

bool AudioPlayer::play() {
    if (playing_) return true;
    if (position_ >= duration_) position_ = 0;
    playing_ = true;
    // Back-dating the start makes currentTime() a plain subtraction: resuming at 3 s of a 10 s
    // clip puts the start 3 s ago and sets the timer to 7 s.
    startedAt_ = Clock::now() - position_;
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    end_ = Timer::scheduled(duration_ - position_, false, [weak] {
        if (auto self = weak.lock()) self->finish();
    });
    listen(true);
    return true;
}

void AudioPlayer::pause() {
    if (!playing_) return;
    position_ = currentTime();
    playing_ = false;
    end_.invalidate();
}

void AudioPlayer::stop() {
    pause();
    listen(false);
}

double AudioPlayer::currentTime() const {
    if (!playing_) return position_;
    return std::clamp(Clock::now() - startedAt_, 0.0, duration_);
}

// All state is reset before the delegate is told, so the delegate may call play() from the
// callback and start again from 0.
void AudioPlayer::finish() {
    playing_ = false;
    position_ = 0;
    end_.invalidate();
    listen(false);
    auto keep = shared_from_this();
    if (auto d = delegate.lock()) d->audioPlayerDidFinishPlaying(*this, true);
}

void AudioPlayer::listen(bool on) {
    auto& session = AudioSession::shared();
    if (on && !interruption_) {
        // The session stores the handler, so a strong pointer here would keep the player alive for
        // as long as it is registered.
        std::weak_ptr<AudioPlayer> weak = weak_from_this();
        interruption_ = session.addInterruptionHandler([weak](bool began) {
            auto self = weak.lock();
            if (!self) return;
            auto d = self->delegate.lock();
            if (began) {
                self->pause();
                if (d) d->audioPlayerBeginInterruption(*self);
            } else if (d) {
                d->audioPlayerEndInterruption(*self);
            }
        });
    } else if (!on && interruption_) {
        session.removeInterruptionHandler(interruption_);
        interruption_ = 0;
    }
}

}  // namespace kit
