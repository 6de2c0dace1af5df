/*
 * Converts RGBA frames to H.264 packets and back through FFmpeg. The encoder turns each picture
 * into YUV 4:2:0 in one reused frame, sends it to the codec and collects whatever packets are
 * ready; flush() gets the rest at the end. The decoder copies each packet in, converts what comes
 * out to RGBA and keeps the last picture for its accessors. Nothing here locks, so one object
 * serves one thread at a time.
 */
#include "kit/services/VideoCodec.h"

#include <cstring>

#include "kit/services/AvLibrary.h"

namespace kit {

namespace {
// Room past a scaled picture for the scaler's vector stores.
constexpr std::size_t kScalerSlack = 256;
}  // namespace

bool loadMediaLibraries() { return av::library() != nullptr; }

// Owns the FFmpeg objects. The pointers start null and the free functions accept null, so an
// open() that gives up halfway releases just what it had made.
struct VideoEncoder::Impl {
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;

    ~Impl() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    }

    // Takes packets until the codec has none ready, which is an ordinary end and not a failure.
    // The bytes are copied out because the one packet is reused.
    std::vector<VideoPacket> drain() {
        std::vector<VideoPacket> out;
        while (avcodec_receive_packet(ctx, packet) == 0) {
            out.push_back(VideoPacket{std::string(reinterpret_cast<const char*>(packet->data), std::size_t(packet->size)),
                                      packet->pts, (packet->flags & AV_PKT_FLAG_KEY) != 0});
            av_packet_unref(packet);
        }
        return out;
    }
};

VideoEncoder::VideoEncoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoEncoder::~VideoEncoder() = default;

std::unique_ptr<VideoEncoder> VideoEncoder::open(int width, int height, int fps, int bitRate, int keyInterval) {
    // Clearing the low bit makes sizes even, as 4:2:0 colour planes are half as wide and high: 641
    // becomes 640. The limits are checked after the rounding.
    width &= ~1;
    height &= ~1;
    if (width < 16 || height < 16 || width > 4096 || height > 4096 || fps <= 0 || fps > 120 || bitRate <= 0 ||
        keyInterval <= 0) {
        return nullptr;
    }
    if (!av::library()) return nullptr;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->ctx = avcodec_alloc_context3(codec);
    AVCodecContext* c = impl->ctx;
    c->width = width;
    c->height = height;
    // One tick is one frame, so at 30 fps a pts of 90 lies at three seconds.
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->bit_rate = bitRate;
    c->gop_size = keyInterval;
    // An equal minimum and maximum distance, with scene cuts off below, keeps key frames evenly
    // spaced: 60 at 30 fps gives one every two seconds.
    c->keyint_min = keyInterval;
    c->max_b_frames = 0;
    c->thread_count = 1;
    // The container's header carries the parameter sets.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // These must be set before the codec opens. Their results are ignored, so an H.264 encoder
    // without such options can still be used.
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    av_opt_set(c->priv_data, "x264-params", "scenecut=0", 0);
    if (avcodec_open2(c, codec, nullptr) < 0) return nullptr;
    impl->frame = av_frame_alloc();
    impl->frame->format = c->pix_fmt;
    impl->frame->width = width;
    impl->frame->height = height;
    if (av_frame_get_buffer(impl->frame, 0) < 0) return nullptr;
    impl->packet = av_packet_alloc();
    // Both sizes are equal: this context changes the pixel format and scales nothing.
    impl->sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                               nullptr, nullptr, nullptr);
    if (!impl->sws) return nullptr;
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(impl)));
}

int VideoEncoder::width() const { return impl_->ctx->width; }
int VideoEncoder::height() const { return impl_->ctx->height; }
const void* VideoEncoder::context() const { return impl_->ctx; }

std::string VideoEncoder::extradata() const {
    const AVCodecContext* c = impl_->ctx;
    return c->extradata ? std::string(reinterpret_cast<const char*>(c->extradata), std::size_t(c->extradata_size))
                        : std::string();
}

// The rows of `rgba` must be exactly width() * 4 bytes apart, by the rounded width: an encoder
// opened at 641 reads rows of 2560 bytes.
std::vector<VideoPacket> VideoEncoder::encode(const std::uint8_t* rgba, std::int64_t pts) {
    // The codec may still hold the previous picture's buffer; this gives the frame a new one in
    // that case instead of overwriting it.
    if (av_frame_make_writable(impl_->frame) < 0) return {};
    const std::uint8_t* src[1] = {rgba};
    const int stride[1] = {width() * 4};
    sws_scale(impl_->sws, src, stride, 0, height(), impl_->frame->data, impl_->frame->linesize);
    impl_->frame->pts = pts;
    if (avcodec_send_frame(impl_->ctx, impl_->frame) < 0) return {};
    return impl_->drain();
}

// A null frame tells the codec that the input has ended. It takes no more frames afterwards, so a
// later encode() returns nothing.
std::vector<VideoPacket> VideoEncoder::flush() {
    avcodec_send_frame(impl_->ctx, nullptr);
    return impl_->drain();
}

struct VideoDecoder::Impl {
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    std::vector<std::uint8_t> picture;
    int outW = 0, outH = 0, srcW = 0, srcH = 0;

    ~Impl() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& extradata) {
    if (!av::library()) return nullptr;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->ctx = avcodec_alloc_context3(codec);
    impl->ctx->thread_count = 1;
    if (!extradata.empty()) {
        // Allocated with FFmpeg's allocator because the context frees it, and zeroed past the end
        // because its parsers may read beyond the data.
        impl->ctx->extradata = static_cast<std::uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(impl->ctx->extradata, extradata.data(), extradata.size());
        impl->ctx->extradata_size = int(extradata.size());
    }
    if (avcodec_open2(impl->ctx, codec, nullptr) < 0) return nullptr;
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
}

bool VideoDecoder::decode(const std::uint8_t* data, std::size_t size, int outWidth, int outHeight) {
    Impl& d = *impl_;
    // The copy brings the padding the decoder needs, so the caller's buffer needs none and can go
    // after the call.
    if (av_new_packet(d.packet, int(size)) < 0) return false;
    std::memcpy(d.packet->data, data, size);
    const int sent = avcodec_send_packet(d.ctx, d.packet);
    av_packet_unref(d.packet);
    if (sent < 0) return false;
    bool got = false;
    // A packet may yield no picture or several; each overwrites the one before, so the last
    // remains.
    while (avcodec_receive_frame(d.ctx, d.frame) == 0) {
        // Each side falls back by itself: 320 x 0 for a 1280 x 720 picture gives 320 x 720,
        // without keeping the proportions.
        const int w = outWidth > 0 ? outWidth : d.frame->width;
        const int h = outHeight > 0 ? outHeight : d.frame->height;
        // The context is reused until a size or the pixel format changes, so a stream may change
        // size midway.
        d.sws = sws_getCachedContext(d.sws, d.frame->width, d.frame->height, AVPixelFormat(d.frame->format), w, h,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!d.sws) {
            av_frame_unref(d.frame);
            continue;
        }
        // The scaler's vector code may write a little past the last line:
        // the buffer keeps room for that beyond the picture's own bytes.
        const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
        d.picture.resize(bytes + kScalerSlack);
        std::uint8_t* dst[1] = {d.picture.data()};
        const int stride[1] = {w * 4};
        sws_scale(d.sws, d.frame->data, d.frame->linesize, 0, d.frame->height, dst, stride);
        // Back to the exact size, 921600 bytes for 640 x 360. The capacity stays, so the next
        // picture of that size allocates nothing.
        d.picture.resize(bytes);
        d.outW = w;
        d.outH = h;
        d.srcW = d.frame->width;
        d.srcH = d.frame->height;
        av_frame_unref(d.frame);
        got = true;
    }
    return got;
}

const std::vector<std::uint8_t>& VideoDecoder::picture() const { return impl_->picture; }
int VideoDecoder::pictureWidth() const { return impl_->outW; }
int VideoDecoder::pictureHeight() const { return impl_->outH; }
int VideoDecoder::sourceWidth() const { return impl_->srcW; }
int VideoDecoder::sourceHeight() const { return impl_->srcH; }
// Drops the codec's buffered and reference pictures. The last converted picture and its sizes stay
// readable.
void VideoDecoder::reset() { avcodec_flush_buffers(impl_->ctx); }

}  // namespace kit
