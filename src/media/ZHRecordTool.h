#pragma once
// The one voice tool of the app: records clips from the microphone into the
// caches folder, judges their length, plays a local file and streams a clip
// from the network, telling its callers through two status blocks.

#include <cfloat>
#include <functional>
#include <memory>
#include <string>

#include "kit/media/AudioPlayer.h"
#include "kit/media/AudioRecorder.h"

namespace kit {
class AudioSession;
class AudioStreamPlayer;
}  // namespace kit

namespace client {

class ZHRecordTool : public kit::AudioRecorderDelegate,
                     public kit::AudioPlayerDelegate,
                     public std::enable_shared_from_this<ZHRecordTool> {
public:
    // PlayStatusBlocks codes.
    static constexpr int kPlayStarted = 1;
    static constexpr int kPlayStopped = 2;
    // The file could not be opened: nothing plays.
    static constexpr int kPlayFailed = 3;
    // NetPlayStatusBlocks codes.
    static constexpr int kNetReady = 1;
    static constexpr int kNetUnknown = 2;
    static constexpr int kNetFailed = 3;
    static constexpr int kNetFinished = 4;
    static constexpr int kNetStopped = 5;
    // stopRecord results besides the whole seconds kept.
    static constexpr int kRecordTooShort = -1;
    static constexpr int kRecordTooLong = 0;
    // No recording ran: the microphone may not be used.
    static constexpr int kRecordNotStarted = -2;

    // The one tool, reset: limits 1 s and none, no path, no recorder.
    static std::shared_ptr<ZHRecordTool> shareZHRecordTool();

    std::function<void(int)> PlayStatusBlocks;
    std::function<void(int)> NetPlayStatusBlocks;
    // The recorder of the clip being recorded; reading it while none is held
    // starts a new recording on a new file.
    std::shared_ptr<kit::AudioRecorder> recorder();
    // The recorder held, without starting one.
    const std::shared_ptr<kit::AudioRecorder>& heldRecorder() const { return recorder_; }
    std::shared_ptr<kit::AudioPlayer> player;
    std::shared_ptr<kit::AudioStreamPlayer> netPlay;
    bool isPlaying = false;
    kit::AudioSession* session = nullptr;
    double minRecordTime = 1;
    double maxRecordTime = DBL_MAX;
    std::string recordFilePath;

    void startRecord();
    int stopRecord();
    void cancelRecord();
    static void removeFileAtPath(const std::string& path);
    int isValidateRecord();
    // Ends the recording at its time limit and keeps the clip whatever its
    // length; the whole seconds kept, at most the maximum.
    int finishRecordAtLimit();

    void playRecord();
    void playAudioWith(const std::string& path);
    void stopPlayAudio();
    void netPlayAudioWithUrl(const std::string& url);
    void stopNetPlayVoice();
    void playbackFinished();

    void audioRecorderDidFinishRecording(kit::AudioRecorder& recorder, bool ok) override;
    void audioPlayerDidFinishPlaying(kit::AudioPlayer& player, bool ok) override;
    void audioPlayerBeginInterruption(kit::AudioPlayer& player) override;
    void audioPlayerEndInterruption(kit::AudioPlayer& player) override;

    ZHRecordTool() = default;
    ~ZHRecordTool() override;

private:
    void tellPlay(int code);
    void tellNet(int code);
    // Stops the stream where it is, with nothing left loading.
    void haltNetPlay();
    std::string newClipPath() const;
    void netStatusChanged();

    std::shared_ptr<kit::AudioRecorder> recorder_;
    // Whether the held recorder is running (record was allowed).
    bool recordStarted_ = false;
};

}  // namespace client
