#pragma once
// The desktop's speaker as the sound output (SDL's audio): what players
// write is queued to the audio device and heard; clearing drops the queue.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/media/SoundOutput.h"

namespace kit::window {

class Speaker : public SoundSink {
public:
    // Opens the default audio device; nothing (error says why) without one.
    // A device opened not playing keeps all that is queued until it is
    // dropped: the queue can be read without the device draining it.
    static std::shared_ptr<Speaker> open(std::string* error = nullptr, bool playing = true);
    ~Speaker() override;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void write(const std::int16_t* samples, std::size_t frames) override;
    void clear() override;
    // Bytes queued and not yet heard.
    std::uint32_t queuedBytes() const;

private:
    explicit Speaker(std::uint32_t device) : device_(device) {}
    std::uint32_t device_;
};

}  // namespace kit::window
