// The speaker as the sound output, on SDL's silent audio driver: what a
// player writes is queued for the device and counted; clearing empties the
// queue; a player far ahead is not queued without end.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/media/SoundOutput.h"
#include "kit/window/Speaker.h"
#include "tests/support/FoundationFixture.h"

namespace kit::window::speaker_test {
namespace {

class SpeakerTest : public testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
};

TEST_F(SpeakerTest, WrittenSoundIsQueuedAndCountedAndAPauseEmptiesTheQueue) {
    std::string why;
    // A playing device drains its queue in real time on its own thread, so
    // the queue is read from a device that does not play.
    auto speaker = Speaker::open(&why, false);
    ASSERT_TRUE(speaker) << why;
    auto& output = SoundOutput::shared();
    output.setSink(speaker);
    const std::vector<std::int16_t> tenth(std::size_t(SoundOutput::kRate / 10) * SoundOutput::kChannels, 1000);
    output.write(tenth.data(), tenth.size() / SoundOutput::kChannels);
    EXPECT_EQ(output.framesPlayed(), SoundOutput::kRate / 10);
    EXPECT_GT(speaker->queuedBytes(), 0u);
    output.clear();
    EXPECT_EQ(speaker->queuedBytes(), 0u);

    // Sixty writes of a tenth: the queue stops at two seconds.
    for (int i = 0; i < 60; ++i) output.write(tenth.data(), tenth.size() / SoundOutput::kChannels);
    EXPECT_EQ(speaker->queuedBytes(), std::uint32_t(SoundOutput::kRate * SoundOutput::kChannels * 2 * 2));
    output.setSink(nullptr);
}

}  // namespace
}  // namespace kit::window::speaker_test
