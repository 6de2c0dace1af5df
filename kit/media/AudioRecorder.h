#pragma once
// Records the stand-in microphone into a sound file (CAF, linear PCM).  Time
// is the clock's: while recording, the samples of the time that has passed
// are taken from the microphone whenever the recorder is asked anything, and
// a recording with a duration stops itself when the clock reaches it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Timer.h"
#include "kit/media/PcmAudio.h"

namespace kit {

class AudioRecorder;

class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    // Stopped, or reached its duration; ok is false when the file could not be written.
    virtual void audioRecorderDidFinishRecording(AudioRecorder&, bool /*ok*/) {}
};

struct AudioRecorderSettings {
    double sampleRate = PcmAudio::kVoiceRate;
    int channels = 1;
    int bitDepth = 16;
    bool isFloat = false;
    bool isBigEndian = false;
    bool isNonInterleaved = false;
};

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
public:
    // nullptr for settings the device cannot record (anything other than
    // 8 kHz mono 16-bit interleaved little-endian integers).
    static std::shared_ptr<AudioRecorder> make(std::string path, const AudioRecorderSettings& settings);
    ~AudioRecorder();

    const std::string& path() const { return path_; }

    // Creates the (empty) file.
    bool prepareToRecord();
    // False when the microphone may not be used (asking first when undecided).
    bool record();
    bool recordForDuration(double seconds);
    void stop();
    // Removes the file; refused while recording.
    bool deleteRecording();

    bool isRecording() const { return recording_; }
    // Seconds into the running recording; 0 when not recording.
    double currentTime();
    // Length of the recording held (running or finished).
    double recordedDuration() const { return audio_.duration(); }
    // Whether the last recording ended by reaching its duration.
    bool stoppedAtDuration() const { return stoppedAtDuration_; }

    bool meteringEnabled = false;
    // Measures the samples since the previous update.
    void updateMeters();
    // Decibels of full scale: 0 is the loudest, -160 silence.
    float peakPower(int channel) const;
    float averagePower(int channel) const;

    std::weak_ptr<AudioRecorderDelegate> delegate;

private:
    explicit AudioRecorder(std::string path) : path_(std::move(path)) {}
    bool begin(double duration);
    void catchUp();
    void finish(bool atDuration);

    std::string path_;
    PcmAudio audio_;
    bool recording_ = false;
    bool stoppedAtDuration_ = false;
    double startedAt_ = 0;
    double duration_ = 0;  // 0: no limit
    std::size_t meteredUpTo_ = 0;
    float peak_ = -160;
    float average_ = -160;
    Timer limit_;
};

}  // namespace kit
