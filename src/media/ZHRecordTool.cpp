/*
 * Keeps one shared voice tool per environment and runs three separate media paths on it. Recording
 * goes from startRecord through recorder(), which opens a new file and starts it, to stopRecord or
 * finishRecordAtLimit, which measure the clip before letting the recorder go. Local playback swaps
 * player and reports through PlayStatusBlocks; streaming swaps netPlay and reports through
 * NetPlayStatusBlocks. recordFilePath links recording to playback, since playRecord plays whatever
 * it names. recorder_ and recordStarted_ must be read together: a recorder can be held although
 * recording was refused.
 */
#include "src/media/ZHRecordTool.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/AudioSession.h"
#include "kit/media/AudioStreamPlayer.h"
#include "kit/media/Microphone.h"
#include "kit/net/Reachability.h"

namespace client {
namespace {

// The environment's one tool.  What the tool uses as it goes away (the loop
// its timers are on, the session its player listens to, the microphone a
// recorder let go mid-clip reads) is made first, so it is torn down after.
struct ZHRecordToolSlot {
    ZHRecordToolSlot() {
        kit::RunLoop::main();
        kit::AudioSession::shared();
        kit::Microphone::shared();
        kit::Reachability::shared();
        // Made in the body, not in a member initializer, because an initializer would run before
        // the four calls above and undo the teardown order.
        tool = std::make_shared<ZHRecordTool>();
    }
    std::shared_ptr<ZHRecordTool> tool;
};

}  // namespace

// Each call resets the limits and drops the recorder, so a caller sets its own limits after
// fetching the tool and keeps the pointer for the whole recording. Fetching it again midway would
// end the clip and forget its path. Players, the session pointer and both status blocks are left
// as they were.
std::shared_ptr<ZHRecordTool> ZHRecordTool::shareZHRecordTool() {
    auto tool = kit::Environment::current().get<ZHRecordToolSlot>().tool;
    tool->maxRecordTime = DBL_MAX;
    tool->minRecordTime = 1;
    tool->recordFilePath.clear();
    // A recording in progress ends unjudged; what it heard stays in its file.
    tool->recorder_.reset();
    tool->recordStarted_ = false;
    return tool;
}

ZHRecordTool::~ZHRecordTool() {
    if (netPlay) {
        // netPlay is a public shared pointer, so another holder may keep the stream alive after
        // the tool is gone. It is therefore detached and stopped by hand instead of relying on the
        // pointer's release.
        netPlay->onStatusChange = nullptr;
        netPlay->onPlayedToEnd = nullptr;
        netPlay->pause();
        netPlay->setRate(0);
        netPlay->cancelPendingSeeks();
        netPlay->cancelLoading();
    }
}

std::string ZHRecordTool::newClipPath() const {
    const std::string stem =
        kit::Sandbox::caches() + "/Record" + kit::DateFormat::format(kit::Clock::now(), "yyyy-MM-dd-HH-mm-ss");
    // Two clips started within one second must not share a file: the second
    // would overwrite the first, which its owner may still be sending.
    std::string path = stem + ".caf";
    // The first free name wins: if the stem's .caf exists, "-1.caf" is tried, then "-2.caf", and
    // so on.
    for (int n = 1; kit::file::exists(path); ++n) path = stem + "-" + std::to_string(n) + ".caf";
    return path;
}

// Getter with a side effect: with nothing held it picks a path, creates the recorder and starts
// it. Code that only wants to look must use heldRecorder(). A refused recorder stays held with
// recordStarted_ false, so later calls return it without a new attempt until stopRecord or
// shareZHRecordTool drops it.
std::shared_ptr<kit::AudioRecorder> ZHRecordTool::recorder() {
    if (recorder_) return recorder_;
    recordFilePath = newClipPath();
    recorder_ = kit::AudioRecorder::make(recordFilePath, kit::AudioRecorderSettings{});
    if (!recorder_) return nullptr;
    recorder_->prepareToRecord();
    kit::log::printf("最长录音时间--%lf", maxRecordTime);
    // The extra second lets a clip run past the maximum, so the judge can tell an over-long one
    // from one that just fits: with a maximum of 60 the recorder stops itself at 61, and 61 > 60
    // is too long. With DBL_MAX, adding 1 changes nothing.
    recordStarted_ = recorder_->recordForDuration(maxRecordTime + 1);
    recorder_->delegate = weak_from_this();
    recorder_->meteringEnabled = true;
    if (!recordStarted_) {
        // The microphone was refused: no clip, so no file either.
        recorder_->deleteRecording();
        kit::log::line("录音未开始: 麦克风不可用");
    }
    return recorder_;
}

void ZHRecordTool::startRecord() {
    // session stays null until the first recording; the playback code checks it and leaves the
    // audio category alone until then. The category is set before recorder() is called because
    // that call already starts recording.
    session = &kit::AudioSession::shared();
    session->setCategory(kit::AudioSession::Category::Record);
    session->setActive(true);
    if (auto r = recorder(); r && recordStarted_) r->record();
}

int ZHRecordTool::stopRecord() {
    // The clip is judged by 1 and 60 seconds whatever limits were set before, and these values
    // stay until they are set again or the tool is fetched anew.
    minRecordTime = 1;
    maxRecordTime = 60;
    // Judged before the recorder is stopped and released, since the length is read from it and a
    // missing recorder counts as not started.
    const int r = isValidateRecord();
    if (recorder_) recorder_->stop();
    recorder_.reset();
    recordStarted_ = false;
    return r;
}

void ZHRecordTool::cancelRecord() {
    // stopRecord may already have deleted a clip outside the limits; the removal below covers one
    // that passed. recordFilePath keeps its text afterwards.
    stopRecord();
    removeFileAtPath(recordFilePath);
}

void ZHRecordTool::removeFileAtPath(const std::string& path) {
    if (!path.empty()) kit::file::remove(path);
}

// Has side effects despite its name: a clip outside the limits is stopped and its file deleted,
// while one that passes is left running for stopRecord to end. With limits 1 and 60, 0.4 s gives
// -1, 12.7 s gives 12 and 61 s gives 0. A kept clip gives at least 1 there, so it can't be
// mistaken for kRecordTooLong.
int ZHRecordTool::isValidateRecord() {
    if (!recorder_ || !recordStarted_) {
        kit::log::printf("%f %f %lf", 0.0, minRecordTime, maxRecordTime);
        return kRecordNotStarted;
    }
    // A recorder that stopped itself at its duration still has its length:
    // judging it as 0 would keep an over-long file nobody owns.
    const float t = static_cast<float>(recorder_->isRecording() ? recorder_->currentTime()
                                                                : recorder_->recordedDuration());
    kit::log::printf("%f %f %lf", static_cast<double>(t), minRecordTime, maxRecordTime);
    // Nothing heard at all (a tap) is too short, not a clip.
    if (t < minRecordTime) {
        recorder_->stop();
        recorder_->deleteRecording();
        return kRecordTooShort;
    }
    if (t > maxRecordTime) {
        recorder_->stop();
        recorder_->deleteRecording();
        return kRecordTooLong;
    }
    return static_cast<int>(t);
}

int ZHRecordTool::finishRecordAtLimit() {
    if (!recorder_ || !recordStarted_) return kRecordNotStarted;
    const double t = recorder_->isRecording() ? recorder_->currentTime() : recorder_->recordedDuration();
    recorder_->stop();
    recorder_.reset();
    recordStarted_ = false;
    // Capped and then cut to whole seconds: 60.8 with a maximum of 60 gives 60. Here a 0 means
    // less than one second was kept, not kRecordTooLong.
    return static_cast<int>(std::min(t, maxRecordTime));
}

void ZHRecordTool::playRecord() {
    // While a local clip is playing the call does nothing, so a repeated tap doesn't restart it.
    if (!recordFilePath.empty() && !(player && player->isPlaying())) playAudioWith(recordFilePath);
}

void ZHRecordTool::playAudioWith(const std::string& path) {
    // The player is made first: "playing" is told only for a file that opens.
    auto made = kit::AudioPlayer::make(path);
    if (!made) {
        kit::log::printf("无法播放: %s", path.c_str());
        if (player) player->stop();
        player.reset();
        tellPlay(kPlayFailed);
        return;
    }
    if (player) player->stop();
    player = made;
    tellPlay(kPlayStarted);
    player->delegate = weak_from_this();
    if (session) session->setCategory(kit::AudioSession::Category::Playback);
    player->prepareToPlay();
    player->play();
}

// The stop is told even when no player is held, so callers can reset their display without
// checking first.
void ZHRecordTool::stopPlayAudio() {
    tellPlay(kPlayStopped);
    if (player) player->stop();
    player.reset();
}

void ZHRecordTool::netPlayAudioWithUrl(const std::string& url) {
    const auto status = kit::Reachability::shared().status();
    if (status == kit::Reachability::Status::Unknown || status == kit::Reachability::Status::NotReachable) {
        tellNet(kNetFailed);
        return;
    }
    if (netPlay) {
        // The old handlers must go before netPlay is replaced: netStatusChanged reads the status
        // of the current stream, so a late event from the old one would be reported as the new
        // one's state.
        netPlay->onStatusChange = nullptr;
        netPlay->onPlayedToEnd = nullptr;
    }
    netPlay = kit::AudioStreamPlayer::make(url);
    // The tool owns the stream and the stream owns these handlers; a strong pointer in them would
    // form a cycle and neither would be freed.
    std::weak_ptr<ZHRecordTool> weak = weak_from_this();
    netPlay->onStatusChange = [weak](kit::AudioStreamPlayer::Status) {
        if (auto self = weak.lock()) self->netStatusChanged();
    };
    netPlay->onPlayedToEnd = [weak] {
        if (auto self = weak.lock()) self->playbackFinished();
    };
    netPlay->play();
    // Not yet playing: the flag turns true when the stream reports ReadyToPlay.
    isPlaying = false;
}

void ZHRecordTool::netStatusChanged() {
    if (!netPlay) return;
    switch (netPlay->status()) {
    case kit::AudioStreamPlayer::Status::Failed: tellNet(kNetFailed); break;
    case kit::AudioStreamPlayer::Status::ReadyToPlay:
        isPlaying = true;
        tellNet(kNetReady);
        break;
    case kit::AudioStreamPlayer::Status::Unknown: tellNet(kNetUnknown); break;
    }
}

void ZHRecordTool::playbackFinished() {
    isPlaying = false;
    tellNet(kNetFinished);
    haltNetPlay();
}

void ZHRecordTool::stopNetPlayVoice() {
    isPlaying = false;
    tellNet(kNetStopped);
    haltNetPlay();
}

// The stream stays in netPlay with its handlers attached; the next netPlayAudioWithUrl or the
// destructor detaches them.
void ZHRecordTool::haltNetPlay() {
    if (!netPlay) return;
    netPlay->pause();
    netPlay->cancelPendingSeeks();
    netPlay->cancelLoading();
}

// A clip that finished well moves the session from Record to Playback, ready for listening, and is
// told with the same code as the end of playback. A failed one changes nothing and tells nobody.
void ZHRecordTool::audioRecorderDidFinishRecording(kit::AudioRecorder&, bool ok) {
    if (!ok) return;
    if (session) {
        session->setCategory(kit::AudioSession::Category::Playback);
        session->setActive(true);
    }
    tellPlay(kPlayStopped);
}

void ZHRecordTool::audioPlayerDidFinishPlaying(kit::AudioPlayer&, bool) { tellPlay(kPlayStopped); }
void ZHRecordTool::audioPlayerBeginInterruption(kit::AudioPlayer&) { tellPlay(kPlayStopped); }
void ZHRecordTool::audioPlayerEndInterruption(kit::AudioPlayer&) { tellPlay(kPlayStarted); }

void ZHRecordTool::tellPlay(int code) {
    if (PlayStatusBlocks) {
        // A copy is called because the block may replace or clear PlayStatusBlocks while it runs,
        // which would destroy the function being executed.
        auto block = PlayStatusBlocks;
        block(code);
    }
}

void ZHRecordTool::tellNet(int code) {
    if (NetPlayStatusBlocks) {
        auto block = NetPlayStatusBlocks;
        block(code);
    }
}

}  // namespace client
