#include "src/media/VoiceClipData.h"

#include <vector>

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/media/AmrCodec.h"
#include "kit/media/AudioFile.h"

namespace client {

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
    // One frame per whole 20 ms: a tail shorter than a frame is left out.
    // One encoder over the whole clip, so its state runs on with no seam.
    constexpr std::size_t frame = kit::AmrCodec::samplesPerFrame;
    const auto whole = static_cast<std::ptrdiff_t>(audio.samples.size() / frame * frame);
    return kit::digest::base64Encode(
        kit::AmrCodec::encode(std::vector<std::int16_t>(audio.samples.begin(), audio.samples.begin() + whole)));
}

}  // namespace client
