/*
 * Fetches a whole clip over HTTP, decodes it only for its length, then plays it as time on the
 * clock. rate_ holds the wish to play and playing_ the fact: play() sets the wish even during a
 * load, and loaded() starts the clip only if it still stands. Once the status is Failed, play()
 * does not load again.
 */
#include "kit/media/AudioStreamPlayer.h"

#include <algorithm>

#include "kit/foundation/Clock.h"
#include "kit/media/AudioFile.h"
#include "kit/net/HttpClient.h"

namespace kit {

std::shared_ptr<AudioStreamPlayer> AudioStreamPlayer::make(std::string url) {
    return std::shared_ptr<AudioStreamPlayer>(new AudioStreamPlayer(std::move(url)));
}

void AudioStreamPlayer::play() {
    rate_ = 1;
    if (status_ == Status::ReadyToPlay) {
        startPlaying();
    } else if (status_ == Status::Unknown && !loading_) {
        load();
    }
}

void AudioStreamPlayer::pause() {
    rate_ = 0;
    // Read from the clock only while running; otherwise position_ already holds the right place. A
    // pause during a load just clears the wish, and the load goes on.
    if (playing_) position_ = std::clamp(Clock::now() - startedAt_, 0.0, duration_);
    playing_ = false;
    end_.invalidate();
}

void AudioStreamPlayer::setRate(float rate) {
    if (rate > 0) {
        play();
    } else {
        pause();
    }
}

void AudioStreamPlayer::cancelLoading() {
    if (!loading_) return;
    loading_ = false;
    ++generation_;
}

void AudioStreamPlayer::load() {
    loading_ = true;
    // Ties the reply to this load. The first load is 1, cancelling it moves the count to 2 and the
    // next load is 3, so a late reply carrying 1 is dropped.
    const unsigned generation = ++generation_;
    HttpRequest request;
    request.method = HttpRequest::Method::Get;
    request.url = url_;
    std::weak_ptr<AudioStreamPlayer> weak = weak_from_this();
    HttpClient::send(std::move(request), [weak, generation](const HttpResponse* response, const HttpError& error) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        self->loading_ = false;
        std::optional<double> duration;
        if (!error && response && response->body.size() <= AudioFile::maxBytes) {
            if (auto audio = AudioFile::decode(response->body)) duration = audio->duration();
        }
        self->loaded(duration);
    });
}

void AudioStreamPlayer::loaded(std::optional<double> duration) {
    if (!duration) {
        setStatus(Status::Failed);
        return;
    }
    duration_ = *duration;
    position_ = 0;
    auto keep = shared_from_this();
    setStatus(Status::ReadyToPlay);
    // The status callback may have called pause(), so the wish is read after it. If it called
    // play(), the clip is already running and startPlaying() returns at once.
    if (rate_ > 0 && status_ == Status::ReadyToPlay) startPlaying();
}

void AudioStreamPlayer::startPlaying() {
    if (playing_) return;
    if (position_ >= duration_) position_ = 0;
    playing_ = true;
    startedAt_ = Clock::now() - position_;
    std::weak_ptr<AudioStreamPlayer> weak = weak_from_this();
    end_ = Timer::scheduled(duration_ - position_, false, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->playing_ = false;
        // Left at the end, so the next start rewinds to 0.
        self->position_ = self->duration_;
        if (self->onPlayedToEnd) {
            auto told = self->onPlayedToEnd;
            told();
        }
    });
    if (onPlaying) {
        // Called through a copy, because the callback may replace or clear the member while it
        // runs.
        auto told = onPlaying;
        told();
    }
}

void AudioStreamPlayer::setStatus(Status s) {
    if (status_ == s) return;
    status_ = s;
    if (onStatusChange) {
        auto told = onStatusChange;
        told(s);
    }
}

}  // namespace kit
