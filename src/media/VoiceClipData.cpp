#include "src/media/VoiceClipData.h"

#include <algorithm>
#include <future>
#include <vector>

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/media/AmrCodec.h"
#include "kit/media/AudioFile.h"

namespace client {

namespace {
// Ten seconds a stretch, at most four at once.
constexpr std::size_t kFramesPerPart = 500;
constexpr std::size_t kMostParts = 4;
}  // namespace

std::optional<std::string> VoiceClipData::base64FromFile(const std::string& path) {
    auto bytes = kit::file::read(path);
    if (!bytes) return std::nullopt;
    return base64FromBytes(*bytes);
}

std::optional<std::string> VoiceClipData::base64FromBytes(std::string_view bytes) {
    if (bytes.size() > kit::AudioFile::maxBytes) return std::nullopt;
    const auto format = kit::AudioFile::formatOf(bytes);
    if (format != kit::AudioFile::Format::Caf && format != kit::AudioFile::Format::Wav) return std::nullopt;
    auto audio = kit::AudioFile::decode(bytes);
    if (!audio || audio->sampleRate != kit::PcmAudio::kVoiceRate) return std::nullopt;
    return base64FromPcm(*audio);
}

std::string VoiceClipData::base64FromPcm(const kit::PcmAudio& audio) {
    constexpr std::size_t frame = kit::AmrCodec::samplesPerFrame;
    const std::size_t frames = audio.samples.size() / frame;
    // A long clip is encoded in a few stretches at once, each by an encoder
    // of its own (a stretch starts as a clip would), and the frames joined:
    // a minute is then sent without a noticeable wait.
    const std::size_t parts = std::clamp<std::size_t>(frames / kFramesPerPart, 1, kMostParts);
    std::vector<std::future<std::string>> encoded;
    for (std::size_t p = 0; p < parts; ++p) {
        const std::size_t from = frames * p / parts * frame, to = frames * (p + 1) / parts * frame;
        encoded.push_back(std::async(parts == 1 ? std::launch::deferred : std::launch::async, [&audio, from, to] {
            return kit::AmrCodec::encode(std::vector<std::int16_t>(
                audio.samples.begin() + static_cast<std::ptrdiff_t>(from),
                audio.samples.begin() + static_cast<std::ptrdiff_t>(to)));
        }));
    }
    std::string amr(kit::AmrCodec::magic);
    for (auto& part : encoded) amr += part.get().substr(kit::AmrCodec::magic.size());
    return kit::digest::base64Encode(amr);
}

}  // namespace client
