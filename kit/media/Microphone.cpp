/*
 * Makes samples from the one source last set by a hear call, and take draws from it. The tone's
 * phase and the clip's position outlast each take, so successive takes join without a gap; setting
 * a tone or a clip starts it from its beginning.
 */
#include "kit/media/Microphone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/foundation/Environment.h"
#include "kit/media/AudioFile.h"

namespace kit {

Microphone& Microphone::shared() { return Environment::current().get<Microphone>(); }

void Microphone::hearTone(double frequency, double amplitude) {
    source_ = Source::Tone;
    frequency_ = frequency;
    amplitude_ = std::clamp(amplitude, 0.0, 1.0);
    phase_ = 0;
}

void Microphone::hearSamples(std::vector<std::int16_t> samples, bool loop) {
    source_ = Source::Samples;
    samples_ = std::move(samples);
    position_ = 0;
    loop_ = loop;
}

bool Microphone::hearWavFile(const std::string& path, bool loop) {
    auto audio = AudioFile::read(path);
    // A file at another rate is refused, and the earlier source stays in place.
    if (!audio || audio->sampleRate != PcmAudio::kVoiceRate) return false;
    hearSamples(std::move(audio->samples), loop);
    return true;
}

void Microphone::hearSilence() {
    source_ = Source::Silence;
    samples_.clear();
}

std::vector<std::int16_t> Microphone::take(std::size_t count) {
    // Starting from zeros gives silence, and the rest after a clip's end, with no further writing.
    std::vector<std::int16_t> out(count, 0);
    taken_ += count;
    switch (source_) {
    case Source::Silence: break;
    case Source::Tone: {
        // Cycles per sample: 440 Hz at 8000 samples a second gives 0.055.
        const double step = frequency_ / PcmAudio::kVoiceRate;
        for (auto& s : out) {
            s = static_cast<std::int16_t>(std::lround(32767 * amplitude_ * std::sin(2 * std::numbers::pi * phase_)));
            phase_ = std::fmod(phase_ + step, 1.0);
        }
        break;
    }
    case Source::Samples:
        for (auto& s : out) {
            if (position_ >= samples_.size()) {
                // Leaves only the for loop. The empty check matters when looping, since there is
                // no sample 0 to go back to.
                if (!loop_ || samples_.empty()) break;
                position_ = 0;
            }
            s = samples_[position_++];
        }
        break;
    }
    return out;
}

}  // namespace kit
