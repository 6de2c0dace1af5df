#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/AmrCodec.h"
#include "kit/media/AudioFile.h"
#include "kit/media/AudioPlayer.h"
#include "kit/media/AudioSession.h"
#include "kit/media/Microphone.h"
#include "kit/media/SystemSound.h"
#include "tests/kit/media/SpeechSamples.h"
#include "tests/support/FoundationFixture.h"

namespace {

// Keeps events as words in one list, so a test can check their order and that nothing extra came,
// not just that something happened.
struct PlayerWatcher : kit::AudioPlayerDelegate {
    std::vector<std::string> events;
    void audioPlayerDidFinishPlaying(kit::AudioPlayer&, bool ok) override {
        events.push_back(ok ? "finished" : "failed");
    }
    void audioPlayerBeginInterruption(kit::AudioPlayer&) override { events.push_back("interrupted"); }
    void audioPlayerEndInterruption(kit::AudioPlayer&) override { events.push_back("resumable"); }
};

class AudioPlayerTest : public kit::testsupport::FoundationTest {
protected:
    // Writes a speech-like clip of the given length and returns its path, ready for
    // AudioPlayer::make.
    std::string writeClip(const std::string& name, double seconds) {
        const std::string path = kit::Sandbox::caches() + "/" + name;
        kit::AudioFile::writeWav(path, mediatest::speechLike(seconds));
        return path;
    }
    kit::RunLoop& loop = kit::RunLoop::main();
    std::shared_ptr<PlayerWatcher> watcher = std::make_shared<PlayerWatcher>();
};

TEST_F(AudioPlayerTest, PlaysUntilTheClockPassesTheClipsEnd) {
    auto player = kit::AudioPlayer::make(writeClip("two.wav", 2));
    ASSERT_TRUE(player);
    player->delegate = watcher;
    EXPECT_DOUBLE_EQ(player->duration(), 2);
    ASSERT_TRUE(player->play());
    loop.advance(1.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.5);
    // 1.5 + 0.5 lands exactly on the clip's length of 2, so reaching the end is enough to finish;
    // the clock need not go past it.
    loop.advance(0.5);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(watcher->events, std::vector<std::string>{"finished"});
}

TEST_F(AudioPlayerTest, PlaysAmrFilesAndBytesInMemory) {
    const std::string amr = kit::AmrCodec::encode(mediatest::speechLike(1.2));
    const std::string path = kit::Sandbox::caches() + "/voice.amr";
    kit::file::writeAtomically(path, amr);
    auto fromFile = kit::AudioPlayer::make(path);
    ASSERT_TRUE(fromFile);
    // 1.2 s is 60 whole AMR frames, so the coded clip has no padding to lengthen it.
    EXPECT_DOUBLE_EQ(fromFile->duration(), 1.2);
    auto fromBytes = kit::AudioPlayer::makeWithData(amr);
    ASSERT_TRUE(fromBytes);
    EXPECT_DOUBLE_EQ(fromBytes->duration(), 1.2);
}

TEST_F(AudioPlayerTest, AFileThatCannotBeOpenedMakesNoPlayer) {
    const std::string junk = kit::Sandbox::caches() + "/junk.caf";
    kit::file::writeAtomically(junk, "not a sound at all");
    // The name ends in .caf, but the content decides, so no player is made.
    EXPECT_FALSE(kit::AudioPlayer::make(junk));
    EXPECT_FALSE(kit::AudioPlayer::make(kit::Sandbox::caches() + "/missing.caf"));
}

TEST_F(AudioPlayerTest, AnInterruptionPausesAndItsEndIsTold) {
    auto player = kit::AudioPlayer::make(writeClip("three.wav", 3));
    player->delegate = watcher;
    player->play();
    loop.advance(1);
    kit::AudioSession::shared().simulateInterruption(true);
    EXPECT_FALSE(player->isPlaying());
    // Longer than the two seconds left in the clip. If the pause did not hold, a "finished" would
    // show up between the two events checked below.
    loop.advance(5);
    kit::AudioSession::shared().simulateInterruption(false);
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"interrupted", "resumable"}));
    // The end of an interruption is only reported; playback goes on when play() is called again.
    // One second was played before, so two more reach the end.
    player->play();  // from where it paused
    loop.advance(2);
    EXPECT_EQ(watcher->events.back(), "finished");
}

TEST_F(AudioPlayerTest, StoppedPlayersHearNoInterruptions) {
    auto player = kit::AudioPlayer::make(writeClip("one.wav", 1));
    player->delegate = watcher;
    player->play();
    player->stop();
    kit::AudioSession::shared().simulateInterruption(true);
    // Twice the clip's length, so this also shows that stop() cancels the "finished" event.
    loop.advance(2);
    EXPECT_TRUE(watcher->events.empty());
}

TEST_F(AudioPlayerTest, TheMicrophoneCanHearAWavFile) {
    const kit::PcmAudio voice = mediatest::speechLike(0.5);
    const std::string path = kit::Sandbox::caches() + "/voice.wav";
    kit::AudioFile::writeWav(path, voice);
    auto& mic = kit::Microphone::shared();
    ASSERT_TRUE(mic.hearWavFile(path));
    // 0.5 s at 8000 Hz is 4000 samples, so this take uses up the whole file and the next one finds
    // nothing left.
    EXPECT_EQ(mic.take(4000), voice.samples);
    EXPECT_EQ(mic.take(3), (std::vector<std::int16_t>{0, 0, 0}));  // then silence
    // With true the file repeats. Setting it again also starts from the first sample, so after
    // 4000 samples the next two are the first two.
    ASSERT_TRUE(mic.hearWavFile(path, true));
    mic.take(4000);
    EXPECT_EQ(mic.take(2), (std::vector<std::int16_t>{voice.samples[0], voice.samples[1]}));  // over again
    EXPECT_FALSE(mic.hearWavFile(kit::Sandbox::caches() + "/missing.wav"));
}

TEST_F(AudioPlayerTest, SystemSoundsAreRecordedAsPlayed) {
    auto& sounds = kit::SystemSound::shared();
    EXPECT_TRUE(sounds.play("scan_done"));
    EXPECT_FALSE(sounds.play(""));
    EXPECT_TRUE(sounds.play("scan_done"));
    // The refused empty name leaves no entry, and playing the same sound twice leaves two.
    EXPECT_EQ(sounds.played(), (std::vector<std::string>{"scan_done", "scan_done"}));
}

}  // namespace
