/*
 * Drives a voice recorder and player through recording, local playback and network playback, with
 * a simulated microphone, audio session and reachability standing for the device. The fixture
 * takes the shared tool and hooks its two status callbacks, so the codes it sends pile up in two
 * lists for the tests to compare. Recording and playing time passes by advancing the main run
 * loop, while replies from the back end are awaited in real time. Streaming tests call netOn()
 * first, because the tool refuses to stream while reachability is unknown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/AudioFile.h"
#include "kit/media/AudioSession.h"
#include "kit/media/Microphone.h"
#include "kit/net/Reachability.h"
#include "kit/testing/RealWait.h"
#include "src/media/ZHRecordTool.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace {

using client::ZHRecordTool;

class ZHRecordToolTest : public client::testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // A tone gives the clips samples that differ from silence, which the test with two clips
        // in one second needs to tell its files apart.
        kit::Microphone::shared().hearTone(300, 0.4);
        // Sharing hands back the same object with its limits reset and no recorder held, so tests
        // call it again to end a recording or begin afresh.
        tool = ZHRecordTool::shareZHRecordTool();
        // Codes are kept in order of arrival, so a test can compare a whole sequence and notice an
        // extra or repeated status.
        tool->PlayStatusBlocks = [this](int code) { played.push_back(code); };
        tool->NetPlayStatusBlocks = [this](int code) { netPlayed.push_back(code); };
    }
    void TearDown() override {
        tool.reset();
        ClientTest::TearDown();
    }
    // Recording files in the caches folder.
    static std::vector<std::string> clips() {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(kit::Sandbox::caches())) {
            const std::string name = e.path().filename().string();
            // Searching backwards from position 0 can match only there, so this is a prefix test:
            // "broken.caf" is left out.
            if (name.rfind("Record", 0) == 0) out.push_back(name);
        }
        // A directory iterator gives entries in no set order.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Waits for the first report after monitoring starts; NotReachable ends the wait as well as a
    // working network does.
    void netOn() {
        kit::Reachability::shared().startMonitoring();
        loop.runUntil([] { return kit::Reachability::shared().status() != kit::Reachability::Status::Unknown; },
                      kit::testing::kRealWait);
    }
    std::string voiceUrl(const std::string& name) { return "http://" + backend().hostAndPort() + "/voice/" + name; }

    kit::RunLoop& loop = kit::RunLoop::main();
    std::shared_ptr<ZHRecordTool> tool;
    std::vector<int> played;
    std::vector<int> netPlayed;
};

TEST_F(ZHRecordToolTest, AClipIsNamedByItsStartAndHoldsTheVoiceFormat) {
    tool->startRecord();
    EXPECT_EQ(tool->recordFilePath, kit::Sandbox::caches() + "/Record2026-03-15-10-00-00.caf");
    EXPECT_EQ(kit::AudioSession::shared().category(), kit::AudioSession::Category::Record);
    // At 8000 samples a second, 2.5 s make 20000 samples, while stopRecord() answers in whole
    // seconds and gives 2.
    loop.advance(2.5);
    EXPECT_EQ(tool->stopRecord(), 2);
    auto clip = kit::AudioFile::read(tool->recordFilePath);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate, 8000);
    EXPECT_EQ(clip->samples.size(), 20000u);
    // A recording that finished well turns the session over to playback.
    EXPECT_EQ(played, std::vector<int>{ZHRecordTool::kPlayStopped});
    EXPECT_EQ(kit::AudioSession::shared().category(), kit::AudioSession::Category::Playback);
}

TEST_F(ZHRecordToolTest, TheLengthOfAClipDecidesWhetherItIsKept) {
    struct Case {
        double seconds;
        int result;
        bool kept;
    };
    // A kept clip returns its whole seconds, so 5.9 gives 5. The limit is judged on the unrounded
    // length: 60.5 would round down to an allowed 60, yet it is too long.
    const Case cases[] = {
        {0.0, ZHRecordTool::kRecordTooShort, false},  // a tap is no clip
        {0.5, ZHRecordTool::kRecordTooShort, false},
        {1.0, 1, true},
        {5.9, 5, true},
        {60.0, 60, true},
        {60.5, ZHRecordTool::kRecordTooLong, false},
    };
    for (const auto& c : cases) {
        // Sharing resets the limits, so they have to be set after it and before the recording
        // starts.
        tool = ZHRecordTool::shareZHRecordTool();
        tool->minRecordTime = 1;
        tool->maxRecordTime = 60;
        tool->startRecord();
        loop.advance(c.seconds);
        // Taken before the stop, so the file can be looked for even when the clip is rejected.
        const std::string path = tool->recordFilePath;
        EXPECT_EQ(tool->stopRecord(), c.result) << c.seconds;
        EXPECT_EQ(kit::file::exists(path), c.kept) << c.seconds;
        kit::file::remove(path);
        loop.advance(1);  // the next clip starts in another second
    }
}

// The limits set before recording fix when the recorder runs out, but stopRecord() puts back 1 and
// 60 before it judges. The 21 s clip is therefore accepted, although it is longer than the 20 s
// that were set.
TEST_F(ZHRecordToolTest, TheStopJudgesWithOneAndSixtySecondsWhateverWasSet) {
    tool->minRecordTime = 10;
    tool->maxRecordTime = 20;
    tool->startRecord();
    loop.advance(30);  // the recorder ran out at 21 s, the limit then set plus one
    EXPECT_EQ(tool->stopRecord(), 21);
    EXPECT_EQ(tool->minRecordTime, 1);
    EXPECT_EQ(tool->maxRecordTime, 60);
}

TEST_F(ZHRecordToolTest, ARecorderThatStoppedItselfPastTheLimitLeavesNoFile) {
    tool->maxRecordTime = 60;
    tool->startRecord();
    const std::string path = tool->recordFilePath;
    loop.advance(70);  // the recorder ran out at 61 s
    // The recorder has ended by itself before the stop is called, so the stop judges a finished
    // recording by its length: 61 s against 60.
    EXPECT_FALSE(tool->heldRecorder()->isRecording());
    EXPECT_EQ(tool->stopRecord(), ZHRecordTool::kRecordTooLong);
    EXPECT_FALSE(kit::file::exists(path));
    EXPECT_TRUE(clips().empty());
}

TEST_F(ZHRecordToolTest, TwoClipsStartedInOneSecondKeepTheirOwnFiles) {
    tool->startRecord();
    const std::string first = tool->recordFilePath;
    loop.advance(0.6);
    tool = ZHRecordTool::shareZHRecordTool();  // ends the first unjudged; its file stays
    auto heard = kit::AudioFile::read(first);
    ASSERT_TRUE(heard);
    // 0.6 s at 8000 samples a second.
    ASSERT_EQ(heard->samples.size(), 4800u);

    // With silence in the second clip, writing it over the first would change the samples compared
    // below.
    kit::Microphone::shared().hearSilence();
    tool->startRecord();
    const std::string second = tool->recordFilePath;
    // Only 0.6 s have passed, so the time in the name is the same and a suffix keeps the names
    // apart.
    EXPECT_EQ(second, kit::Sandbox::caches() + "/Record2026-03-15-10-00-00-1.caf");
    loop.advance(0.3);
    // Ends the second recording so that its file can be read; 0.3 s make 2400 samples.
    tool = ZHRecordTool::shareZHRecordTool();
    auto firstAgain = kit::AudioFile::read(first);
    ASSERT_TRUE(firstAgain);
    EXPECT_EQ(firstAgain->samples, heard->samples);
    auto secondClip = kit::AudioFile::read(second);
    ASSERT_TRUE(secondClip);
    EXPECT_EQ(secondClip->samples.size(), 2400u);
}

TEST_F(ZHRecordToolTest, ADeniedMicrophoneIsNotATooLongClip) {
    // Permission has to be refused before startRecord(), where the recording would begin.
    kit::AudioSession::shared().simulatePermission(kit::AudioSession::RecordPermission::Denied);
    tool->startRecord();
    // Three seconds lie within the limits, so the code below comes from the recording never having
    // started, not from its length.
    loop.advance(3);
    EXPECT_EQ(tool->stopRecord(), ZHRecordTool::kRecordNotStarted);
    EXPECT_TRUE(clips().empty());
    EXPECT_TRUE(played.empty());
}

TEST_F(ZHRecordToolTest, SharingTheToolMidRecordingEndsItUnjudged) {
    tool->maxRecordTime = 60;
    tool->startRecord();
    // Sharing the tool empties recordFilePath, so the path is saved first to find the file again.
    const std::string path = tool->recordFilePath;
    loop.advance(2);
    auto again = ZHRecordTool::shareZHRecordTool();
    EXPECT_EQ(again, tool);
    EXPECT_EQ(tool->heldRecorder(), nullptr);
    // Until a caller sets a maximum after sharing, the length has no practical upper limit.
    EXPECT_EQ(tool->maxRecordTime, DBL_MAX);
    EXPECT_EQ(tool->minRecordTime, 1);
    EXPECT_EQ(tool->recordFilePath, "");
    auto clip = kit::AudioFile::read(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples.size(), 16000u);
}

TEST_F(ZHRecordToolTest, LocalPlaybackTellsStartThenStop) {
    tool->startRecord();
    loop.advance(2);
    tool->stopRecord();
    // The successful stop has already reported kPlayStopped; clearing it leaves the codes of
    // playback alone.
    played.clear();
    tool->playRecord();
    EXPECT_EQ(played, std::vector<int>{ZHRecordTool::kPlayStarted});
    ASSERT_TRUE(tool->player);
    EXPECT_TRUE(tool->player->isPlaying());
    tool->playRecord();  // already playing: nothing new
    EXPECT_EQ(played.size(), 1u);
    // The clip is 2 s long, so this reaches its end. The player outlives that and is dropped by
    // stopPlayAudio().
    loop.advance(2);
    EXPECT_EQ(played, (std::vector<int>{ZHRecordTool::kPlayStarted, ZHRecordTool::kPlayStopped}));
    EXPECT_TRUE(tool->player);  // kept after playing to the end
    tool->stopPlayAudio();
    EXPECT_FALSE(tool->player);
    EXPECT_EQ(played.back(), ZHRecordTool::kPlayStopped);
}

TEST_F(ZHRecordToolTest, AFileThatCannotBeOpenedIsAFailureNotPlaying) {
    const std::string junk = kit::Sandbox::caches() + "/broken.caf";
    kit::file::writeAtomically(junk, "caff but not really");
    // One path holds bytes that are no audio and the other names no file. Both must give a single
    // failure code, with no start reported before it.
    for (const std::string& path : {junk, kit::Sandbox::caches() + "/gone.caf"}) {
        played.clear();
        tool->playAudioWith(path);
        EXPECT_EQ(played, std::vector<int>{ZHRecordTool::kPlayFailed}) << path;
        EXPECT_FALSE(tool->player);
    }
}

TEST_F(ZHRecordToolTest, AnInterruptionStopsAndItsEndRestartsTheStatus) {
    tool->startRecord();
    loop.advance(3);
    tool->stopRecord();
    tool->playRecord();
    // Drops the codes of the recording and of the playback start, leaving those of the
    // interruption: true begins it and false ends it.
    played.clear();
    kit::AudioSession::shared().simulateInterruption(true);
    kit::AudioSession::shared().simulateInterruption(false);
    EXPECT_EQ(played, (std::vector<int>{ZHRecordTool::kPlayStopped, ZHRecordTool::kPlayStarted}));
}

TEST_F(ZHRecordToolTest, NoNetworkMeansFailureAtOnceAndNoPlayer) {
    // Set before monitoring starts, so that the first report is already NotReachable.
    kit::Reachability::shared().simulate(kit::Reachability::Status::NotReachable);
    netOn();
    tool->netPlayAudioWithUrl(voiceUrl("demo.wav"));
    // Checked without running the loop: the failure is reported inside the call itself.
    EXPECT_EQ(netPlayed, std::vector<int>{ZHRecordTool::kNetFailed});
    EXPECT_FALSE(tool->netPlay);
    // Before the first report the network is unknown: the same.
    kit::Reachability::shared().reset();
    netPlayed.clear();
    tool->netPlayAudioWithUrl(voiceUrl("demo.wav"));
    EXPECT_EQ(netPlayed, std::vector<int>{ZHRecordTool::kNetFailed});
}

TEST_F(ZHRecordToolTest, ANetworkClipPlaysFromTheBackEnd) {
    netOn();
    tool->netPlayAudioWithUrl(voiceUrl("demo.wav"));
    // Asking for a stream is not yet playing; isPlaying turns true with kNetReady, once the loop
    // has run.
    EXPECT_FALSE(tool->isPlaying);
    ASSERT_TRUE(loop.runUntil([&] { return !netPlayed.empty(); }, kit::testing::kRealWait));
    EXPECT_EQ(netPlayed, std::vector<int>{ZHRecordTool::kNetReady});
    EXPECT_TRUE(tool->isPlaying);
    ASSERT_FALSE(backend().routeCalls().empty());
    EXPECT_EQ(backend().routeCalls().back().path, "/voice/demo.wav");
    loop.advance(2);
    EXPECT_EQ(netPlayed, (std::vector<int>{ZHRecordTool::kNetReady, ZHRecordTool::kNetFinished}));
    EXPECT_FALSE(tool->isPlaying);
}

TEST_F(ZHRecordToolTest, StoppingANetworkClipTellsFiveAndItNeverEnds) {
    netOn();
    tool->netPlayAudioWithUrl(voiceUrl("demo.wav"));
    ASSERT_TRUE(loop.runUntil([&] { return !netPlayed.empty(); }, kit::testing::kRealWait));
    tool->stopNetPlayVoice();
    EXPECT_FALSE(tool->isPlaying);
    // The same clip finishes within 2 s in the test above, so 5 s would be long enough for a stray
    // kNetFinished to show.
    loop.advance(5);
    EXPECT_EQ(netPlayed, (std::vector<int>{ZHRecordTool::kNetReady, ZHRecordTool::kNetStopped}));
}

TEST_F(ZHRecordToolTest, AMissingNetworkClipFails) {
    netOn();
    tool->netPlayAudioWithUrl(voiceUrl("nothing.amr"));
    // Here the network is up, so the failure comes later, through the loop, unlike the immediate
    // one without a network.
    ASSERT_TRUE(loop.runUntil([&] { return !netPlayed.empty(); }, kit::testing::kRealWait));
    EXPECT_EQ(netPlayed, std::vector<int>{ZHRecordTool::kNetFailed});
    EXPECT_FALSE(tool->isPlaying);
}

TEST_F(ZHRecordToolTest, ASecondStreamReplacesTheFirstWhoseEventsGoUnheard) {
    netOn();
    tool->netPlayAudioWithUrl(voiceUrl("nothing.amr"));
    auto first = tool->netPlay;
    // Started without running the loop in between, so the first stream has reported nothing when
    // it is replaced.
    tool->netPlayAudioWithUrl(voiceUrl("demo.wav"));
    EXPECT_NE(tool->netPlay, first);
    ASSERT_TRUE(loop.runUntil([&] { return !netPlayed.empty(); }, kit::testing::kRealWait));
    ASSERT_TRUE(client::testsupport::repliesHandled());  // the first's failure has come by now
    EXPECT_EQ(netPlayed, std::vector<int>{ZHRecordTool::kNetReady});
}

}  // namespace
