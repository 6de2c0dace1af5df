#pragma once
// Sound files of linear PCM: the Core Audio Format container the recorder
// writes (8 kHz, mono, 16-bit little-endian integers) and RIFF WAVE.  Both
// readers take outside bytes: they check every chunk size against what is
// there and refuse files over the size limit, so a bad file is nothing, not a
// crash.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/media/PcmAudio.h"

namespace kit {

class AudioFile {
public:
    // Larger files are refused unread (a voice clip of a minute is ~1 MB).
    static constexpr std::size_t maxBytes = 32 * 1024 * 1024;

    enum class Format { Unknown, Caf, Wav, Amr };
    static Format formatOf(std::string_view bytes);

    static std::string encodeCaf(const PcmAudio& audio);
    static std::string encodeWav(const PcmAudio& audio);
    // 16-bit mono linear PCM only; nullopt for anything else or a broken file.
    static std::optional<PcmAudio> decodeCaf(std::string_view bytes);
    static std::optional<PcmAudio> decodeWav(std::string_view bytes);
    // CAF, WAV or AMR-NB, told apart by their first bytes.
    static std::optional<PcmAudio> decode(std::string_view bytes);
    static std::optional<PcmAudio> decode(const std::uint8_t* data, std::size_t size) {
        return decode(std::string_view(reinterpret_cast<const char*>(data), size));
    }

    // Whole files; nullopt when missing, too large or not a sound file.
    static std::optional<PcmAudio> read(const std::string& path);
    static bool writeCaf(const std::string& path, const PcmAudio& audio);
    static bool writeWav(const std::string& path, const PcmAudio& audio);
};

}  // namespace kit
