#include "kit/media/AmrCodec.h"

#include <algorithm>
#include <array>
#include <memory>

#include "kit/foundation/Digest.h"
#include "kit/media/AmrLibrary.h"

namespace kit {
namespace {

// Bytes of a stored frame, header byte included, by frame type; 0 marks the
// types a voice file never holds (other codecs' comfort noise, reserved).
constexpr std::array<std::size_t, 16> kFrameBytes = {13, 14, 16, 18, 20, 21, 27, 32, 6, 0, 0, 0, 0, 0, 0, 1};
// The largest frame, so the decoder never reads past a copy of this size.
constexpr std::size_t kMaxFrame = 32;

// No state when the codec cannot be loaded: nothing is coded then.
struct EncoderState {
    void* state = amrlib::library() ? Encoder_Interface_init(0) : nullptr;
    ~EncoderState() {
        if (state) Encoder_Interface_exit(state);
    }
};

struct DecoderState {
    void* state = amrlib::library() ? Decoder_Interface_init() : nullptr;
    ~DecoderState() {
        if (state) Decoder_Interface_exit(state);
    }
};

}  // namespace

std::string AmrCodec::encode(const std::vector<std::int16_t>& samples, Mode mode) {
    std::string out(magic);
    EncoderState enc;
    if (!enc.state) return out;
    const std::size_t frameCount = (samples.size() + samplesPerFrame - 1) / samplesPerFrame;
    out.reserve(out.size() + frameCount * kMaxFrame);
    std::array<short, samplesPerFrame> frame{};
    std::array<unsigned char, 64> coded{};
    for (std::size_t f = 0; f < frameCount; ++f) {
        const std::size_t at = f * samplesPerFrame;
        const std::size_t n = std::min<std::size_t>(samplesPerFrame, samples.size() - at);
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, frame.begin());
        std::fill(frame.begin() + static_cast<std::ptrdiff_t>(n), frame.end(), short(0));
        const int bytes = Encoder_Interface_Encode(enc.state, static_cast<enum ::Mode>(mode), frame.data(),
                                                   coded.data(), 0);
        if (bytes > 0) out.append(reinterpret_cast<const char*>(coded.data()), static_cast<std::size_t>(bytes));
    }
    return out;
}

std::optional<std::vector<std::string_view>> AmrCodec::frames(std::string_view bytes) {
    if (bytes.size() > maxBytes || bytes.substr(0, magic.size()) != magic) return std::nullopt;
    std::vector<std::string_view> out;
    std::size_t at = magic.size();
    while (at < bytes.size()) {
        const auto header = static_cast<unsigned char>(bytes[at]);
        // Bit 7 is always zero in a stored frame; bits 6..3 give the type.
        if (header & 0x80) return std::nullopt;
        const std::size_t size = kFrameBytes[(header >> 3) & 0x0F];
        if (size == 0 || size > bytes.size() - at) return std::nullopt;
        out.push_back(bytes.substr(at, size));
        at += size;
    }
    return out;
}

std::optional<PcmAudio> AmrCodec::decode(std::string_view bytes) {
    auto list = frames(bytes);
    if (!list) return std::nullopt;
    PcmAudio audio;
    audio.sampleRate = PcmAudio::kVoiceRate;
    audio.samples.resize(list->size() * samplesPerFrame);
    DecoderState dec;
    if (!dec.state) return std::nullopt;
    std::array<unsigned char, kMaxFrame> in{};
    for (std::size_t f = 0; f < list->size(); ++f) {
        const std::string_view frame = (*list)[f];
        in.fill(0);
        std::copy(frame.begin(), frame.end(), in.begin());
        Decoder_Interface_Decode(dec.state, in.data(), audio.samples.data() + f * samplesPerFrame, 0);
    }
    return audio;
}

std::string AmrCodec::base64FromPcm(const PcmAudio& audio) { return digest::base64Encode(encode(audio)); }

std::optional<PcmAudio> AmrCodec::pcmFromBase64(std::string_view text) {
    // Base64 is 4/3 of its bytes: anything longer cannot hold an allowed file.
    if (text.size() > maxBytes / 3 * 4 + 4) return std::nullopt;
    return decode(digest::base64Decode(text));
}

}  // namespace kit
