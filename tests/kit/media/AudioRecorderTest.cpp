/*
 * Checks recording from a simulated microphone into a file, paced by the run loop's clock. A test
 * chooses what the microphone hears, starts a recorder and advances the clock; the samples taken
 * are 8000 for each second advanced. Stopping, by hand or at a set duration, tells the delegate,
 * after which the file is read back and compared. Permission comes from the shared audio session
 * and is asked for by record() itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/AudioFile.h"
#include "kit/media/AudioRecorder.h"
#include "kit/media/AudioSession.h"
#include "kit/media/Microphone.h"
#include "tests/kit/media/SpeechSamples.h"
#include "tests/support/FoundationFixture.h"

namespace {

struct RecorderWatcher : kit::AudioRecorderDelegate {
    int finished = 0;
    bool lastOk = false;
    void audioRecorderDidFinishRecording(kit::AudioRecorder&, bool ok) override {
        ++finished;
        lastOk = ok;
    }
};

class AudioRecorderTest : public kit::testsupport::FoundationTest {
protected:
    // Notes the path in the fixture before making the recorder, so that tests can look at the file
    // afterwards. The empty braces ask for the default settings, which are accepted.
    std::shared_ptr<kit::AudioRecorder> make(const std::string& name = "clip.caf") {
        path = kit::Sandbox::caches() + "/" + name;
        auto r = kit::AudioRecorder::make(path, {});
        r->delegate = watcher;
        return r;
    }
    kit::RunLoop& loop = kit::RunLoop::main();
    std::shared_ptr<RecorderWatcher> watcher = std::make_shared<RecorderWatcher>();
    std::string path;
};

TEST_F(AudioRecorderTest, RecordsWhatTheMicrophoneHearsAsTheClockAdvances) {
    const kit::PcmAudio voice = mediatest::speechLike(3);
    kit::Microphone::shared().hearSamples(voice.samples);
    auto r = make();
    ASSERT_TRUE(r->prepareToRecord());
    // The file is there after preparing, before any sound is recorded.
    EXPECT_TRUE(kit::file::exists(path));
    ASSERT_TRUE(r->record());
    loop.advance(2.5);
    EXPECT_DOUBLE_EQ(r->currentTime(), 2.5);
    r->stop();
    EXPECT_FALSE(r->isRecording());
    // Falls back to 0 once stopped, so the position has to be read before stop().
    EXPECT_EQ(r->currentTime(), 0);
    EXPECT_EQ(watcher->finished, 1);
    EXPECT_TRUE(watcher->lastOk);

    auto clip = kit::AudioFile::read(path);
    ASSERT_TRUE(clip);
    // 2.5 s * 8000 = 20000 samples.
    ASSERT_EQ(clip->samples.size(), 20000u);
    // Compares only the clip's length. The voice has 24000 samples, so the second range is long
    // enough.
    EXPECT_TRUE(std::equal(clip->samples.begin(), clip->samples.end(), voice.samples.begin()));
}

TEST_F(AudioRecorderTest, ARecordingWithADurationStopsItselfThere) {
    kit::Microphone::shared().hearTone(440, 0.5);
    auto r = make();
    r->prepareToRecord();
    ASSERT_TRUE(r->recordForDuration(3));
    loop.advance(2.99);
    EXPECT_TRUE(r->isRecording());
    // The clock jumps from 2.99 to 4.99, well past the limit. The recording must still end at 3 s
    // exactly, 24000 samples, not at the end of the jump.
    loop.advance(2);
    EXPECT_FALSE(r->isRecording());
    EXPECT_TRUE(r->stoppedAtDuration());
    EXPECT_DOUBLE_EQ(r->recordedDuration(), 3);
    EXPECT_EQ(watcher->finished, 1);
    auto clip = kit::AudioFile::read(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples.size(), 24000u);
}

TEST_F(AudioRecorderTest, MetersMeasureTheSamplesSinceTheLastUpdate) {
    auto& mic = kit::Microphone::shared();
    auto r = make();
    r->meteringEnabled = true;
    r->record();
    mic.hearTone(440, 0.5);
    loop.advance(0.25);
    r->updateMeters();
    // A tone of amplitude 0.5 peaks at 20 * log10(0.5), about -6.0 dB. Its average is taken from
    // the RMS, 0.5 / sqrt(2), about -9.0 dB.
    EXPECT_NEAR(r->peakPower(0), 20 * std::log10(0.5), 0.1);
    EXPECT_NEAR(r->averagePower(0), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.2);
    mic.hearSilence();
    loop.advance(0.25);
    r->updateMeters();
    // Only silence was heard since the last update, so the meter falls to its floor of -160. Had
    // the earlier tone still counted, the peak would stay near -6.
    EXPECT_EQ(r->peakPower(0), -160);
    EXPECT_EQ(r->peakPower(1), -160);  // one channel only
}

TEST_F(AudioRecorderTest, NothingIsRecordedWithoutTheMicrophone) {
    auto& session = kit::AudioSession::shared();
    // Sets how the permission question will be answered; the question itself is first put by
    // record() below.
    session.setPermissionAnswer(false);
    auto r = make();
    EXPECT_FALSE(r->record());
    EXPECT_EQ(session.recordPermission(), kit::AudioSession::RecordPermission::Denied);
    EXPECT_EQ(session.permissionRequests(), 1);
    EXPECT_FALSE(r->record());
    EXPECT_EQ(session.permissionRequests(), 1);  // asked once, then remembered
    EXPECT_FALSE(r->isRecording());

    // Changes the permission without a new question. The recorder that was refused can then
    // record; it need not be made again.
    session.simulatePermission(kit::AudioSession::RecordPermission::Granted);
    EXPECT_TRUE(r->record());
}

TEST_F(AudioRecorderTest, OnlyTheVoiceFormatCanBeRecorded) {
    kit::AudioRecorderSettings stereo;
    stereo.channels = 2;
    kit::AudioRecorderSettings floats;
    floats.isFloat = true;
    kit::AudioRecorderSettings fast;
    fast.sampleRate = 44100;
    // Each setting differs from the default in one field, so each refusal has a single cause. The
    // refusal comes as a null pointer from make().
    for (const auto& s : {stereo, floats, fast}) EXPECT_EQ(kit::AudioRecorder::make("/tmp/x.caf", s), nullptr);
}

TEST_F(AudioRecorderTest, AFileIsDeletedOnlyOnceTheRecordingStopped) {
    auto r = make();
    r->prepareToRecord();
    r->record();
    loop.advance(1);
    // Refused while recording, and the recording goes on; the same call succeeds after stop().
    EXPECT_FALSE(r->deleteRecording());
    r->stop();
    EXPECT_TRUE(r->deleteRecording());
    EXPECT_FALSE(kit::file::exists(path));
}

}  // namespace
