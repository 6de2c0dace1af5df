#pragma once
// H.264 pictures both ways, for the live publisher, the video player and
// the benchmarks: RGBA frames in, encoded packets out (no B-frames, a key
// frame every `keyInterval` frames), and packets back to RGBA at a chosen
// size.  The library types stay in the source.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// Loads the media libraries now instead of at a first stream, encoder or
// decoder (they load once, on whichever thread asks first); false when they
// cannot be loaded, and every stream then ends in an error.
bool loadMediaLibraries();

struct VideoPacket {
    std::string bytes;
    std::int64_t pts = 0;  // in frames
    bool key = false;
};

class VideoEncoder {
public:
    // Sizes are rounded down to even numbers.  Nothing when the encoder
    // cannot be opened (an odd setting, a bit rate of 0 or less).
    static std::unique_ptr<VideoEncoder> open(int width, int height, int fps, int bitRate, int keyInterval);
    ~VideoEncoder();

    int width() const;
    int height() const;
    // The codec's set-up bytes (for a container's header).
    std::string extradata() const;
    // One width() x height() RGBA frame; the packets that came out.
    std::vector<VideoPacket> encode(const std::uint8_t* rgba, std::int64_t pts);
    std::vector<VideoPacket> flush();
    // The encoder's own context, for the publisher's muxer.
    const void* context() const;

private:
    struct Impl;
    explicit VideoEncoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class VideoDecoder {
public:
    // extradata as the container gave it (may be empty when the stream
    // carries it in band).
    static std::unique_ptr<VideoDecoder> open(const std::string& extradata);
    ~VideoDecoder();

    // Feeds one packet; true when a picture came out, which picture() then
    // holds scaled to outWidth x outHeight (0: the picture's own size).
    bool decode(const std::uint8_t* data, std::size_t size, int outWidth = 0, int outHeight = 0);
    const std::vector<std::uint8_t>& picture() const;
    int pictureWidth() const;
    int pictureHeight() const;
    // The decoded size before scaling.
    int sourceWidth() const;
    int sourceHeight() const;
    void reset();

private:
    struct Impl;
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kit
