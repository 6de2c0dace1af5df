#pragma once
// The stand-in microphone.  There is no sound card: what it "hears" is set
// by tests and the demo (a tone, the samples of a WAV file, or silence), and
// a recorder takes from it as many samples as the clock says have passed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/media/PcmAudio.h"

namespace kit {

class Environment;

class Microphone {
public:
    static Microphone& shared();

    // A sine tone; amplitude from 0 to 1 of full scale.
    void hearTone(double frequency, double amplitude);
    // These samples (at the voice rate), then silence, or over and over.
    void hearSamples(std::vector<std::int16_t> samples, bool loop = false);
    // A 16-bit mono WAV file at the voice rate; false when it cannot be read.
    bool hearWavFile(const std::string& path, bool loop = false);
    void hearSilence();

    // The next `count` samples of what it hears, at the voice rate.
    std::vector<std::int16_t> take(std::size_t count);
    std::size_t samplesTaken() const { return taken_; }

private:
    friend class ::kit::Environment;
    Microphone() = default;

    enum class Source { Silence, Tone, Samples };
    Source source_ = Source::Silence;
    double frequency_ = 0;
    double amplitude_ = 0;
    double phase_ = 0;  // of the tone, in cycles, so it continues across takes
    std::vector<std::int16_t> samples_;
    std::size_t position_ = 0;
    bool loop_ = false;
    std::size_t taken_ = 0;
};

}  // namespace kit
