/*
 * Plays a stream on a reading thread that each new playback starts, steered by the owner's calls
 * through a shared state block. The thread opens the address, reads packet by packet, sends sound
 * straight to the output and decodes pictures, holding each replay picture until it is due. What
 * concerns the view or the delegate is posted to the main loop in closures that first check
 * whether the player still lives. Playback is always torn down in halt(), which joins the thread
 * before the shared state is let go.
 */
#include "kit/services/VideoPlayer.h"

#include <chrono>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/media/SoundOutput.h"
#include "kit/services/AvLibrary.h"
#include "kit/services/StreamSound.h"
#include "kit/services/VideoCodec.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

namespace kit {
namespace {

using Steady = std::chrono::steady_clock;

// The ids become parts of a URL path, so characters such as "/", "." or "?" that could change its
// shape are refused. 128 characters pass, 129 do not.
bool plainId(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// The state of one playback, held by the player, its thread and queued picture closures alike.
// `mu` guards the pause, seek and picture fields; the two atomics are read without it; the
// address, mode, sound line and alive flag are set before the thread starts and stay as they are.
struct VideoPlayer::Shared {
    std::string url;
    bool live = true;
    // Where the stream's sound goes (the process's output, found on the main thread).
    std::shared_ptr<SoundLine> sound;
    std::shared_ptr<bool> alive;
    std::atomic<bool> stop{false};
    // Set as the reader leaves. The thread stays joinable after that, so play() needs this to know
    // that it must start anew.
    std::atomic<bool> finished{false};
    std::mutex mu;
    std::condition_variable cv;
    bool paused = false;
    // The reader waits out a pause here: it reads and plays nothing.
    bool resting = false;
    std::int64_t seekTo = -1;  // seconds, -1 for none
    // Seeks made before the reader looks merge into the last target, but each one's completion is
    // kept and run.
    std::vector<std::function<void()>> seekDone;
    // The newest picture, waiting for the main loop.
    std::vector<std::uint8_t> picture;
    int width = 0, height = 0;
    // Keeps at most one picture closure in the main loop's queue, however slowly that loop runs.
    bool picturePending = false;
};

namespace {
// FFmpeg polls this during blocking reads and opens; 1 makes the call give up with an error, which
// lets halt() join soon.
int interrupted(void* opaque) { return static_cast<std::atomic<bool>*>(opaque)->load() ? 1 : 0; }
}  // namespace

VideoPlayer::VideoPlayer(Mode mode) : mode_(mode), loop_(&RunLoop::main()), alive_(std::make_shared<bool>(true)) {}

VideoPlayer::~VideoPlayer() {
    *alive_ = false;
    // The sound output may be gone with its environment by now: a player
    // going away only stops its thread (whose line to the speaker outlives it).
    halt(false);
}

// The closure holds its own copy of the alive flag, which therefore outlives the player. Once the
// flag is false the closure does nothing, so completions still queued at destruction are not
// called.
void VideoPlayer::later(std::function<void(VideoPlayer&)> fn) {
    loop_->post([this, alive = alive_, fn = std::move(fn)] {
        if (*alive) fn(*this);
    });
}

void VideoPlayer::event(int code, int error, const std::string& description) {
    if (auto d = delegate.lock()) d->playerEvent(*this, code, error, description);
}

std::shared_ptr<ImageView> VideoPlayer::videoView() {
    if (!view_) view_ = std::make_shared<ImageView>();
    return view_;
}

void VideoPlayer::registerLive(const std::string& url, std::function<void(bool)> completion) {
    halt();
    const bool ok = mode_ == Mode::Live && url.rfind("rtmp://", 0) == 0 && url.size() > 7;
    url_ = ok ? url : std::string();
    later([ok, completion](VideoPlayer&) {
        if (completion) completion(ok);
    });
}

void VideoPlayer::registerReplay(const std::string& accountId, const std::string& videoId,
                                 std::function<void(bool)> completion) {
    halt();
    const std::string base = Settings::string("live.replay_base");
    const bool ok = mode_ == Mode::Replay && plainId(accountId) && plainId(videoId) &&
                    (base.rfind("http://", 0) == 0 || base.rfind("https://", 0) == 0);
    url_ = ok ? base + "/" + accountId + "/" + videoId : std::string();
    later([ok, completion](VideoPlayer&) {
        if (completion) completion(ok);
    });
}

void VideoPlayer::unregister() {
    halt();
    url_.clear();
}

// The order matters: the reader is told to stop and joined first, since it could otherwise queue
// more sound after the clear. With no playback running this does next to nothing.
void VideoPlayer::halt(bool silence) {
    if (shared_) {
        shared_->stop = true;
        shared_->cv.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    // What was queued for the speaker stops with the player.
    if (silence && shared_ && shared_->sound) shared_->sound->clear();
    shared_.reset();
    paused_ = false;
}

// Resumes a paused reader, starts a new one when none runs or the last has finished, and otherwise
// just calls the completion. Without an address an Error event is sent and the completion is not
// called.
void VideoPlayer::play(std::function<void()> completion) {
    if (url_.empty()) {
        later([](VideoPlayer& p) { p.event(VideoPlayerEvent::Error, -1, "not registered"); });
        return;
    }
    if (thread_.joinable() && paused_) {
        {
            std::lock_guard<std::mutex> lock(shared_->mu);
            shared_->paused = false;
        }
        shared_->cv.notify_all();
        paused_ = false;
    } else if (!thread_.joinable() || shared_->finished) {
        // A finished thread must still be joined, as assigning over a joinable std::thread ends
        // the process.
        halt();
        auto shared = std::make_shared<Shared>();
        shared->url = url_;
        shared->live = mode_ == Mode::Live;
        shared->sound = SoundOutput::shared().line();
        shared->alive = alive_;
        shared_ = shared;
        pictures_ = 0;
        thread_ = std::thread([this, shared] { readLoop(shared); });
    }
    later([completion](VideoPlayer&) {
        if (completion) completion();
    });
}

void VideoPlayer::pause() {
    if (!shared_) return;
    {
        std::lock_guard<std::mutex> lock(shared_->mu);
        shared_->paused = true;
    }
    paused_ = true;
    // Paused is silent at once, not after what was queued.
    if (shared_->sound) shared_->sound->clear();
}

bool VideoPlayer::readerResting() const {
    if (!shared_) return false;
    std::lock_guard<std::mutex> lock(shared_->mu);
    return shared_->resting;
}

// The address is kept, so a later play() opens the stream again from its start.
void VideoPlayer::stop(std::function<void()> completion) {
    halt();
    later([completion](VideoPlayer&) {
        if (completion) completion();
    });
}

// A live stream, or a player with no playback, has nothing to seek: the completion runs, but no
// SeekCompleted event follows.
void VideoPlayer::seek(std::int64_t seconds, std::function<void()> completion) {
    if (!shared_ || mode_ != Mode::Replay) {
        later([completion](VideoPlayer&) {
            if (completion) completion();
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(shared_->mu);
        // Negative targets become 0, which also keeps them apart from the -1 that means no seek.
        shared_->seekTo = std::max<std::int64_t>(0, seconds);
        shared_->seekDone.push_back(std::move(completion));
    }
    shared_->cv.notify_all();
}

// The body of the reading thread. Each way out sets `finished`, and the player cannot go away
// underneath it because the destructor joins first.
void VideoPlayer::readLoop(std::shared_ptr<Shared> shared) {
    Shared& s = *shared;
    auto post = [this, &s](std::function<void(VideoPlayer&)> fn) {
        loop_->post([this, alive = s.alive, fn = std::move(fn)] {
            if (*alive) fn(*this);
        });
    };
    if (!av::library()) {
        post([](VideoPlayer& p) { p.event(VideoPlayerEvent::Error, -1, "the media libraries did not load"); });
        s.finished = true;
        return;
    }
    AVFormatContext* in = avformat_alloc_context();
    // The context is made by hand so that the callback is in place before the open, which may
    // itself block.
    in->interrupt_callback.callback = &interrupted;
    in->interrupt_callback.opaque = &s.stop;
    AVDictionary* options = nullptr;
    // Both times are in microseconds: five seconds for a stalled read, half a second for looking
    // into the streams.
    av_dict_set(&options, "rw_timeout", "5000000", 0);
    av_dict_set(&options, "probesize", "65536", 0);
    av_dict_set(&options, "analyzeduration", "500000", 0);
    if (s.live) {
        av_dict_set(&options, "fflags", "nobuffer", 0);
    }
    // Live streams are FLV: nothing is read ahead to guess it.  (Recordings
    // are probed: that is also what finds their duration.)
    int rc = avformat_open_input(&in, s.url.c_str(), s.live ? av_find_input_format("flv") : nullptr, &options);
    av_dict_free(&options);
    // A stop interrupts FFmpeg and so looks like a failure; it is not reported as one.
    auto failed = [&](int code, const std::string& what) {
        if (s.stop) return;
        log::printf("player: %s: %s", what.c_str(), avError(code).c_str());
        const std::string description = what + ": " + avError(code);
        post([code, description](VideoPlayer& p) { p.event(VideoPlayerEvent::Error, code, description); });
    };
    if (rc < 0) {
        failed(rc, "cannot open " + s.url);
        s.finished = true;
        return;  // avformat_open_input freed the context
    }
    // A live stream starts at its first picture: its streams show up with
    // their first packets, so nothing is probed ahead.
    int index = -1;
    int soundIndex = -1;
    if (!s.live) {
        rc = avformat_find_stream_info(in, nullptr);
        // A negative index carries the FFmpeg error code on to the report below.
        index = rc < 0 ? rc : av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0) soundIndex = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (index < 0) {
            failed(index, "no video in " + s.url);
            avformat_close_input(&in);
            s.finished = true;
            return;
        }
    }
    // The decoder opens at the first picture: the stream's set-up bytes may
    // arrive with it rather than in the header.
    std::unique_ptr<VideoDecoder> decoder;
    // New set-up bytes replace the decoder even in mid-stream; without them an existing decoder is
    // kept, or the first is opened from the stream's parameters. `index` must be known before this
    // is called.
    auto openDecoder = [&](const AVPacket* p) {
        std::size_t size = 0;
        const std::uint8_t* side = av_packet_get_side_data(p, AV_PKT_DATA_NEW_EXTRADATA, &size);
        if (side && size > 0) {
            decoder = VideoDecoder::open(std::string(reinterpret_cast<const char*>(side), size));
        } else if (!decoder) {
            const AVCodecParameters* par = in->streams[index]->codecpar;
            decoder = VideoDecoder::open(par->extradata ? std::string(reinterpret_cast<const char*>(par->extradata),
                                                                      std::size_t(par->extradata_size))
                                                        : std::string());
        }
        return decoder != nullptr;
    };
    // The sound decoder opens at the first sound packet, as the picture's does.
    std::unique_ptr<StreamSound> sound;
    bool soundFailed = false;
    // Whole seconds, cut down: 90500000 gives 90. An unknown duration is negative in FFmpeg and
    // becomes 0.
    const std::int64_t duration = s.live || in->duration <= 0 ? 0 : in->duration / AV_TIME_BASE;
    post([](VideoPlayer& p) { p.event(VideoPlayerEvent::BufferingEnded); });
    post([](VideoPlayer& p) {
        if (auto d = p.delegate.lock()) d->playerContentType(p, 1);
    });

    AVPacket* packet = av_packet_alloc();
    bool sizeKnown = false;
    std::int64_t pictures = 0, lastSecond = -1, cached = 0;
    // Replays play at their own pace: media time t is shown at clockStart + t.
    Steady::time_point clockStart = Steady::now();
    double mediaStart = -1;
    while (!s.stop) {
        std::int64_t seekTo = -1;
        std::vector<std::function<void()>> seekDone;
        {
            std::unique_lock<std::mutex> lock(s.mu);
            // Set and cleared under the lock, so others can see true only when the wait below has
            // really let go of it.
            s.resting = true;
            // A seek ends the wait too, so it is carried out during a pause.
            s.cv.wait(lock, [&] { return s.stop || !s.paused || s.seekTo >= 0; });
            s.resting = false;
            seekTo = s.seekTo;
            s.seekTo = -1;
            // Target and completions are taken under one lock; a seek arriving later gets a round
            // of its own.
            seekDone.swap(s.seekDone);
        }
        if (s.stop) break;
        if (seekTo >= 0) {
            const std::int64_t target = seekTo * AV_TIME_BASE;
            // With the target as upper bound the reader lands at or before it. The second try also
            // accepts places that are not key frames.
            rc = avformat_seek_file(in, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD);
            if (rc < 0) rc = av_seek_frame(in, -1, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
            // Pictures and sound from the old place are dropped at each stage: both decoders and
            // the speaker's queue. The replay clock starts again at the next picture.
            if (decoder) decoder->reset();
            if (sound) sound->reset();
            if (s.sound) s.sound->clear();
            mediaStart = -1;
            lastSecond = -1;
            post([seekDone](VideoPlayer& p) {
                for (const auto& done : seekDone) {
                    if (done) done();
                }
                p.event(VideoPlayerEvent::SeekCompleted);
            });
        }
        {
            std::lock_guard<std::mutex> lock(s.mu);
            // After a seek during a pause the reader goes back to waiting, so the new place shows
            // no picture until play().
            if (s.paused) continue;
        }
        rc = av_read_frame(in, packet);
        if (rc < 0) {
            if (s.stop) break;
            // The end of a replay, or a live stream its publisher (or server) ended.
            if (rc == AVERROR_EOF || pictures > 0) {
                // A read error after the first picture counts as the end in either mode; before
                // it, anything but the end of the file is an Error.
                post([](VideoPlayer& p) { p.event(VideoPlayerEvent::Ended); });
            } else {
                failed(rc, "reading " + s.url);
            }
            break;
        }
        // Live streams appear as their packets arrive, so the first video and the first audio
        // stream seen are taken and kept.
        const AVCodecParameters* par = in->streams[packet->stream_index]->codecpar;
        if (index < 0 && par->codec_type == AVMEDIA_TYPE_VIDEO) index = packet->stream_index;
        if (soundIndex < 0 && par->codec_type == AVMEDIA_TYPE_AUDIO) soundIndex = packet->stream_index;
        // Sound has no clock here: it is played as it is read, and in a replay the wait for each
        // picture also holds back the reading.
        if (packet->stream_index == soundIndex && s.sound && !soundFailed) {
            if (!sound || StreamSound::bringsSetUp(packet)) sound = StreamSound::open(par, packet);
            // A stream whose sound cannot be decoded still shows its pictures.
            if (sound) sound->play(packet, *s.sound);
            else soundFailed = true;
        }
        if (packet->stream_index != index) {
            av_packet_unref(packet);
            continue;
        }
        const AVRational tb = in->streams[index]->time_base;
        // A pts of 2500 at a time base of 1/1000 is 2.5 seconds; a packet without one counts as 0.
        const double at = packet->pts == AV_NOPTS_VALUE ? 0 : double(packet->pts) * av_q2d(tb);
        // The furthest second read so far. It does not fall on a seek back: after reading to 40, a
        // seek to 10 still reports 40.
        cached = std::max<std::int64_t>(cached, std::int64_t(at));
        if (!openDecoder(packet)) {
            av_packet_unref(packet);
            failed(AVERROR_DECODER_NOT_FOUND, "no decoder for " + s.url);
            break;
        }
        const bool got = decoder->decode(packet->data, std::size_t(packet->size));
        av_packet_unref(packet);
        if (!got) continue;
        if (!sizeKnown) {
            sizeKnown = true;
            const int w = decoder->sourceWidth(), h = decoder->sourceHeight();
            post([w, h](VideoPlayer& p) {
                p.width_ = w;
                p.height_ = h;
                p.event(VideoPlayerEvent::SizeKnown);
            });
        }
        if (!s.live) {
            // The first picture after a start or a seek sets the clock. With it at 10.0, one at
            // 10.5 is due half a second later, and one already late is shown at once.
            if (mediaStart < 0) {
                mediaStart = at;
                clockStart = Steady::now();
            }
            const auto due = clockStart + std::chrono::duration_cast<Steady::duration>(
                                              std::chrono::duration<double>(std::max(0.0, at - mediaStart)));
            std::unique_lock<std::mutex> lock(s.mu);
            // A seek cuts the wait short; the picture in hand is still passed on, and the next
            // round does the seek.
            s.cv.wait_until(lock, due, [&] { return s.stop || s.seekTo >= 0; });
            if (s.stop) break;
        }
        ++pictures;
        {
            std::lock_guard<std::mutex> lock(s.mu);
            s.picture = decoder->picture();
            s.width = decoder->pictureWidth();
            s.height = decoder->pictureHeight();
            // The closure already queued will find this newer picture, so the older one is
            // skipped. The position report is passed over as well.
            if (s.picturePending) continue;
            s.picturePending = true;
        }
        post([shared](VideoPlayer& p) {
            std::vector<std::uint8_t> px;
            int w = 0, h = 0;
            {
                std::lock_guard<std::mutex> lock(shared->mu);
                // The swap is quick, so the reader is not held up while the image is made outside
                // the lock.
                px.swap(shared->picture);
                w = shared->width;
                h = shared->height;
                shared->picturePending = false;
            }
            if (px.empty()) return;
            p.videoView()->image = Image::fromPixels(w, h, std::move(px));
            // play() sets the count to 0 for a new playback, so this event comes once for each.
            if (++p.pictures_ == 1) p.event(VideoPlayerEvent::FirstPicture);
        });
        const std::int64_t second = std::int64_t(at);
        // One report per second of media: times from 12.0 up to 13.0 report 12 once.
        if (second != lastSecond) {
            lastSecond = second;
            post([second, cached, duration](VideoPlayer& p) {
                if (auto d = p.delegate.lock()) d->playerPosition(p, second, cached, duration);
            });
        }
    }
    av_packet_free(&packet);
    avformat_close_input(&in);
    s.finished = true;
}

}  // namespace kit
