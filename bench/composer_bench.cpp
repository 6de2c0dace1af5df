// The post composer's work per keystroke and per clip: a 500-unit body with
// 10 car mentions recoloured and set on the body view (target: under 1 ms),
// and a 60-second recording turned into the base64 AMR text a post carries
// (target: under 50 ms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "kit/foundation/Environment.h"
#include "kit/foundation/Text.h"
#include "kit/media/AudioFile.h"
#include "kit/ui/TextView.h"
#include "src/media/VoiceClipData.h"
#include "src/posts/CarMentions.h"

namespace {

kit::EnvironmentOptions quietComposerWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

void BM_RecolourBodyWithTenMentions(benchmark::State& state) {
    kit::Environment env(quietComposerWorld());
    client::CarMentions mentions;
    std::string body;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "巡峰 " + std::to_string(2016 + i) + "款";
        const std::string mention = client::CarMentions::mentionText(name);
        mentions.add(mention, 2, 30000 + i);
        body += mention + " 这台车开了三年，油耗和空间都满意，";
    }
    while (kit::text::utf16Length(body) < 500) body += "好";
    body = kit::text::utf16Prefix(body, 500);
    kit::TextView view({0, 0, 355, 85});
    for (auto _ : state) {
        const kit::TextRange selection = view.selectedRange();
        view.setAttributedText(mentions.colour(body));
        view.setSelectedRange(selection);
        benchmark::DoNotOptimize(view.attributedText());
    }
}
BENCHMARK(BM_RecolourBodyWithTenMentions)->Unit(benchmark::kMicrosecond);

void BM_SixtySecondClipToBase64Amr(benchmark::State& state) {
    kit::Environment env(quietComposerWorld());
    kit::PcmAudio audio;
    audio.samples.resize(60 * 8000);
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        audio.samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 220 * double(i) / 8000));
    }
    const std::string caf = kit::AudioFile::encodeCaf(audio);
    for (auto _ : state) {
        auto clip = client::VoiceClipData::base64FromBytes(caf);
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK(BM_SixtySecondClipToBase64Amr)->Unit(benchmark::kMillisecond);

}  // namespace

