/*
 * Checks speech coded to AMR and back, in the file form and in base64. A coded clip is the
 * six-byte magic followed by frames, each one header byte plus a body whose length depends on the
 * frame type. Every frame stands for 160 samples, 20 ms at 8000 Hz, so the expected counts follow
 * from the clip's length. The coding loses detail, so decoded sound is compared by length and
 * loudness, not sample by sample. Damaged input gives an empty result, never part of a clip.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Digest.h"
#include "kit/media/AmrCodec.h"
#include "kit/media/AmrLibrary.h"
#include "tests/kit/media/SpeechSamples.h"

namespace {

using kit::AmrCodec;

TEST(AmrCodecTest, SpeechRoundTripsToTheSameLengthAndSoundsAlike) {
    const kit::PcmAudio speech = mediatest::speechLike(3.2);
    const std::string amr = AmrCodec::encode(speech);

    ASSERT_EQ(amr.substr(0, 6), "#!AMR\n");
    auto frames = AmrCodec::frames(amr);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->size(), 160u);  // 3.2 s of 20 ms frames
    for (auto f : *frames) EXPECT_EQ(f.size(), 32u);  // 12.2 kbit/s frames, header byte included

    auto back = AmrCodec::decode(amr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 8000);
    // Equal only because 3.2 s is 25600 samples, exactly 160 frames with nothing left over to pad.
    EXPECT_EQ(back->samples.size(), speech.samples.size());
    EXPECT_DOUBLE_EQ(back->duration(), 3.2);
    // It sounds like what went in: the syllables' loudness follows the original.
    EXPECT_GT(mediatest::envelopeCorrelation(speech.samples, back->samples), 0.9);
    // ... and a different sound does not.
    EXPECT_LT(mediatest::envelopeCorrelation(mediatest::speechLike(3.2, 0.3).samples,
                                             std::vector<std::int16_t>(back->samples.rbegin(), back->samples.rend())),
              0.9);
}

TEST(AmrCodecTest, OpencoresOwnDecoderReadsTheFileFrameByFrame) {
    ASSERT_NE(kit::amrlib::library(), nullptr);
    const std::string amr = AmrCodec::encode(mediatest::speechLike(1.0));
    void* dec = Decoder_Interface_init();
    ASSERT_NE(dec, nullptr);
    // Reading starts at byte 6, just past the magic.
    std::size_t at = 6, decoded = 0;
    // Room for one decoded frame of 160 samples; each decode call fills it afresh.
    short out[160];
    long long energy = 0;
    // Frame lengths by type from the file itself, as any AMR reader walks it.
    const int sizes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, -1, -1, -1, -1, -1, -1, 0};
    while (at < amr.size()) {
        // The type sits in bits 3 to 6 of the header byte. For 0x3C, shifting by 3 gives 7, and
        // type 7 has a 31-byte body, so the whole frame takes 32 bytes.
        const int type = (static_cast<unsigned char>(amr[at]) >> 3) & 0x0F;
        // A type without a length is marked -1. It has to be caught here, before the cast to
        // size_t below turns it into a huge number.
        ASSERT_GE(sizes[type], 0);
        // The decoder gets a bare pointer and no length, so the whole frame must be known to lie
        // inside the file before the call.
        ASSERT_LE(at + 1 + static_cast<std::size_t>(sizes[type]), amr.size());
        Decoder_Interface_Decode(dec, reinterpret_cast<const unsigned char*>(amr.data() + at), out, 0);
        for (short s : out) energy += std::abs(s);
        at += 1 + static_cast<std::size_t>(sizes[type]);
        ++decoded;
    }
    // Releases the decoder made by Decoder_Interface_init.
    Decoder_Interface_exit(dec);
    EXPECT_EQ(decoded, 50u);
    EXPECT_GT(energy, 50 * 160 * 100);  // it hears the voice, not silence
}

TEST(AmrCodecTest, APartialLastFrameIsPaddedToAWholeFrame) {
    kit::PcmAudio audio = mediatest::speechLike(0.5);
    // 0.5 s is 4000 samples, or 25 frames. The 37 added zeros begin a 26th, which is padded in
    // full: 26 * 160 = 4160.
    audio.samples.resize(4000 + 37);
    auto back = AmrCodec::decode(AmrCodec::encode(audio));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples.size(), 4160u);
}

TEST(AmrCodecTest, LowerModesMakeSmallerFrames) {
    const kit::PcmAudio speech = mediatest::speechLike(0.2);
    const std::string low = AmrCodec::encode(speech, AmrCodec::Mode::MR475);
    auto frames = AmrCodec::frames(low);
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), 10u);
    // One header byte and the 12-byte body of type 0.
    for (auto f : *frames) EXPECT_EQ(f.size(), 13u);
    EXPECT_TRUE(AmrCodec::decode(low));
}

TEST(AmrCodecTest, Base64FormRoundTrips) {
    const kit::PcmAudio speech = mediatest::speechLike(1.2);
    const std::string text = AmrCodec::base64FromPcm(speech);
    EXPECT_EQ(kit::digest::base64Decode(text).substr(0, 6), "#!AMR\n");
    auto back = AmrCodec::pcmFromBase64(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples.size(), speech.samples.size());
    EXPECT_FALSE(AmrCodec::pcmFromBase64("bm90IGFtcg=="));  // "not amr"
}

TEST(AmrCodecTest, DamagedFilesAreRefusedWhole) {
    const std::string good = AmrCodec::encode(mediatest::speechLike(0.1));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case is meant to break one rule. The reserved types are followed by 40 bytes so that
    // they are not refused for being short, and the padding-bit frame has its full 31-byte body.
    // The last case is maxBytes of data plus the magic, six bytes over the limit.
    const Case cases[] = {
        {"empty", ""},
        {"wrong magic", "#!AMR-WB\n" + good.substr(6)},
        {"truncated frame", good.substr(0, good.size() - 3)},
        {"reserved frame type", std::string("#!AMR\n") + char(12 << 3) + std::string(40, '\0')},
        {"other codec's comfort noise", std::string("#!AMR\n") + char(9 << 3) + std::string(40, '\0')},
        {"padding bit set", std::string("#!AMR\n") + char(0x80 | (7 << 3)) + std::string(31, '\0')},
        {"over the size limit", "#!AMR\n" + std::string(AmrCodec::maxBytes, '\x3c')},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(AmrCodec::decode(c.bytes)) << c.what;
    }
    // The magic alone is a file of no frames; no-data frames decode to a frame each.
    auto none = AmrCodec::decode("#!AMR\n");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->samples.empty());
    auto blank = AmrCodec::decode(std::string("#!AMR\n") + char(15 << 3) + char(15 << 3));
    ASSERT_TRUE(blank);
    // Type 15 has no body, so each header byte alone is a frame: 2 * 160 = 320 samples.
    EXPECT_EQ(blank->samples.size(), 320u);
}

}  // namespace
