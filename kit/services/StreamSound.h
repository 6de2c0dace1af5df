#pragma once
// The sound of a stream being played: its packets decoded and converted to
// what the sound output takes (16-bit, two channels, 44.1 kHz).  The library
// types stay in the source; the player hands over its own.

#include <cstddef>
#include <memory>

namespace kit {

class SoundLine;

class StreamSound {
public:
    // `codecParameters` is the stream's AVCodecParameters; a `packet` (an
    // AVPacket) carrying new set-up bytes gives them.  Nothing when no
    // decoder takes it.
    static std::unique_ptr<StreamSound> open(const void* codecParameters, const void* packet = nullptr);
    // Whether the packet brings set-up bytes (the decoder is opened anew).
    static bool bringsSetUp(const void* packet);
    ~StreamSound();

    // Decodes one packet (an AVPacket) into the output; the frames written.
    std::size_t play(const void* packet, SoundLine& out);
    // Forgets what was decoded ahead (after a seek).
    void reset();

private:
    struct Impl;
    explicit StreamSound(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kit
