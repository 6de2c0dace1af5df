#pragma once
// Speech-like sound for the codec and recorder tests: a voiced sound whose
// pitch wanders, with harmonics and a syllable-rate loudness swing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "kit/media/PcmAudio.h"

namespace mediatest {

inline kit::PcmAudio speechLike(double seconds, double loudness = 0.3) {
    kit::PcmAudio audio;
    const auto count = static_cast<std::size_t>(seconds * kit::PcmAudio::kVoiceRate);
    audio.samples.resize(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kit::PcmAudio::kVoiceRate;
        phase += (140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t)) / kit::PcmAudio::kVoiceRate;
        const double syllable = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 4 * t);
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(2 * std::numbers::pi * h * phase) / h;
        audio.samples[i] = static_cast<std::int16_t>(std::lround(32767 * loudness * syllable * v / 2.5));
    }
    return audio;
}

// How alike two sounds' loudness over time is: the correlation of their
// loudness per 20 ms (1 identical shape, 0 unrelated).  A speech codec keeps
// the envelope even where the waveform itself differs.
inline double envelopeCorrelation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    auto envelope = [](const std::vector<std::int16_t>& s) {
        std::vector<double> e;
        for (std::size_t at = 0; at + 160 <= s.size(); at += 160) {
            double sum = 0;
            for (std::size_t i = at; i < at + 160; ++i) sum += double(s[i]) * s[i];
            e.push_back(std::sqrt(sum / 160));
        }
        return e;
    };
    const auto ea = envelope(a), eb = envelope(b);
    const std::size_t n = std::min(ea.size(), eb.size());
    if (n < 2) return 0;
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) ma += ea[i], mb += eb[i];
    ma /= n, mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (ea[i] - ma) * (eb[i] - mb);
        saa += (ea[i] - ma) * (ea[i] - ma);
        sbb += (eb[i] - mb) * (eb[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

}  // namespace mediatest
