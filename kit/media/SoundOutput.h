#pragma once
// Where played sound goes: the one output of the process, 16-bit samples,
// two channels interleaved at 44.1 kHz.  Headless there is no speaker: the
// null output takes the samples and only counts them, so a test can see
// sound reached it.  The desktop window puts its speaker in its place.
// Writing and clearing are safe from any thread (players decode on their own).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kit {

class SoundSink {
public:
    virtual ~SoundSink() = default;
    // `frames` frames of kChannels interleaved samples, to be heard next.
    virtual void write(const std::int16_t* samples, std::size_t frames) = 0;
    // Drops what was given but not heard yet.
    virtual void clear() {}
};

// What players write to.  It outlives the output it came from: a player's
// thread may still be writing while its environment goes away, and its
// samples then go nowhere.
class SoundLine {
public:
    void write(const std::int16_t* samples, std::size_t frames);
    void clear();
    std::int64_t framesPlayed() const { return frames_.load(); }

private:
    friend class SoundOutput;
    mutable std::mutex mu_;
    std::shared_ptr<SoundSink> sink_;
    std::atomic<std::int64_t> frames_{0};
};

class SoundOutput {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    static SoundOutput& shared();

    SoundOutput() : line_(std::make_shared<SoundLine>()) {}
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // nullptr puts the null output back.
    void setSink(std::shared_ptr<SoundSink> sink);
    void write(const std::int16_t* samples, std::size_t frames) { line_->write(samples, frames); }
    // Silence at once: a pause or a stop.
    void clear() { line_->clear(); }
    // Frames taken since the start (by whichever output).
    std::int64_t framesPlayed() const { return line_->framesPlayed(); }
    // For a writer on another thread, which may outlive this output.
    std::shared_ptr<SoundLine> line() const { return line_; }

private:
    std::shared_ptr<SoundLine> line_;
};

}  // namespace kit
