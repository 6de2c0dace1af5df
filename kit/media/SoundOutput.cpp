/*
 * Passes samples to the current sink through a SoundLine that the output shares with its writers.
 */
#include "kit/media/SoundOutput.h"

#include <utility>

#include "kit/foundation/Environment.h"

namespace kit {

SoundOutput& SoundOutput::shared() { return Environment::current().get<SoundOutput>(); }

SoundOutput::~SoundOutput() { setSink(nullptr); }

void SoundOutput::setSink(std::shared_ptr<SoundSink> sink) {
    std::lock_guard<std::mutex> lock(line_->mu_);
    line_->sink_ = std::move(sink);
}

void SoundLine::write(const std::int16_t* samples, std::size_t frames) {
    if (!samples || frames == 0) return;
    // The sink is copied under the lock and called outside it, so a slow write does not hold up
    // setSink(), and a sink replaced meanwhile stays alive.
    std::shared_ptr<SoundSink> sink;
    {
        std::lock_guard<std::mutex> lock(mu_);
        sink = sink_;
    }
    if (sink) sink->write(samples, frames);
    // Counted even when no sink is set.
    frames_ += std::int64_t(frames);
}

void SoundLine::clear() {
    std::shared_ptr<SoundSink> sink;
    {
        std::lock_guard<std::mutex> lock(mu_);
        sink = sink_;
    }
    if (sink) sink->clear();
}

}  // namespace kit
