/*
 * Records by pulling samples on demand: the time since the start says how many samples should be
 * held, and the shortfall is taken from the microphone. begin() clears the buffer and meters and
 * may set a timer for the limit. stop(), that timer and the destructor each bring the buffer up to
 * date and then write it to the CAF file; until then the sound is held in memory.
 */
#include "kit/media/AudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "kit/media/AudioFile.h"
#include "kit/media/AudioSession.h"
#include "kit/media/Microphone.h"

namespace kit {
namespace {

constexpr float kSilenceDb = -160;

float decibels(double fraction) {
    // The logarithm of 0 is minus infinity, so zero goes straight to the floor. A fraction of 0.5
    // gives about -6 dB.
    if (fraction <= 0) return kSilenceDb;
    return std::max(kSilenceDb, static_cast<float>(20 * std::log10(fraction)));
}

}  // namespace

std::shared_ptr<AudioRecorder> AudioRecorder::make(std::string path, const AudioRecorderSettings& s) {
    if (s.sampleRate != PcmAudio::kVoiceRate || s.channels != 1 || s.bitDepth != 16 || s.isFloat ||
        s.isBigEndian || s.isNonInterleaved || path.empty()) {
        return nullptr;
    }
    return std::shared_ptr<AudioRecorder>(new AudioRecorder(std::move(path)));
}

AudioRecorder::~AudioRecorder() {
    // Let go mid-recording: what was heard so far stays in the file.
    if (recording_) {
        // finish() cannot be used here, because shared_from_this() throws once the last owner is
        // gone; the delegate is therefore not told.
        catchUp();
        AudioFile::writeCaf(path_, audio_);
    }
}

bool AudioRecorder::prepareToRecord() { return AudioFile::writeCaf(path_, audio_); }

bool AudioRecorder::record() { return begin(0); }

bool AudioRecorder::recordForDuration(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negatives. Zero must not
    // reach begin(), where it means no limit.
    if (!(seconds > 0)) return false;
    return begin(seconds);
}

bool AudioRecorder::begin(double duration) {
    if (recording_) return true;
    // Asked before anything is reset, so a refusal leaves the previous recording's samples in
    // place.
    if (!AudioSession::shared().requestRecordPermission()) return false;
    audio_ = PcmAudio{};
    meteredUpTo_ = 0;
    peak_ = average_ = kSilenceDb;
    stoppedAtDuration_ = false;
    recording_ = true;
    startedAt_ = Clock::now();
    // Beyond about a century is no limit at all (and would not fit a timer).
    duration_ = duration < 3e9 ? duration : 0;
    if (duration_ > 0) {
        std::weak_ptr<AudioRecorder> weak = weak_from_this();
        limit_ = Timer::scheduled(duration_, false, [weak] {
            if (auto self = weak.lock()) self->finish(true);
        });
    }
    return true;
}

void AudioRecorder::catchUp() {
    if (!recording_) return;
    double elapsed = Clock::now() - startedAt_;
    // Capped so that a timer firing late does not make the recording longer than asked.
    if (duration_ > 0) elapsed = std::min(elapsed, duration_);
    // Counting from the start, not from the last call, keeps rounding errors from adding up. At
    // 8000 samples a second, 0.25 s means 2000; with 1200 held, 800 more are taken.
    const auto want = static_cast<std::size_t>(std::llround(std::max(0.0, elapsed) * PcmAudio::kVoiceRate));
    if (want > audio_.samples.size()) {
        auto more = Microphone::shared().take(want - audio_.samples.size());
        audio_.samples.insert(audio_.samples.end(), more.begin(), more.end());
    }
}

void AudioRecorder::finish(bool atDuration) {
    if (!recording_) return;
    // Must come before the flag is cleared, since catchUp() does nothing when not recording.
    catchUp();
    recording_ = false;
    stoppedAtDuration_ = atDuration;
    limit_.invalidate();
    const bool ok = AudioFile::writeCaf(path_, audio_);
    auto keep = shared_from_this();
    if (auto d = delegate.lock()) d->audioRecorderDidFinishRecording(*this, ok);
}

void AudioRecorder::stop() { finish(false); }

bool AudioRecorder::deleteRecording() {
    if (recording_) return false;
    return file::remove(path_);
}

double AudioRecorder::currentTime() {
    if (!recording_) return 0;
    catchUp();
    const double elapsed = Clock::now() - startedAt_;
    return duration_ > 0 ? std::min(elapsed, duration_) : elapsed;
}

void AudioRecorder::updateMeters() {
    if (!meteringEnabled) return;
    catchUp();
    const auto& s = audio_.samples;
    if (meteredUpTo_ >= s.size()) {
        peak_ = average_ = kSilenceDb;
        return;
    }
    int maxAbs = 0;
    double sumSquares = 0;
    for (std::size_t i = meteredUpTo_; i < s.size(); ++i) {
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
        const int v = std::abs(static_cast<int>(s[i]));
        maxAbs = std::max(maxAbs, v);
        sumSquares += double(v) * v;
    }
    const double n = double(s.size() - meteredUpTo_);
    // Moves the mark on, so the next update measures only newer samples; with none, both meters
    // read silence.
    meteredUpTo_ = s.size();
    peak_ = decibels(maxAbs / 32768.0);
    // Root mean square: samples 3 and -4 give sqrt(25 / 2), about 3.5, against a peak of 4.
    average_ = decibels(std::sqrt(sumSquares / n) / 32768.0);
}

float AudioRecorder::peakPower(int channel) const { return channel == 0 && meteringEnabled ? peak_ : kSilenceDb; }
float AudioRecorder::averagePower(int channel) const {
    return channel == 0 && meteringEnabled ? average_ : kSilenceDb;
}

}  // namespace kit
