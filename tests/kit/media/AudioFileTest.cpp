/*
 * Checks reading and writing of uncompressed sound files, and that a format is recognised from
 * content, not from a file name. CAF and WAV keep the samples unchanged, so those round trips are
 * compared exactly; AMR goes through the same decode() but is compared by length alone. Broken
 * input is made by altering single bytes of a good file at offsets that follow from the format's
 * layout.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/AmrCodec.h"
#include "kit/media/AudioFile.h"
#include "tests/kit/media/SpeechSamples.h"
#include "tests/support/FoundationFixture.h"

namespace {

using kit::AudioFile;

class AudioFileTest : public kit::testsupport::FoundationTest {};

TEST_F(AudioFileTest, CafHoldsEightKilohertzMonoLittleEndianPcm) {
    const kit::PcmAudio speech = mediatest::speechLike(0.5);
    const std::string caf = AudioFile::encodeCaf(speech);
    EXPECT_EQ(caf.substr(0, 4), "caff");
    EXPECT_NE(caf.find("lpcm"), std::string::npos);
    // File header 8, chunk header 12, format description 32, second chunk header 12, edit count 4,
    // then two bytes a sample. For 4000 samples that is 68 + 8000 = 8068.
    EXPECT_EQ(caf.size(), 8 + 12 + 32 + 12 + 4 + speech.samples.size() * 2);
    // First sample, little-endian, right after the data chunk's edit count.
    const std::size_t data = caf.size() - speech.samples.size() * 2;
    // Both sides are made unsigned first, so a negative sample compares by its bits: -2 is 0xFFFE,
    // and its low byte 0xFE comes first.
    EXPECT_EQ(static_cast<unsigned char>(caf[data]), static_cast<std::uint16_t>(speech.samples[0]) & 0xFF);

    auto back = AudioFile::decode(caf);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 8000);
    EXPECT_EQ(back->samples, speech.samples);
}

TEST_F(AudioFileTest, WavRoundTripsThroughAFile) {
    const kit::PcmAudio speech = mediatest::speechLike(0.25);
    const std::string path = kit::Sandbox::caches() + "/clip.wav";
    ASSERT_TRUE(AudioFile::writeWav(path, speech));
    auto back = AudioFile::read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples, speech.samples);
    EXPECT_FALSE(AudioFile::read(kit::Sandbox::caches() + "/missing.wav"));
}

TEST_F(AudioFileTest, FormatsAreToldApartByTheirFirstBytes) {
    const kit::PcmAudio speech = mediatest::speechLike(0.1);
    EXPECT_EQ(AudioFile::formatOf(AudioFile::encodeCaf(speech)), AudioFile::Format::Caf);
    EXPECT_EQ(AudioFile::formatOf(AudioFile::encodeWav(speech)), AudioFile::Format::Wav);
    EXPECT_EQ(AudioFile::formatOf(kit::AmrCodec::encode(speech)), AudioFile::Format::Amr);
    EXPECT_EQ(AudioFile::formatOf("ID3\x03"), AudioFile::Format::Unknown);
    auto amr = AudioFile::decode(kit::AmrCodec::encode(speech));
    ASSERT_TRUE(amr);
    // 0.1 s is 800 samples, five whole AMR frames, so no padding changes the length.
    EXPECT_EQ(amr->samples.size(), speech.samples.size());
}

TEST_F(AudioFileTest, BrokenOrForeignFilesReadAsNothing) {
    const kit::PcmAudio speech = mediatest::speechLike(0.1);
    const std::string caf = AudioFile::encodeCaf(speech);
    const std::string wav = AudioFile::encodeWav(speech);
    std::string floatCaf = caf;
    // Past the file header (8), chunk header (12), sample rate (8) and format id (4) come the four
    // flag bytes. They are big-endian, so the lowest bit is in the last one, at offset 35.
    floatCaf[8 + 12 + 8 + 4 + 3] |= 1;  // the float flag of the format
    std::string stereoWav = wav;
    // Low byte of the little-endian channel count.
    stereoWav[22] = 2;
    std::string hugeChunk = caf;
    // The chunk size follows the four-letter type as a big-endian 64-bit number, so this is its
    // highest byte and makes the size enormous.
    hugeChunk[8 + 4] = 0x7F;  // the desc chunk claims far more than there is
    const std::pair<const char*, std::string> cases[] = {
        {"caf header only", caf.substr(0, 8)},
        {"caf cut inside desc", caf.substr(0, 30)},
        {"caf of floats", floatCaf},
        {"caf chunk larger than the file", hugeChunk},
        {"wav of two channels", stereoWav},
        {"wav without fmt", "RIFF\x04\0\0\0WAVEdata\x02\0\0\0\x01\x02"},
        {"not a sound", "hello"},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(AudioFile::decode(bytes)) << what;
}

}  // namespace
