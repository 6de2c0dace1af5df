/*
 * Reads and writes 16-bit mono PCM as CAF or WAV, and reads AMR through its codec. Decoding picks
 * the format from the leading bytes, never from the path, then walks the chunks until the sample
 * data. The format chunk has to come before the data chunk, since it creates the result the
 * samples go into. Every offset is checked against the bytes left before it is read, and a file
 * that can't be used gives nullopt.
 */
#include "kit/media/AudioFile.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "kit/foundation/FileIO.h"
#include "kit/media/AmrCodec.h"

namespace kit {
namespace {

// Writes the low bytes of v, highest first, whatever the host's byte order: putBE(out, 32, 8)
// gives seven zero bytes and then 0x20.
void putBE(std::string& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putLE(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The caller must have checked that at + bytes lies within s. The cast to unsigned char matters: a
// byte such as 0x80 would otherwise be sign-extended and overwrite the higher bits already
// gathered.
std::uint64_t getBE(std::string_view s, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint64_t getLE(std::string_view s, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

void appendSamplesLE(std::string& out, const std::vector<std::int16_t>& samples) {
    out.reserve(out.size() + samples.size() * 2);
    for (std::int16_t s : samples) putLE(out, static_cast<std::uint16_t>(s), 2);
}
// An odd last byte is dropped: 5 bytes give 2 samples.
std::vector<std::int16_t> samplesLE(std::string_view bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(getLE(bytes, 2 * i, 2));
    return out;
}

constexpr std::uint32_t kLpcm = 0x6C70636D;          // 'lpcm'
constexpr std::uint32_t kCafLittleEndian = 1u << 1;  // format flag
constexpr std::uint32_t kCafFloat = 1u << 0;

}  // namespace

AudioFile::Format AudioFile::formatOf(std::string_view bytes) {
    if (bytes.substr(0, 4) == "caff") return Format::Caf;
    // The size test has to come first, because substr(8, 4) throws when the text is shorter than 8
    // bytes.
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return Format::Wav;
    if (bytes.substr(0, AmrCodec::magic.size()) == AmrCodec::magic) return Format::Amr;
    return Format::Unknown;
}

std::string AudioFile::encodeCaf(const PcmAudio& audio) {
    std::string out = "caff";
    putBE(out, 1, 2);  // version
    putBE(out, 0, 2);  // flags
    out += "desc";
    // The size of the description: an 8-byte rate and six 4-byte fields, 8 + 24 = 32.
    putBE(out, 32, 8);
    putBE(out, std::bit_cast<std::uint64_t>(double(audio.sampleRate)), 8);
    putBE(out, kLpcm, 4);
    putBE(out, kCafLittleEndian, 4);
    putBE(out, 2, 4);   // bytes per packet
    putBE(out, 1, 4);   // frames per packet
    putBE(out, 1, 4);   // channels
    putBE(out, 16, 4);  // bits per channel
    out += "data";
    // The edit count is part of the chunk, so 3 samples declare 4 + 6 = 10 bytes.
    putBE(out, 4 + audio.samples.size() * 2, 8);
    putBE(out, 0, 4);  // edit count
    appendSamplesLE(out, audio.samples);
    return out;
}

std::optional<PcmAudio> AudioFile::decodeCaf(std::string_view bytes) {
    if (bytes.size() > maxBytes || bytes.size() < 8 || bytes.substr(0, 4) != "caff") return std::nullopt;
    std::optional<PcmAudio> audio;
    bool littleEndian = false;
    // Chunks start after the 4-byte magic, the version and the flags; the last two are not looked
    // at.
    std::size_t at = 8;
    // A chunk header is a 4-byte type and an 8-byte size. at never passes the end, so the unsigned
    // subtraction can't wrap.
    while (bytes.size() - at >= 12) {
        const std::string_view type = bytes.substr(at, 4);
        const std::uint64_t declared = getBE(bytes, at + 4, 8);
        at += 12;
        const std::size_t left = bytes.size() - at;
        // A data chunk of unknown size (-1) runs to the end of the file.
        const bool toEnd = type == "data" && declared == ~std::uint64_t(0);
        // A size past the end refuses the file, unlike in WAV, where it is cut down. The
        // comparison is made in 64 bits, before the size is narrowed.
        if (!toEnd && declared > left) return std::nullopt;
        const std::size_t size = toEnd ? left : static_cast<std::size_t>(declared);
        if (type == "desc") {
            if (size < 32) return std::nullopt;
            const double rate = std::bit_cast<double>(getBE(bytes, at, 8));
            const auto format = getBE(bytes, at + 8, 4);
            const auto flags = getBE(bytes, at + 12, 4);
            const auto bytesPerPacket = getBE(bytes, at + 16, 4);
            const auto framesPerPacket = getBE(bytes, at + 20, 4);
            const auto channels = getBE(bytes, at + 24, 4);
            const auto bits = getBE(bytes, at + 28, 4);
            // The rate test is written as a negated range so that NaN, which fails every
            // comparison, is refused too. Within the range the cast to int is well defined and
            // drops only a fraction.
            if (format != kLpcm || (flags & kCafFloat) || bits != 16 || channels != 1 || bytesPerPacket != 2 ||
                framesPerPacket != 1 || !(rate >= 1 && rate <= 192000)) {
                return std::nullopt;
            }
            audio.emplace();
            audio->sampleRate = static_cast<int>(rate);
            littleEndian = flags & kCafLittleEndian;
        } else if (type == "data") {
            if (!audio || size < 4) return std::nullopt;
            // Skips the 4-byte edit count, which the size check above guarantees is there.
            std::string_view body = bytes.substr(at + 4, size - 4);
            if (littleEndian) {
                audio->samples = samplesLE(body);
            } else {
                audio->samples.resize(body.size() / 2);
                for (std::size_t i = 0; i < audio->samples.size(); ++i) {
                    audio->samples[i] = static_cast<std::int16_t>(getBE(body, 2 * i, 2));
                }
            }
            return audio;
        }
        at += size;
    }
    // The chunks ran out before any sample data; a description alone is not a sound.
    return std::nullopt;
}

std::string AudioFile::encodeWav(const PcmAudio& audio) {
    const std::uint64_t dataBytes = audio.samples.size() * 2;
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36. With 160 samples that is 36 + 320 = 356, in a file of
    // 364 bytes.
    putLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLE(out, 16, 4);
    putLE(out, 1, 2);  // integer PCM
    putLE(out, 1, 2);  // channels
    putLE(out, static_cast<std::uint32_t>(audio.sampleRate), 4);
    // Bytes per second: one channel of 2-byte samples.
    putLE(out, static_cast<std::uint32_t>(audio.sampleRate) * 2, 4);
    putLE(out, 2, 2);   // block align
    putLE(out, 16, 2);  // bits
    out += "data";
    putLE(out, dataBytes, 4);
    appendSamplesLE(out, audio.samples);
    return out;
}

std::optional<PcmAudio> AudioFile::decodeWav(std::string_view bytes) {
    // Passing the format test also means there are at least 12 bytes, so the walk can start just
    // past "WAVE".
    if (bytes.size() > maxBytes || formatOf(bytes) != Format::Wav) return std::nullopt;
    std::optional<PcmAudio> audio;
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::string_view type = bytes.substr(at, 4);
        const std::size_t declared = static_cast<std::size_t>(getLE(bytes, at + 4, 4));
        at += 8;
        // Writers that stream leave the data size unfinished: read what is there.
        const std::size_t size = std::min(declared, bytes.size() - at);
        if (type == "fmt ") {
            if (size < 16) return std::nullopt;
            const auto format = getLE(bytes, at, 2);
            const auto channels = getLE(bytes, at + 2, 2);
            const auto rate = getLE(bytes, at + 4, 4);
            const auto bits = getLE(bytes, at + 14, 2);
            // Only integer PCM in the one layout the samples are held in is taken; nothing is
            // mixed down or converted.
            if (format != 1 || channels != 1 || bits != 16 || rate == 0 || rate > 192000) return std::nullopt;
            audio.emplace();
            audio->sampleRate = static_cast<int>(rate);
        } else if (type == "data") {
            if (!audio) return std::nullopt;
            audio->samples = samplesLE(bytes.substr(at, size));
            return audio;
        }
        // Chunks are padded to an even length.
        const std::size_t step = size + (size & 1);
        // A 5-byte chunk moves on by 6. When the padding byte is not there, the file has ended and
        // the walk stops, keeping at within the bytes.
        if (step > bytes.size() - at) break;
        at += step;
    }
    return std::nullopt;
}

std::optional<PcmAudio> AudioFile::decode(std::string_view bytes) {
    switch (formatOf(bytes)) {
    case Format::Caf: return decodeCaf(bytes);
    case Format::Wav: return decodeWav(bytes);
    case Format::Amr: return AmrCodec::decode(bytes);
    case Format::Unknown: break;
    }
    return std::nullopt;
}

std::optional<PcmAudio> AudioFile::read(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is asked first so that an oversized file is not loaded at all.
    if (ec || size > maxBytes) return std::nullopt;
    auto bytes = file::read(path);
    // Checked again, as the file may have grown between the two calls.
    if (!bytes || bytes->size() > maxBytes) return std::nullopt;
    return decode(*bytes);
}

bool AudioFile::writeCaf(const std::string& path, const PcmAudio& audio) {
    return file::writeAtomically(path, encodeCaf(audio));
}

bool AudioFile::writeWav(const std::string& path, const PcmAudio& audio) {
    return file::writeAtomically(path, encodeWav(audio));
}

}  // namespace kit
