/*
 * Checks how recordings in CAF or WAV form become base64 text holding AMR, by decoding the result
 * and counting its frames. A table pairs each input with its frame count, or with nothing where
 * the conversion has to refuse.
 */
#include "src/media/VoiceClipData.h"

#include <gtest/gtest.h>

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/AmrCodec.h"
#include "kit/media/AudioFile.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

class VoiceClipDataTest : public testsupport::ClientTest {
protected:
    static kit::PcmAudio samples(std::size_t count, int rate = 8000) {
        kit::PcmAudio audio;
        audio.sampleRate = rate;
        audio.samples.assign(count, 3000);
        return audio;
    }
    // Gives 0 for a refused clip as well as for one without frames, so the test compares has_value
    // separately.
    static std::size_t frames(const std::optional<std::string>& base64) {
        if (!base64) return 0;
        const std::string amr = kit::digest::base64Decode(*base64);
        EXPECT_EQ(amr.substr(0, 6), "#!AMR\n");
        auto all = kit::AmrCodec::frames(amr);
        return all ? all->size() : 0;
    }
};

TEST_F(VoiceClipDataTest, OneFramePerWholeTwentyMillisecondsOfTheRecording) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::size_t> frames;  // nothing: refused
    };
    // A frame takes 8000 × 0.02 = 160 samples. The 32100 here hold 200 whole frames, and the 100
    // samples left over are dropped. In the same way 480000 give 3000, 320 give 2, and 100 give
    // none, which is an empty clip and not a refusal.
    std::string caf = kit::AudioFile::encodeCaf(samples(8000 * 4 + 100));
    std::string wav = kit::AudioFile::encodeWav(samples(320));
    std::string truncated = caf.substr(0, 40);
    const Case cases[] = {
        {"four seconds and a tail", caf, 200},
        {"a minute", kit::AudioFile::encodeCaf(samples(8000 * 60)), 3000},
        {"two frames of WAV", wav, 2},
        {"shorter than a frame", kit::AudioFile::encodeCaf(samples(100)), 0},
        {"a header cut short", truncated, std::nullopt},
        {"not a recording", "caff but nothing like one", std::nullopt},
        {"another rate", kit::AudioFile::encodeWav(samples(16000, 16000)), std::nullopt},
    };
    for (const Case& c : cases) {
        auto clip = VoiceClipData::base64FromBytes(c.bytes);
        EXPECT_EQ(clip.has_value(), c.frames.has_value()) << c.name;
        if (clip && c.frames) {
            EXPECT_EQ(frames(clip), *c.frames) << c.name;
        }
    }
    EXPECT_FALSE(VoiceClipData::base64FromFile(kit::Sandbox::caches() + "/missing.caf"));
}

}  // namespace
}  // namespace client
