#pragma once
// A voice clip in memory: 16-bit linear PCM, one channel.

#include <cstdint>
#include <vector>

namespace kit {

struct PcmAudio {
    static constexpr int kVoiceRate = 8000;

    int sampleRate = kVoiceRate;
    std::vector<std::int16_t> samples;

    double duration() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

}  // namespace kit
