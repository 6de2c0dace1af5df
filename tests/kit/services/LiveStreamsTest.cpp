// Streams through the RTMP server: the publisher's camera played live
// (size, first picture, changing pictures, a camera switch), the ends of a
// stream (publisher stops, nobody publishes, a second publisher, the server
// dies), and a recording that the back end serves as a replay that seeks;
// a silent publisher's sound, a loop painted over one still, and a stop
// that does not wait for a frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/media/Microphone.h"
#include "kit/media/SoundOutput.h"
#include "kit/services/LivePublisher.h"
#include "kit/services/VideoPlayer.h"
#include "kit/testing/RealWait.h"
#include "kit/ui/ImageView.h"
#include "tests/kit/services/ServicesTest.h"
#include "tests/kit/services/SharedLiveServers.h"

namespace {

using kit::LivePublisher;
using kit::LivePublisherState;
using kit::VideoPlayer;
using kit::VideoPlayerEvent;

struct PublisherLog : kit::LivePublisherDelegate {
    std::vector<int> states;
    void connectionStatusChanged(int s) override { states.push_back(s); }
};

struct PlayerLog : kit::VideoPlayerDelegate {
    std::vector<int> events;
    std::vector<std::int64_t> positions;
    std::int64_t duration = 0;
    void playerEvent(VideoPlayer&, int e, int, const std::string&) override { events.push_back(e); }
    void playerPosition(VideoPlayer&, std::int64_t p, std::int64_t, std::int64_t d) override {
        positions.push_back(p);
        duration = d;
    }
    bool saw(int e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// Keeps the loudest sample it is given.
struct SoundMeter : kit::SoundSink {
    std::mutex mu;
    std::int64_t frames = 0;
    int peak = 0;
    void write(const std::int16_t* samples, std::size_t count) override {
        std::lock_guard<std::mutex> lock(mu);
        frames += std::int64_t(count);
        for (std::size_t i = 0; i < count * kit::SoundOutput::kChannels; ++i) {
            peak = std::max(peak, std::abs(int(samples[i])));
        }
    }
};

// The tags of an FLV file: type (8 sound, 9 pictures), time stamp in
// milliseconds and body.
struct FlvTag {
    int type;
    std::uint32_t ms;
    std::string body;
};
std::vector<FlvTag> flvTags(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto byte = [&](std::size_t at) { return std::uint32_t(std::uint8_t(bytes[at])); };
    std::vector<FlvTag> tags;
    // A 9-byte header and the first previous-tag size, then 11-byte tag
    // headers, each body followed by its previous-tag size.
    for (std::size_t at = 13; at + 11 <= bytes.size();) {
        const std::uint32_t size = byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        const std::uint32_t ms = byte(at + 7) << 24 | byte(at + 4) << 16 | byte(at + 5) << 8 | byte(at + 6);
        if (at + 11 + size > bytes.size()) break;
        tags.push_back({int(byte(at)), ms, bytes.substr(at + 11, size)});
        at += 11 + size + 4;
    }
    return tags;
}

class LiveStreamsTest : public kit::testsupport::ServicesHttpTest {
protected:
    // What the streams bring is waited for, never timed: a bound that a
    // machine many times slower than a quiet one meets.
    static constexpr double kWait = kit::testing::kRealWait;
    kit::RunLoop& loop = kit::RunLoop::main();
    backend::LiveServers* servers = nullptr;

    void SetUp() override {
        ServicesHttpTest::SetUp();
        servers = &kit::testsupport::sharedLiveServers();
        ASSERT_TRUE(servers->running());
    }

    // A stream name of this test's own.
    std::string streamUrl(const backend::LiveServers& s, const std::string& name) {
        return s.rtmpBase() + "/" + name + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    std::unique_ptr<LivePublisher> publish(const std::string& url, std::shared_ptr<PublisherLog> log,
                                           int bitRate = 400000) {
        auto p = std::make_unique<LivePublisher>();
        p->delegate = log;
        p->configure({188, 334}, 24, bitRate, true);
        p->startPublishing(url);
        loop.runUntil([&] { return !log->states.empty(); }, kWait);
        return p;
    }
    std::unique_ptr<VideoPlayer> playLive(const std::string& url, std::shared_ptr<PlayerLog> log) {
        auto p = std::make_unique<VideoPlayer>(VideoPlayer::Mode::Live);
        p->delegate = log;
        bool registered = false;
        p->registerLive(url, [&](bool ok) { registered = ok; });
        loop.runUntil([&] { return registered; }, kWait);
        EXPECT_TRUE(registered);
        p->play({});
        return p;
    }
    static kit::Color topLeft(VideoPlayer& p) {
        auto image = p.videoView()->image;
        return image ? image->pixel(4, 4) : kit::Color{};
    }
};

TEST_F(LiveStreamsTest, TheCameraIsPlayedLiveAndSwitchingCamerasShows) {
    const std::string url = streamUrl(*servers, "10086");
    auto pubLog = std::make_shared<PublisherLog>();
    auto publisher = publish(url, pubLog);
    ASSERT_EQ(pubLog->states, std::vector<int>{int(LivePublisherState::Started)});

    auto log = std::make_shared<PlayerLog>();
    auto player = playLive(url, log);
    ASSERT_TRUE(loop.runUntil([&] { return log->saw(VideoPlayerEvent::FirstPicture); }, kWait));
    EXPECT_TRUE(log->saw(VideoPlayerEvent::SizeKnown));
    EXPECT_EQ(player->videoWidth(), 188);
    EXPECT_EQ(player->videoHeight(), 334);

    // The pictures move: the sweeping band changes them.
    auto first = player->videoView()->image;
    ASSERT_TRUE(loop.runUntil([&] { return player->videoView()->image != first && player->picturesShown() > 5; }, kWait));
    EXPECT_NE(player->videoView()->image->pixels(), first->pixels());

    // Its sound reaches the output; paused, none does; played again, it does.
    auto& sound = kit::SoundOutput::shared();
    ASSERT_TRUE(loop.runUntil([&] { return sound.framesPlayed() > kit::SoundOutput::kRate / 4; }, kWait))
        << sound.framesPlayed();
    player->pause();
    // A packet being decoded may still come out; then the reader rests and
    // nothing more is played, while the stream goes on.
    ASSERT_TRUE(loop.runUntil([&] { return player->readerResting(); }, kWait));
    loop.runOnce(0);  // the last picture it handed over
    const std::int64_t paused = sound.framesPlayed();
    const std::int64_t shownPaused = player->picturesShown();
    const auto published = publisher->framesSent();
    ASSERT_TRUE(loop.runUntil([&] { return publisher->framesSent() > published + 24; }, kWait));
    EXPECT_TRUE(player->readerResting());
    EXPECT_EQ(sound.framesPlayed(), paused) << "silent while paused";
    EXPECT_EQ(player->picturesShown(), shownPaused);
    player->play({});
    EXPECT_TRUE(loop.runUntil([&] { return sound.framesPlayed() > paused + kit::SoundOutput::kRate / 4; }, kWait));

    // The rear camera's first bar is near white; the front camera's is dark blue.
    EXPECT_GT(topLeft(*player).r, 0.8);
    publisher->setCameraState(1);
    ASSERT_TRUE(loop.runUntil([&] { return topLeft(*player).r < 0.3; }, kWait)) << topLeft(*player).r;
    EXPECT_GT(topLeft(*player).b, 0.3);

    // Stopping the publisher ends the player.
    publisher->stopPublishing();
    publisher->stopPublishing();
    ASSERT_TRUE(loop.runUntil([&] { return log->saw(VideoPlayerEvent::Ended); }, kWait));
    EXPECT_FALSE(log->saw(VideoPlayerEvent::Error));
    bool stopped = false;
    player->stop([&] { stopped = true; });
    player->stop({});
    EXPECT_TRUE(loop.runUntil([&] { return stopped; }, kWait));
}

TEST_F(LiveStreamsTest, StreamsThatCannotBeHadEndInErrors) {
    // Nobody publishes this stream.
    auto log = std::make_shared<PlayerLog>();
    auto player = playLive(streamUrl(*servers, "nobody"), log);
    ASSERT_TRUE(loop.runUntil([&] { return log->saw(VideoPlayerEvent::Error); }, kWait));
    EXPECT_FALSE(log->saw(VideoPlayerEvent::FirstPicture));

    // A second publisher of a stream is refused; so are bit rate 0 and other schemes.
    const std::string url = streamUrl(*servers, "taken");
    auto firstLog = std::make_shared<PublisherLog>();
    auto first = publish(url, firstLog);
    ASSERT_EQ(firstLog->states, std::vector<int>{int(LivePublisherState::Started)});
    struct Case {
        const char* what;
        std::string url;
        int bitRate;
    } cases[] = {
        {"second publisher", url, 400000},
        {"bit rate 0", streamUrl(*servers, "zero"), 0},
        {"not RTMP", "http://127.0.0.1:1/live/x", 400000},
    };
    for (const Case& c : cases) {
        auto l = std::make_shared<PublisherLog>();
        auto p = publish(c.url, l, c.bitRate);
        EXPECT_EQ(l->states, std::vector<int>{int(LivePublisherState::Error)}) << c.what;
    }

    // Players take only what they can play.
    VideoPlayer live(VideoPlayer::Mode::Live);
    VideoPlayer replay(VideoPlayer::Mode::Replay);
    std::vector<bool> taken;
    auto note = [&](bool ok) { taken.push_back(ok); };
    live.registerLive("file:///etc/passwd", note);
    live.registerLive("http://127.0.0.1/live/x", note);
    replay.registerReplay("pwex3rbnq7", "../x", note);
    replay.registerReplay("pwex3rbnq7", "a/b", note);
    replay.registerReplay("", "rec1", note);
    ASSERT_TRUE(loop.runUntil([&] { return taken.size() == 5; }, kWait));
    EXPECT_EQ(taken, std::vector<bool>(5, false));
}

TEST_F(LiveStreamsTest, ARecordingBecomesAReplayThatPlaysAndSeeks) {
    backend::LiveServers own;
    backend::LiveServerOptions options;
    options.recordDoneUrl = baseUrl() + "/live/record_done";
    ASSERT_TRUE(own.start(options)) << own.error();
    backend().withStore([&](backend::Store& store) {
        kit::Value& live = store.at("live");
        live["record_dir"] = own.recordDir();
        live["record_secret"] = own.recordSecret();
        live["rooms"] = kit::Value::array({kit::Value{{"id", 31}, {"uid", "20017"}, {"status", 4}}});
    });
    kit::Value settings = kit::Settings::all();
    settings["live"]["replay_base"] = baseUrl() + "/replay";
    kit::Settings::set(settings);

    auto pubLog = std::make_shared<PublisherLog>();
    auto publisher = publish(own.rtmpBase() + "/20017", pubLog);
    ASSERT_EQ(pubLog->states, std::vector<int>{int(LivePublisherState::Started)});
    ASSERT_TRUE(loop.runUntil([&] { return publisher->framesSent() >= 24 * 3; }, kWait));
    publisher->stopPublishing();
    ASSERT_TRUE(backend().waitForRouteCall([](const backend::HttpCall& c) { return c.path == "/live/record_done"; }, kWait));
    std::string videoId;
    backend().withStore([&](backend::Store& store) {
        const kit::Value& room = store.at("live")["rooms"].at(0);
        EXPECT_EQ(room["status"].intValue(), 5);
        videoId = room["recordID"].stringValue();
    });
    ASSERT_FALSE(videoId.empty());

    auto log = std::make_shared<PlayerLog>();
    VideoPlayer player(VideoPlayer::Mode::Replay);
    player.delegate = log;
    bool registered = false;
    player.registerReplay("pwex3rbnq7", videoId, [&](bool ok) { registered = ok; });
    ASSERT_TRUE(loop.runUntil([&] { return registered; }, kWait));
    player.play({});
    ASSERT_TRUE(loop.runUntil([&] { return log->saw(VideoPlayerEvent::FirstPicture); }, kWait)) << ::testing::PrintToString(log->events) << " " << videoId;
    // The duration comes with the position reports.
    EXPECT_TRUE(loop.runUntil([&] { return log->duration >= 2; }, kWait)) << log->duration;
    bool sought = false;
    player.seek(2, [&] { sought = true; });
    ASSERT_TRUE(loop.runUntil([&] { return sought && log->saw(VideoPlayerEvent::SeekCompleted); }, kWait));
    ASSERT_TRUE(loop.runUntil([&] { return log->saw(VideoPlayerEvent::Ended); }, kWait));
    // The recording keeps its sound.
    EXPECT_GT(kit::SoundOutput::shared().framesPlayed(), kit::SoundOutput::kRate / 2);
    // Positions after the seek start near 2 seconds, not back at 0.
    ASSERT_FALSE(log->positions.empty());
    EXPECT_GE(log->positions.back(), 2);

    // An id the back end never gave fails; so does another account.
    for (auto [account, id] : {std::pair<std::string, std::string>{"pwex3rbnq7", "rec999"}, {"otheracct1", videoId}}) {
        auto l = std::make_shared<PlayerLog>();
        VideoPlayer p(VideoPlayer::Mode::Replay);
        p.delegate = l;
        p.registerReplay(account, id, {});
        p.play({});
        EXPECT_TRUE(loop.runUntil([&] { return l->saw(VideoPlayerEvent::Error); }, kWait)) << account << " " << id;
    }
}

TEST_F(LiveStreamsTest, AServerThatDiesEndsPublisherAndPlayerWithoutHanging) {
    backend::LiveServers own;
    ASSERT_TRUE(own.start()) << own.error();
    const std::string url = own.rtmpBase() + "/30001";
    auto pubLog = std::make_shared<PublisherLog>();
    auto publisher = publish(url, pubLog);
    ASSERT_EQ(pubLog->states, std::vector<int>{int(LivePublisherState::Started)});
    auto log = std::make_shared<PlayerLog>();
    auto player = playLive(url, log);
    ASSERT_TRUE(loop.runUntil([&] { return log->saw(VideoPlayerEvent::FirstPicture); }, kWait));

    own.killRtmp();
    EXPECT_TRUE(loop.runUntil([&] { return log->saw(VideoPlayerEvent::Ended) || log->saw(VideoPlayerEvent::Error); }, kWait));
    EXPECT_TRUE(loop.runUntil([&] { return pubLog->states.back() == int(LivePublisherState::Error); }, kWait));
    player->unregister();
    player->unregister();
    publisher.reset();
    player.reset();
}

TEST_F(LiveStreamsTest, ASilentPublisherSendsSilenceOnTimeWithoutTheMicrophone) {
    backend::LiveServers own;
    backend::LiveServerOptions options;
    options.recordDoneUrl = baseUrl() + "/live/record_done";
    ASSERT_TRUE(own.start(options)) << own.error();
    // The device's microphone hears a tone, which a silent publisher leaves alone.
    auto& microphone = kit::Microphone::shared();
    microphone.hearTone(440, 0.5);
    auto meter = std::make_shared<SoundMeter>();
    kit::SoundOutput::shared().setSink(meter);

    // A two-second clip of a looped card, as the demo's rooms publish.
    std::vector<kit::ImagePtr> second;
    for (int i = 0; i < 24; ++i) {
        second.push_back(kit::Image::fromPixels(188, 334, LivePublisher::testCard(0, 188, 334, i)));
    }
    auto pubLog = std::make_shared<PublisherLog>();
    LivePublisher publisher;
    publisher.delegate = pubLog;
    publisher.configure({188, 334}, 24, 400000, false);
    publisher.setLoopFrames(std::move(second));
    publisher.setSilent(true);
    publisher.setFrameLimit(48);
    const std::string url = own.rtmpBase() + "/30002";
    publisher.startPublishing(url);
    ASSERT_TRUE(loop.runUntil([&] { return !pubLog->states.empty(); }, kWait));
    ASSERT_EQ(pubLog->states.front(), int(LivePublisherState::Started));

    // A player plays its sound, and the sound is silence.
    auto log = std::make_shared<PlayerLog>();
    auto player = playLive(url, log);
    ASSERT_TRUE(loop.runUntil([&] { return log->saw(VideoPlayerEvent::Ended); }, kWait));
    {
        std::lock_guard<std::mutex> lock(meter->mu);
        EXPECT_GT(meter->frames, kit::SoundOutput::kRate / 4);
        EXPECT_LE(meter->peak, 1);
    }
    EXPECT_EQ(microphone.samplesTaken(), 0u);

    // The recording of the whole clip: one sound frame after another, each
    // 1024 samples (23.2 ms) after the one before, all alike, up to the last picture.
    ASSERT_TRUE(backend().waitForRouteCall([](const backend::HttpCall& c) { return c.path == "/live/record_done"; }, kWait));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(own.recordDir())) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    std::vector<FlvTag> sound;
    std::uint32_t lastPicture = 0;
    for (const FlvTag& tag : flvTags(files.front())) {
        // Past the sound's configuration (its second byte 0) come the frames (1).
        if (tag.type == 8 && tag.body.size() > 2 && tag.body[1] == 1) sound.push_back(tag);
        if (tag.type == 9) lastPicture = tag.ms;
    }
    ASSERT_GE(sound.size(), 80u);
    std::size_t unlike = 0;
    for (std::size_t i = 1; i < sound.size(); ++i) {
        const std::uint32_t step = sound[i].ms - sound[i - 1].ms;
        EXPECT_TRUE(sound[i].ms > sound[i - 1].ms && (step == 23 || step == 24)) << i << ": " << step;
        if (sound[i].body != sound[0].body) ++unlike;
    }
    EXPECT_EQ(unlike, 0u) << "of " << sound.size() << " sound frames";
    EXPECT_NEAR(double(sound.back().ms), double(lastPicture), 50);
}

TEST_F(LiveStreamsTest, ALoopPaintedOverOneStillShowsTheStillAndWhatIsPainted) {
    // A dark blue still at half the video's size; of the loop's two pictures
    // the second has its top half painted white.
    const int w = 94, h = 167;
    std::vector<std::uint8_t> blue(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < blue.size(); i += 4) {
        blue[i + 2] = 160;
        blue[i + 3] = 255;
    }
    std::vector<int> painted;
    auto pubLog = std::make_shared<PublisherLog>();
    LivePublisher publisher;
    publisher.delegate = pubLog;
    publisher.configure({188, 334}, 24, 400000, false);
    publisher.setLoop(kit::Image::fromPixels(w, h, std::move(blue)), 2,
                      [&painted](int k, std::uint8_t* rgba, int width, int height) {
                          painted.push_back(k);
                          if (k == 1) std::fill_n(rgba, std::size_t(width) * std::size_t(height / 2) * 4, 255);
                      });
    publisher.setSilent(true);
    const std::string url = streamUrl(*servers, "still");
    publisher.startPublishing(url);
    ASSERT_TRUE(loop.runUntil([&] { return !pubLog->states.empty(); }, kWait));
    ASSERT_EQ(pubLog->states.front(), int(LivePublisherState::Started));

    auto log = std::make_shared<PlayerLog>();
    auto player = playLive(url, log);
    auto bottom = [&] {
        auto image = player->videoView()->image;
        return image ? image->pixel(94, 300) : kit::Color{};
    };
    bool sawWhite = false, sawBlue = false;
    ASSERT_TRUE(loop.runUntil(
        [&] {
            const kit::Color top = topLeft(*player), low = bottom();
            if (!player->videoView()->image) return false;
            // The bottom is the still's, whichever picture shows.
            EXPECT_LT(low.r, 0.3);
            EXPECT_GT(low.b, 0.4);
            sawWhite = sawWhite || (top.r > 0.8 && top.b > 0.8);
            sawBlue = sawBlue || (top.r < 0.3 && top.b > 0.4);
            return sawWhite && sawBlue;
        },
        kWait))
        << "white " << sawWhite << ", blue " << sawBlue;
    // Each picture was made once, the first time round.
    publisher.stopPublishing();
    EXPECT_EQ(painted, (std::vector<int>{0, 1}));
}

TEST_F(LiveStreamsTest, AStopWakesAPublisherWaitingForItsNextFrame) {
    // One picture a second: after the first, the next is a second away.  The
    // stop ends that wait: nothing more is sent and the publisher is stopped.
    // How soon it returns is the live benchmark's to measure; here only a
    // stop that hangs fails.
    auto pubLog = std::make_shared<PublisherLog>();
    LivePublisher publisher;
    publisher.delegate = pubLog;
    publisher.configure({188, 334}, 1, 400000, false);
    publisher.startPublishing(streamUrl(*servers, "slow"));
    ASSERT_TRUE(loop.runUntil([&] { return publisher.framesSent() >= 1; }, kWait));
    const std::int64_t sent = publisher.framesSent();
    const auto asked = std::chrono::steady_clock::now();
    publisher.stopPublishing();
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(waited.count(), kWait);
    EXPECT_EQ(publisher.framesSent(), sent);
    EXPECT_EQ(publisher.state(), LivePublisherState::Stopped);
}

}  // namespace
