// Media codecs on one core.
//
// AMR-NB: 60 s of speech-like 8 kHz PCM encoded to the "#!AMR\n" file form
// and decoded back, through kit::AmrCodec.  The "x_realtime" counter is
// seconds of speech handled per second of CPU (goal: above 50).  Beside
// each, the baseline: opencore's encoder and decoder called directly on the
// same frames, with no file form around them; "ratio" in the summary is
// baseline time / kit time (1 means the wrapper costs nothing).  The base64
// form that requests carry is measured on top of encoding.
//
// QR: reading the code out of a 750 x 1334 camera frame (the phone's screen
// at 2x) through kit::QrReader (zbar), the whole frame and only the scanner's
// region of interest (goal: under 20 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "bench/SummaryReporter.h"
#include "kit/media/AmrCodec.h"
#include "kit/media/AmrLibrary.h"
#include "kit/media/QrReader.h"
#include "kit/testing/QrPicture.h"

namespace {

constexpr double kSeconds = 60;

// A voiced sound with a wandering pitch, harmonics, syllables and pauses.
kit::PcmAudio speech() {
    kit::PcmAudio audio;
    const auto count = static_cast<std::size_t>(kSeconds * kit::PcmAudio::kVoiceRate);
    audio.samples.resize(count);
    double phase = 0;
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / kit::PcmAudio::kVoiceRate;
        phase += (120 + 50 * std::sin(2 * std::numbers::pi * 0.3 * t)) / kit::PcmAudio::kVoiceRate;
        const double syllable = std::max(0.0, std::sin(2 * std::numbers::pi * 3.5 * t));
        const bool pause = std::fmod(t, 4.0) > 3.4;
        double v = 0;
        for (int h = 1; h <= 8; ++h) v += std::sin(2 * std::numbers::pi * h * phase) / h;
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (double(noise >> 16) / 65536.0 - 0.5) * 0.05;
        audio.samples[i] = static_cast<std::int16_t>(std::lround(9000 * ((pause ? 0 : syllable * v / 2.5) + hiss)));
    }
    return audio;
}

// The input every benchmark reads, made once in main.
kit::PcmAudio gSpeech;

const kit::PcmAudio& speechClip() { return gSpeech; }

void realTime(benchmark::State& state) {
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AmrEncode60s(benchmark::State& state) {
    const auto& clip = speechClip();
    for (auto _ : state) benchmark::DoNotOptimize(kit::AmrCodec::encode(clip));
    realTime(state);
}

void BM_AmrEncode60sBaseline(benchmark::State& state) {
    const auto& s = speechClip().samples;
    unsigned char out[64];
    for (auto _ : state) {
        void* enc = Encoder_Interface_init(0);
        std::size_t total = 0;
        for (std::size_t at = 0; at + 160 <= s.size(); at += 160) {
            total += static_cast<std::size_t>(Encoder_Interface_Encode(enc, MR122, s.data() + at, out, 0));
        }
        Encoder_Interface_exit(enc);
        benchmark::DoNotOptimize(total);
    }
    realTime(state);
}

void BM_AmrDecode60s(benchmark::State& state) {
    const std::string amr = kit::AmrCodec::encode(speechClip());
    for (auto _ : state) benchmark::DoNotOptimize(kit::AmrCodec::decode(amr));
    realTime(state);
}

void BM_AmrDecode60sBaseline(benchmark::State& state) {
    const std::string amr = kit::AmrCodec::encode(speechClip());
    std::vector<short> out(speechClip().samples.size());
    for (auto _ : state) {
        void* dec = Decoder_Interface_init();
        std::size_t f = 0;
        for (std::size_t at = 6; at + 32 <= amr.size(); at += 32, ++f) {
            Decoder_Interface_Decode(dec, reinterpret_cast<const unsigned char*>(amr.data() + at), out.data() + f * 160,
                                     0);
        }
        Decoder_Interface_exit(dec);
        benchmark::DoNotOptimize(out.data());
    }
    realTime(state);
}

void BM_AmrBase64FromPcm60s(benchmark::State& state) {
    const auto& clip = speechClip();
    for (auto _ : state) benchmark::DoNotOptimize(kit::AmrCodec::base64FromPcm(clip));
    realTime(state);
}

void BM_AmrPcmFromBase64_60s(benchmark::State& state) {
    const std::string text = kit::AmrCodec::base64FromPcm(speechClip());
    for (auto _ : state) benchmark::DoNotOptimize(kit::AmrCodec::pcmFromBase64(text));
    realTime(state);
}

// A frame as the camera sees the editor's page: the code in the upper middle.
kit::ImagePtr qrFrame() {
    static const kit::ImagePtr frame = kit::testing::qrPicture("vantrel-edit:7Hq2Lm9x", 6, 750, 1334, 200, 330);
    return frame;
}

void BM_QrReadFrame(benchmark::State& state) {
    const auto frame = qrFrame();
    for (auto _ : state) {
        auto found = kit::QrReader::read(*frame, {kit::QrReader::kQR});
        if (found.empty()) state.SkipWithError("no code read");
        benchmark::DoNotOptimize(found);
    }
}

// The scanner's window: 200 x 200 points at (87.5, 130) of a 375 x 603 view.
void BM_QrReadWindow(benchmark::State& state) {
    const auto frame = qrFrame();
    const kit::Rect window{87.5 / 375, 130.0 / 603, 200.0 / 375, 200.0 / 603};
    for (auto _ : state) {
        auto found = kit::QrReader::read(*frame, {kit::QrReader::kQR}, window);
        benchmark::DoNotOptimize(found);
    }
}

// A run's CPU time in seconds (its unit is milliseconds).
std::optional<double> seconds(const benchsupport::SummaryReporter& reporter, const std::string& name) {
    auto ms = reporter.time(name);
    if (!ms) return std::nullopt;
    return *ms / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
    gSpeech = speech();
    // The wrapper must give what opencore gives before its speed means anything.
    const std::string amr = kit::AmrCodec::encode(gSpeech);
    auto back = kit::AmrCodec::decode(amr);
    if (!back || back->samples.size() != gSpeech.samples.size()) {
        std::fprintf(stderr, "60 s of speech does not come back as 60 s\n");
        return 1;
    }
    std::printf("60 s of speech: %zu bytes of PCM, %zu bytes of AMR-NB at 12.2 kbit/s\n", gSpeech.samples.size() * 2,
                amr.size());

    struct Pair {
        const char* what;
        void (*kit)(benchmark::State&);
        void (*baseline)(benchmark::State&);
    };
    const Pair pairs[] = {
        {"encode", BM_AmrEncode60s, BM_AmrEncode60sBaseline},
        {"decode", BM_AmrDecode60s, BM_AmrDecode60sBaseline},
    };
    for (const Pair& p : pairs) {
        benchmark::RegisterBenchmark((std::string(p.what) + "/kit").c_str(), p.kit)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(p.what) + "/baseline").c_str(), p.baseline)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("base64FromPcm/kit", BM_AmrBase64FromPcm60s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pcmFromBase64/kit", BM_AmrPcmFromBase64_60s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("qrFrame/kit", BM_QrReadFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("qrWindow/kit", BM_QrReadWindow)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchsupport::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-14s %10s %12s %14s %16s\n", "60 s of speech", "kit ms", "baseline ms", "x real time",
                "baseline/kit");
    for (const char* what : {"encode", "decode", "base64FromPcm", "pcmFromBase64"}) {
        auto mine = seconds(reporter, std::string(what) + "/kit");
        if (!mine || *mine <= 0) continue;
        auto base = seconds(reporter, std::string(what) + "/baseline");
        std::printf("%-14s %10.1f %12s %14.1f %16s\n", what, *mine * 1e3,
                    base ? std::to_string(*base * 1e3).substr(0, 7).c_str() : "-", kSeconds / *mine,
                    base ? std::to_string(*base / *mine).substr(0, 5).c_str() : "-");
    }
    std::printf("\n%-14s %10s\n", "750x1334 QR", "kit ms");
    for (const char* what : {"qrFrame", "qrWindow"}) {
        if (auto mine = seconds(reporter, std::string(what) + "/kit")) std::printf("%-14s %10.2f\n", what, *mine * 1e3);
    }
    return 0;
}
