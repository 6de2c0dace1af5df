// Voice clips as they arrive from the network or a file: read as AMR-NB (the
// frame walk and opencore's decoder), and as any sound file a player opens
// (CAF, WAV or AMR, told apart by their bytes).

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzEnvironment.h"
#include "kit/media/AmrCodec.h"
#include "kit/media/AudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    const auto bytes = fuzzsupport::bytesOf(data, size);

    auto frames = kit::AmrCodec::frames(bytes);
    auto amr = kit::AmrCodec::decode(data, size);
    fuzzsupport::check(frames.has_value() == amr.has_value(), "decodes exactly the files whose frames read");
    if (amr) {
        fuzzsupport::check(amr->samples.size() == frames->size() * kit::AmrCodec::samplesPerFrame,
                           "one frame of samples per frame");
        fuzzsupport::check(amr->sampleRate == kit::PcmAudio::kVoiceRate, "AMR-NB is 8 kHz");
    }

    auto any = kit::AudioFile::decode(data, size);
    if (any) {
        const auto format = kit::AudioFile::formatOf(bytes);
        fuzzsupport::check(format != kit::AudioFile::Format::Unknown, "only a known format decodes");
        if (format == kit::AudioFile::Format::Amr) {
            fuzzsupport::check(amr && any->samples == amr->samples, "AMR reads the same either way");
        } else {
            fuzzsupport::check(any->samples.size() * 2 <= size, "no more PCM samples than the bytes hold");
        }
        fuzzsupport::check(any->sampleRate > 0, "a rate to play at");
    }
    return 0;
}
