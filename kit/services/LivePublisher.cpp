/*
 * Publishes live video and sound to an RTMP address from a thread of its own. startPublishing
 * copies the settings into a Run, scales the loop pictures and starts publishLoop, which opens the
 * encoders and the FLV output, then sends a picture and the sound due with it per frame period
 * until a stop, an error or the frame limit. Pictures come from a loop, encoded once and sent
 * again, or from a moving test card. State changes and preview pictures are posted to the main
 * loop, guarded by a shared flag that the destructor clears.
 */
#include "kit/services/LivePublisher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Microphone.h"
#include "kit/media/PcmAudio.h"
#include "kit/services/AvLibrary.h"
#include "kit/services/VideoCodec.h"
#include "kit/ui/ImageView.h"

namespace kit {
namespace {

using Steady = std::chrono::steady_clock;

constexpr int kAudioRate = 44100;
constexpr int kAudioBitRate = 64000;

// FFmpeg polls this while it blocks on the network; 1 makes it give up, so a stop need not wait
// for a timeout. opaque must point to a Run's stop flag.
int interrupted(void* opaque) { return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0; }

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The RGBA pixels of an image at the given size (nearest pixel).
std::vector<std::uint8_t> pixelsAt(const Image& image, int width, int height) {
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height) * 4, 0);
    const int sw = image.pixelWidth(), sh = image.pixelHeight();
    const auto& src = image.pixels();
    // A source with fewer pixels than its size claims gives a blank, transparent picture instead
    // of a read past its end.
    if (sw <= 0 || sh <= 0 || src.size() < std::size_t(sw) * std::size_t(sh) * 4) return out;
    for (int y = 0; y < height; ++y) {
        const int sy = y * sh / height;
        for (int x = 0; x < width; ++x) {
            // Widening 2 pixels to 4 takes source columns 0, 0, 1, 1; sx stays below sw because x
            // is below width.
            const int sx = x * sw / width;
            std::memcpy(&out[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4],
                        &src[(std::size_t(sy) * std::size_t(sw) + std::size_t(sx)) * 4], 4);
        }
    }
    return out;
}

// The image at the given size: itself when it has that size already.
ImagePtr imageAt(const ImagePtr& image, int width, int height) {
    if (image->pixelWidth() == width && image->pixelHeight() == height &&
        image->pixels().size() == std::size_t(width) * std::size_t(height) * 4) {
        return image;
    }
    return Image::fromPixels(width, height, pixelsAt(*image, width, height));
}

// One AAC frame of silence as the encoder writes it once its input has been
// silent for a while (the first frames still carry its start-up delay).
std::vector<std::uint8_t> silentAacFrame(AVCodecContext* audio, AVFrame* frame, AVPacket* packet) {
    std::vector<std::uint8_t> last;
    for (int k = 0; k < 4; ++k) {
        frame->nb_samples = audio->frame_size;
        frame->format = audio->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0) return {};
        av_samples_set_silence(frame->data, 0, frame->nb_samples, audio->ch_layout.nb_channels, audio->sample_fmt);
        frame->pts = std::int64_t(k) * audio->frame_size;
        const int rc = avcodec_send_frame(audio, frame);
        av_frame_unref(frame);
        if (rc < 0) return {};
        while (avcodec_receive_packet(audio, packet) == 0) {
            last.assign(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
    return last;
}

}  // namespace

// What one publication works with, copied at its start so that later setter calls leave these
// values alone. The publisher, its thread and queued preview callbacks hold it jointly.
struct LivePublisher::Run {
    std::string url;
    int width = 0, height = 0, fps = 24, bitRate = 0, keyInterval = 24;
    std::int64_t frameLimit = 0;
    bool silent = false;
    // Also read by the muxer's interrupt callback, hence atomic.
    std::atomic<bool> stop{false};
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::atomic<bool> previewPending{false};
    // The loop: its pictures at the video's size, or a still and what is
    // painted over it in `painted` for each picture.
    std::vector<ImagePtr> loopFrames;
    ImagePtr loopStill;
    int loopCount = 0;
    LoopPainter loopPaint;
    std::vector<std::uint8_t> painted;
    Microphone* microphone = nullptr;
    std::shared_ptr<bool> alive;

    void requestStop() {
        {
            // Setting the flag under the mutex keeps the notification from falling between
            // sleepUntil's check and its wait, which would lose the wake-up.
            std::lock_guard<std::mutex> lock(wakeMutex);
            stop = true;
        }
        wake.notify_all();
    }
    std::size_t loopSize() const { return loopStill ? std::size_t(loopCount) : loopFrames.size(); }
    // Picture k of the loop (RGBA, width x height), valid until the next one is asked for.
    const std::uint8_t* loopPicture(std::size_t k) {
        if (!loopStill) return loopFrames[k]->pixels().data();
        // Starts from the plain still each time, so the painter's marks from one picture do not
        // show in the next. The painter runs on the publishing thread.
        painted.assign(loopStill->pixels().begin(), loopStill->pixels().end());
        if (loopPaint) loopPaint(int(k), painted.data(), width, height);
        return painted.data();
    }
    // Sleeps until `due` unless a stop comes first; false once stopped.
    bool sleepUntil(Steady::time_point due) {
        std::unique_lock<std::mutex> lock(wakeMutex);
        return !wake.wait_until(lock, due, [this] { return stop.load(); });
    }
};

LivePublisher::LivePublisher() : loop_(&RunLoop::main()), alive_(std::make_shared<bool>(true)) {}

// Clearing the flag first turns callbacks still queued on the loop into no-ops; the thread is
// joined because publishLoop uses this object.
LivePublisher::~LivePublisher() {
    *alive_ = false;
    if (run_) run_->requestStop();
    if (thread_.joinable()) thread_.join();
}

void LivePublisher::configure(Size videoSize, int frameRate, int bitRate, bool useInterfaceOrientation) {
    videoSize_ = videoSize;
    frameRate_ = frameRate;
    bitRate_ = bitRate;
    useInterfaceOrientation_ = useInterfaceOrientation;
}

// Made on first use with the video size of that moment; a later configure does not resize it.
// Until it exists, publishLoop's preview pictures are discarded.
std::shared_ptr<ImageView> LivePublisher::previewView() {
    if (!preview_) {
        preview_ = std::make_shared<ImageView>(Rect{0, 0, videoSize_.width, videoSize_.height});
        preview_->contentMode = ContentMode::ScaleToFill;
    }
    return preview_;
}

void LivePublisher::setPreviewFrame(const Rect& frame) { previewView()->setFrame(frame); }

void LivePublisher::setCameraState(int camera) { camera_ = camera == 0 ? 0 : 1; }

void LivePublisher::setMicGain(float gain) { gain_ = std::clamp(gain, 0.0f, 10.0f); }

void LivePublisher::setLoopFrames(std::vector<ImagePtr> frames) {
    loopFrames_ = std::move(frames);
    loopStill_.reset();
    loopPaint_ = nullptr;
}

// The still and setLoopFrames' pictures replace each other. Without a still or a positive count
// the loop is empty, and the next publication shows the test card.
void LivePublisher::setLoop(ImagePtr still, int frames, LoopPainter paint) {
    loopFrames_.clear();
    loopStill_ = frames > 0 ? std::move(still) : nullptr;
    loopCount_ = frames;
    loopPaint_ = std::move(paint);
}

// Runs on the main loop, through callbacks that publishLoop and startPublishing post. The state is
// set first, so a delegate that asks for it sees the new one.
void LivePublisher::report(LivePublisherState s) {
    state_ = s;
    if (auto d = delegate.lock()) d->connectionStatusChanged(int(s));
}

void LivePublisher::startPublishing(const std::string& url) {
    // Joins the previous thread; assigning to thread_ while it is still joinable would end the
    // program.
    stopPublishing();
    auto run = std::make_shared<Run>();
    run->url = url;
    run->width = int(videoSize_.width) & ~1;
    run->height = int(videoSize_.height) & ~1;
    run->fps = frameRate_;
    run->keyInterval = keyInterval_ > 0 ? keyInterval_ : frameRate_;
    run->bitRate = bitRate_;
    run->frameLimit = frameLimit_;
    run->silent = silent_;
    if (!silent_) run->microphone = &Microphone::shared();
    run->alive = alive_;
    for (const ImagePtr& f : loopFrames_) {
        if (f) run->loopFrames.push_back(imageAt(f, run->width, run->height));
    }
    if (loopStill_) {
        run->loopStill = imageAt(loopStill_, run->width, run->height);
        run->loopCount = loopCount_;
        run->loopPaint = loopPaint_;
    }
    run_ = run;
    framesSent_ = 0;
    state_ = LivePublisherState::Connecting;
    if (url.rfind("rtmp://", 0) != 0) {
        log::printf("publisher: not an RTMP address: %s", url.c_str());
        loop_->post([this, alive = alive_] {
            if (*alive) report(LivePublisherState::Error);
        });
        return;
    }
    thread_ = std::thread([this, run] { publishLoop(run); });
}

// Blocks until the thread has ended; the flag has to be raised first, as it is what breaks off the
// thread's sleep and network calls. An error state is kept, and the delegate is not told of the
// stop.
void LivePublisher::stopPublishing() {
    if (run_) run_->requestStop();
    if (thread_.joinable()) thread_.join();
    if (run_ && state_ != LivePublisherState::Error) state_ = LivePublisherState::Stopped;
    run_.reset();
}

std::vector<std::uint8_t> LivePublisher::testCard(int camera, int width, int height, std::int64_t frameIndex) {
    // Seven bars (rear camera: colours, front camera: greys and blues), a
    // white band sweeping down once every two seconds at 24 frames a second.
    static const std::uint8_t rear[7][3] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                            {235, 16, 235},  {235, 16, 16},  {16, 16, 235}};
    static const std::uint8_t front[7][3] = {{30, 40, 120}, {60, 80, 160}, {90, 120, 200}, {120, 160, 230},
                                             {80, 80, 80},  {140, 140, 140}, {200, 200, 200}};
    const auto& bars = camera == 0 ? rear : front;
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    // The band starts over every 48 frames: with a height of 480, frame 12 puts its top at row
    // 120, and it is 30 rows high.
    const int bandTop = int((frameIndex % 48) * height / 48);
    const int bandHeight = std::max(2, height / 16);
    for (int y = 0; y < height; ++y) {
        const bool band = y >= bandTop && y < bandTop + bandHeight;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const auto& c = bars[std::min(6, x * 7 / std::max(1, width))];
            p[0] = band ? 255 : c[0];
            p[1] = band ? 255 : c[1];
            p[2] = band ? 255 : c[2];
            p[3] = 255;
        }
    }
    return px;
}

void LivePublisher::publishLoop(std::shared_ptr<Run> run) {
    // Logs here but changes the state on the main loop, where the delegate is called. It does not
    // end the thread; the caller has to clean up and return.
    auto fail = [this, run](const std::string& why) {
        log::printf("publisher: %s", why.c_str());
        loop_->post([this, alive = run->alive] {
            if (*alive) report(LivePublisherState::Error);
        });
    };
    if (run->bitRate <= 0) {
        fail("bit rate " + std::to_string(run->bitRate));
        return;
    }
    if (!av::library()) {
        fail("the media libraries did not load");
        return;
    }
    auto video = VideoEncoder::open(run->width, run->height, run->fps, run->bitRate, run->keyInterval);
    if (!video) {
        fail("the video encoder did not open");
        return;
    }
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    AVCodecContext* audio = aac ? avcodec_alloc_context3(aac) : nullptr;
    AVFormatContext* out = nullptr;
    SwrContext* swr = nullptr;
    AVFrame* audioFrame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool headerWritten = false;
    // Serves every exit from here on. What was not created yet is still null, which the freeing
    // calls accept; the trailer goes out before its connection is closed.
    auto cleanUp = [&] {
        if (out) {
            // After a stop the interrupt callback already makes network calls fail, so the trailer
            // is left out.
            if (headerWritten && !run->stop) av_write_trailer(out);
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
        swr_free(&swr);
        av_packet_free(&packet);
        av_frame_free(&audioFrame);
        avcodec_free_context(&audio);
    };
    if (!audio) {
        fail("no AAC encoder");
        cleanUp();
        return;
    }
    audio->sample_rate = kAudioRate;
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio->bit_rate = kAudioBitRate;
    av_channel_layout_default(&audio->ch_layout, 1);
    audio->time_base = AVRational{1, kAudioRate};
    // Set before opening, this puts the AAC configuration into the encoder's extradata, from where
    // codecpar takes it to the FLV header; FLV sends it apart from the frames.
    audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(audio, aac, nullptr);
    if (rc < 0) {
        fail("AAC encoder: " + avError(rc));
        cleanUp();
        return;
    }
    std::vector<std::uint8_t> silence;
    if (run->silent) {
        silence = silentAacFrame(audio, audioFrame, packet);
        if (silence.empty()) {
            fail("AAC encoder: no silent frame");
            cleanUp();
            return;
        }
    } else {
        // The microphone's voice rate is resampled to the encoder's.
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLTP, kAudioRate, &mono, AV_SAMPLE_FMT_S16,
                            PcmAudio::kVoiceRate, 0, nullptr);
        if (!swr || swr_init(swr) < 0) {
            fail("resampler");
            cleanUp();
            return;
        }
    }
    avformat_alloc_output_context2(&out, nullptr, "flv", run->url.c_str());
    if (!out) {
        fail("no FLV muxer");
        cleanUp();
        return;
    }
    out->interrupt_callback.callback = &interrupted;
    out->interrupt_callback.opaque = &run->stop;
    AVStream* vs = avformat_new_stream(out, nullptr);
    AVStream* as = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(vs->codecpar, static_cast<const AVCodecContext*>(video->context()));
    avcodec_parameters_from_context(as->codecpar, audio);
    // Only a proposal: avformat_write_header may choose another time base, and FLV's counts
    // milliseconds. That is why write rescales each packet.
    vs->time_base = AVRational{1, run->fps};
    as->time_base = audio->time_base;
    AVDictionary* options = nullptr;
    // In microseconds: a network read or write that makes no progress for five seconds fails.
    av_dict_set(&options, "rw_timeout", "5000000", 0);
    rc = avio_open2(&out->pb, run->url.c_str(), AVIO_FLAG_WRITE, &out->interrupt_callback, &options);
    av_dict_free(&options);
    if (rc < 0) {
        if (!run->stop) fail("cannot publish to " + run->url + ": " + avError(rc));
        cleanUp();
        return;
    }
    rc = avformat_write_header(out, nullptr);
    if (rc < 0) {
        if (!run->stop) fail("header: " + avError(rc));
        cleanUp();
        return;
    }
    headerWritten = true;
    loop_->post([this, alive = run->alive] {
        if (*alive) report(LivePublisherState::Started);
    });

    auto write = [&](AVPacket* p, AVStream* s, AVRational from) {
        // Video frame 12 at 24 frames a second becomes 500 in FLV's milliseconds; audio sample
        // 44100 becomes 1000.
        av_packet_rescale_ts(p, from, s->time_base);
        p->stream_index = s->index;
        // Takes over the packet's data and may hold it back to order sound and picture by time, so
        // the caller gets a blank packet back.
        return av_interleaved_write_frame(out, p);
    };
    // A packet encoded earlier, sent (again) with this time stamp.
    auto writeCopy = [&](const void* bytes, std::size_t size, std::int64_t pts, std::int64_t duration, bool key,
                         AVStream* s, AVRational from) {
        // The copy gives the muxer a buffer it may keep, while the stored bytes stay for the next
        // round.
        if (av_new_packet(packet, int(size)) < 0) return AVERROR(ENOMEM);
        std::memcpy(packet->data, bytes, size);
        packet->pts = packet->dts = pts;
        packet->duration = duration;
        if (key) packet->flags |= AV_PKT_FLAG_KEY;
        const int written = write(packet, s, from);
        av_packet_unref(packet);
        return written;
    };
    // Pictures of a loop are encoded the first time round and sent again after.
    std::vector<std::vector<VideoPacket>> loopPackets(run->loopSize());
    // Resampled samples short of a whole AAC frame wait here for the next video frame.
    std::vector<float> pending;
    std::int64_t voiceTaken = 0, audioPts = 0;
    // The microphone's samples up to frame i's time, with the gain, encoded.
    auto sendVoice = [&](std::int64_t i) {
        int sent = 0;
        // A running total from the start, so that rounding does not add up: with, for example,
        // 16000 samples and 24 frames a second the totals are 666, 1333, 2000, and the frames take
        // 666, 667, 667.
        const std::int64_t voiceDue = (i + 1) * PcmAudio::kVoiceRate / run->fps;
        std::vector<std::int16_t> voice = run->microphone->take(std::size_t(voiceDue - voiceTaken));
        voiceTaken = voiceDue;
        const float gain = gain_.load();
        // Clamped before narrowing: 20000 at gain 2 would be 40000 and wrap to a negative value;
        // it becomes 32767.
        for (std::int16_t& s : voice) s = std::int16_t(std::clamp(std::lround(s * gain), -32768L, 32767L));
        const int room = swr_get_out_samples(swr, int(voice.size()));
        std::vector<float> converted(std::size_t(std::max(room, 0)));
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(converted.data())};
        const std::uint8_t* src[1] = {reinterpret_cast<const std::uint8_t*>(voice.data())};
        const int got = swr_convert(swr, dst, room, src, int(voice.size()));
        if (got > 0) pending.insert(pending.end(), converted.begin(), converted.begin() + got);
        // The encoder wants whole frames: of 1837 samples with a frame size of 1024 one frame goes
        // out and 813 stay pending.
        while (sent >= 0 && int(pending.size()) >= audio->frame_size) {
            audioFrame->nb_samples = audio->frame_size;
            audioFrame->format = audio->sample_fmt;
            av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
            if (av_frame_get_buffer(audioFrame, 0) < 0) break;
            std::memcpy(audioFrame->data[0], pending.data(), std::size_t(audio->frame_size) * sizeof(float));
            pending.erase(pending.begin(), pending.begin() + audio->frame_size);
            audioFrame->pts = audioPts;
            audioPts += audio->frame_size;
            avcodec_send_frame(audio, audioFrame);
            av_frame_unref(audioFrame);
            while (avcodec_receive_packet(audio, packet) == 0) {
                sent = write(packet, as, audio->time_base);
                av_packet_unref(packet);
                if (sent < 0) break;
            }
        }
        return sent;
    };
    const auto began = Steady::now();
    for (std::int64_t i = 0; !run->stop; ++i) {
        // Due times are counted from the beginning, not from the last frame, so delays do not add
        // up: at 24 frames a second frame 1 is due after 41666 microseconds, frame 24 after
        // exactly one second.
        if (!run->sleepUntil(began + std::chrono::microseconds(i * 1000000 / run->fps))) break;
        // A loop's packets are sent again as they are, moved to this frame's time.
        std::vector<VideoPacket> fresh;
        const std::vector<VideoPacket>* packets = &fresh;
        std::int64_t shift = 0;
        if (!loopPackets.empty()) {
            const std::size_t k = std::size_t(i) % loopPackets.size();
            // k equals i only in the first round. In a loop of 48, frame 50 reuses the packets of
            // k = 2 with a shift of 48, so a stamp of 2 goes out as 50.
            if (std::int64_t(k) == i) loopPackets[k] = video->encode(run->loopPicture(k), i);
            packets = &loopPackets[k];
            shift = i - std::int64_t(k);
        } else {
            const auto card = testCard(camera_.load(), run->width, run->height, i);
            fresh = video->encode(card.data(), i);
            // Skips the preview while an earlier one is still queued, so a busy main loop does not
            // pile up pictures.
            if (!run->previewPending.exchange(true)) {
                const int w = run->width, h = run->height;
                loop_->post([this, run, card, w, h] {
                    run->previewPending = false;
                    if (*run->alive && preview_) preview_->image = Image::fromPixels(w, h, card);
                });
            }
        }
        for (const VideoPacket& vp : *packets) {
            rc = writeCopy(vp.bytes.data(), vp.bytes.size(), vp.pts + shift, 1, vp.key, vs, AVRational{1, run->fps});
            if (rc < 0) break;
        }
        // The sound up to this frame's time.
        const std::int64_t soundDue = (i + 1) * kAudioRate / run->fps;
        // Sends the whole silent frames that end by this time: at 24 frames a second and 1024
        // samples each, frame 0 allows 1837 samples and sends one, frame 1 allows 3675 and sends
        // two more.
        while (rc >= 0 && run->silent && audioPts + audio->frame_size <= soundDue) {
            rc = writeCopy(silence.data(), silence.size(), audioPts, audio->frame_size, true, as, audio->time_base);
            audioPts += audio->frame_size;
        }
        if (rc >= 0 && !run->silent) rc = sendVoice(i);
        if (rc < 0) {
            if (!run->stop) fail("the connection broke: " + avError(rc));
            break;
        }
        framesSent_ = i + 1;
        if (run->frameLimit > 0 && i + 1 >= run->frameLimit) {
            // A clip: the trailer closes the stream as a stop would.
            av_write_trailer(out);
            // Keeps cleanUp from writing a second trailer.
            headerWritten = false;
            loop_->post([this, alive = run->alive] {
                if (*alive) report(LivePublisherState::Stopped);
            });
            break;
        }
    }
    cleanUp();
}

}  // namespace kit
