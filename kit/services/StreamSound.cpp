/*
 * Decodes audio packets with FFmpeg and writes them to a sound line as interleaved 16-bit samples
 * at SoundOutput's rate and channel count. Opening builds the decoder from the stream's parameters
 * and any set-up bytes a packet brings; each played packet is then sent to it and drained of the
 * frames it yields. The converter is made from the first usable frame and kept until a reset.
 * Packets and parameters arrive as void pointers, so callers must pass a real AVPacket and
 * AVCodecParameters.
 */
#include "kit/services/StreamSound.h"

#include <cstring>
#include <vector>

#include "kit/media/SoundOutput.h"
#include "kit/services/AvLibrary.h"

namespace kit {

struct StreamSound::Impl {
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* swr = nullptr;
    std::vector<std::int16_t> out;

    // Each of these calls accepts a null object, so an Impl left half built by a failed open is
    // released the same way.
    ~Impl() {
        swr_free(&swr);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }

    // The converter follows the decoded frames' own format.
    bool converterFor(AVFrame& f) {
        if (swr) return true;
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, SoundOutput::kChannels);
        const int rc = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, SoundOutput::kRate, &f.ch_layout,
                                           AVSampleFormat(f.format), f.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&stereo);
        return rc >= 0 && swr_init(swr) >= 0;
    }

    // Returns the samples written per channel, not bytes or single values. The loop ends on any
    // negative result, whether the decoder wants more input or has failed.
    std::size_t drain(SoundLine& sink) {
        std::size_t written = 0;
        while (avcodec_receive_frame(codec, frame) >= 0) {
            if (frame->nb_samples > 0 && frame->sample_rate > 0 && converterFor(*frame)) {
                // An upper bound that includes samples the converter still holds; swr_convert then
                // tells how many really came out.
                const int room = swr_get_out_samples(swr, frame->nb_samples);
                if (room > 0) {
                    out.resize(std::size_t(room) * SoundOutput::kChannels);
                    auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
                    const int got = swr_convert(swr, &dst, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                                frame->nb_samples);
                    if (got > 0) {
                        sink.write(out.data(), std::size_t(got));
                        written += std::size_t(got);
                    }
                }
            }
            av_frame_unref(frame);
        }
        return written;
    }
};

StreamSound::StreamSound(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
StreamSound::~StreamSound() = default;

bool StreamSound::bringsSetUp(const void* packet) {
    std::size_t size = 0;
    const auto* p = static_cast<const AVPacket*>(packet);
    return p && av_packet_get_side_data(p, AV_PKT_DATA_NEW_EXTRADATA, &size) && size > 0;
}

std::unique_ptr<StreamSound> StreamSound::open(const void* codecParameters, const void* packet) {
    const auto* par = static_cast<const AVCodecParameters*>(codecParameters);
    if (!par || par->codec_type != AVMEDIA_TYPE_AUDIO) return nullptr;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (!decoder) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->codec = avcodec_alloc_context3(decoder);
    impl->frame = av_frame_alloc();
    if (!impl->codec || !impl->frame || avcodec_parameters_to_context(impl->codec, par) < 0) return nullptr;
    std::size_t size = 0;
    const std::uint8_t* side =
        packet ? av_packet_get_side_data(static_cast<const AVPacket*>(packet), AV_PKT_DATA_NEW_EXTRADATA, &size)
               : nullptr;
    // Set-up bytes from the packet replace those of the parameters. Empty ones, or ones of 1 MiB
    // and more, are ignored and the parameters' own stay.
    if (side && size > 0 && size < (1u << 20)) {
        av_freep(&impl->codec->extradata);
        // FFmpeg requires zeroed padding after the data, as its readers may run past the end, and
        // its own allocator, as the codec context frees this buffer.
        impl->codec->extradata = static_cast<std::uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!impl->codec->extradata) return nullptr;
        std::memcpy(impl->codec->extradata, side, size);
        impl->codec->extradata_size = int(size);
    }
    if (avcodec_open2(impl->codec, decoder, nullptr) < 0) return nullptr;
    return std::unique_ptr<StreamSound>(new StreamSound(std::move(impl)));
}

std::size_t StreamSound::play(const void* packet, SoundLine& out) {
    const auto* p = static_cast<const AVPacket*>(packet);
    // A result of 0 also comes when the decoder took the packet but has no frame ready yet.
    if (!p || avcodec_send_packet(impl_->codec, p) < 0) return 0;
    return impl_->drain(out);
}

void StreamSound::reset() {
    avcodec_flush_buffers(impl_->codec);
    // Drops samples still held from before the reset and lets the next frame's format choose a new
    // converter.
    if (impl_->swr) swr_free(&impl_->swr);
}

}  // namespace kit
