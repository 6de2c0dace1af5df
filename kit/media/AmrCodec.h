#pragma once
// AMR-NB speech through opencore-amrnb: 8 kHz 16-bit PCM to the "#!AMR\n"
// file form (one 20 ms frame of 160 samples after another) and back.  The
// reader takes outside bytes: a size limit, every frame's length checked
// against its type, and a file with a damaged frame is refused whole.  The
// codec is loaded on first use (kit/media/AmrLibrary.h); without it encoding
// gives the magic alone (a file of no frames) and decoding nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/media/PcmAudio.h"

namespace kit {

class AmrCodec {
public:
    // Bit rates of the codec's eight speech modes, 4.75 to 12.2 kbit/s.
    enum class Mode { MR475, MR515, MR59, MR67, MR74, MR795, MR102, MR122 };

    static constexpr std::string_view magic = "#!AMR\n";
    static constexpr int samplesPerFrame = 160;
    // 12.2 kbit/s is 1.5 KB a second: this is over an hour of speech.
    static constexpr std::size_t maxBytes = 8 * 1024 * 1024;

    // The samples are read at 8 kHz; a last partial frame is padded with silence.
    static std::string encode(const std::vector<std::int16_t>& samples, Mode mode = Mode::MR122);
    static std::string encode(const PcmAudio& audio, Mode mode = Mode::MR122) { return encode(audio.samples, mode); }

    // The frames of an AMR file (each with its header byte); nullopt when the
    // bytes are not a well-formed file.
    static std::optional<std::vector<std::string_view>> frames(std::string_view bytes);
    static std::optional<PcmAudio> decode(std::string_view bytes);
    static std::optional<PcmAudio> decode(const std::uint8_t* data, std::size_t size) {
        return decode(std::string_view(reinterpret_cast<const char*>(data), size));
    }

    // The form voice clips travel in inside requests: AMR, base64-encoded.
    static std::string base64FromPcm(const PcmAudio& audio);
    static std::optional<PcmAudio> pcmFromBase64(std::string_view text);
};

}  // namespace kit
