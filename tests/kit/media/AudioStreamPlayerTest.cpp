/*
 * Checks a player that fetches a clip over HTTP and then plays it. Two kinds of time are at work:
 * the reply from the test back end arrives in real time, so tests wait for it with
 * waitForEvents(), while playback moves only with loop.advance(). Status changes, the start of
 * playing and its end are noted as words in the fixture's events list, whose order is the main
 * thing compared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/AmrCodec.h"
#include "kit/media/AudioStreamPlayer.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"
#include "tests/kit/media/SpeechSamples.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

using Status = kit::AudioStreamPlayer::Status;

class AudioStreamPlayerTest : public kit::testsupport::ServicesHttpTest {
protected:
    // Sets the callbacks before play(), so no event can come before there is someone to note it.
    // The callbacks write into the fixture, which the tests read through events.
    std::shared_ptr<kit::AudioStreamPlayer> start(const std::string& path) {
        auto p = kit::AudioStreamPlayer::make(baseUrl() + path);
        p->onStatusChange = [this](Status s) { events.push_back(s == Status::ReadyToPlay ? "ready" : "failed"); };
        p->onPlaying = [this] { events.push_back("playing"); };
        p->onPlayedToEnd = [this] { events.push_back("end"); };
        p->play();
        return p;
    }
    // An AMR clip of the given length, as the back end answers it.
    static backend::HttpReply clip(double seconds) {
        backend::HttpReply reply;
        reply.contentType = "audio/amr";
        reply.body = kit::AmrCodec::encode(mediatest::speechLike(seconds));
        return reply;
    }
    // Runs the loop until at least n events have come, or gives up after kRealWait and returns
    // false. More than n may have come by then, so tests that need the exact list compare it
    // themselves.
    bool waitForEvents(std::size_t n) {
        return loop.runUntil([&] { return events.size() >= n; }, kit::testing::kRealWait);
    }
    kit::RunLoop& loop = kit::RunLoop::main();
    std::vector<std::string> events;
};

TEST_F(AudioStreamPlayerTest, FetchesTheClipThenPlaysItToTheEnd) {
    const backend::HttpReply reply = clip(1.5);
    // The handler captures its own copy of the reply, as it is called later, when the request
    // arrives.
    backend().addRoute("GET", "/voice/reply.amr", [reply](backend::RouteCall&) { return reply; });
    auto player = start("/voice/reply.amr");
    // play() has been called, but the loop has not run since, so no reply can have been handled
    // yet.
    EXPECT_EQ(player->status(), Status::Unknown);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(player->status(), Status::ReadyToPlay);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->duration(), 1.5);
    loop.advance(1.4);
    EXPECT_EQ(events, (std::vector<std::string>{"ready", "playing"}));
    // 1.4 + 0.1 reaches the clip's 1.5 s. The check before this one shows that the end is not told
    // early.
    loop.advance(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"ready", "playing", "end"}));
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioStreamPlayerTest, TheBackEndsVoiceClipPlays) {
    auto player = start("/voice/demo.wav");
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events.front(), "ready");
    EXPECT_DOUBLE_EQ(player->duration(), 2);
}

TEST_F(AudioStreamPlayerTest, AMissingOrUnplayableClipFails) {
    backend().addRoute("GET", "/voice/garbage.amr",
                       [](backend::RouteCall&) { return backend::HttpReply::text("<html>oops</html>"); });
    // The first path has no route added here; the second is answered, but with a page that is no
    // sound. Both must end in the same single event.
    for (const char* path : {"/voice/none.amr", "/voice/garbage.amr"}) {
        // The list is shared by both rounds. Without this, the second wait would be satisfied by
        // the first round's "failed".
        events.clear();
        auto player = start(path);
        ASSERT_TRUE(waitForEvents(1)) << path;
        EXPECT_EQ(events, std::vector<std::string>{"failed"}) << path;
        EXPECT_EQ(player->status(), Status::Failed);
        EXPECT_FALSE(player->isPlaying());
    }
}

TEST_F(AudioStreamPlayerTest, ALoadCancelledInFlightIsIgnored) {
    // The back end answers once the load has been cancelled.
    struct Gate {
        std::mutex mu;
        std::condition_variable cv;
        bool asked = false;
        bool open = false;
    };
    // Shared by the test and the handler, so the gate lives as long as either still uses it.
    auto gate = std::make_shared<Gate>();
    const backend::HttpReply reply = clip(1.5);
    backend().addRoute("GET", "/voice/late.amr", [gate, reply](backend::RouteCall&) {
        std::unique_lock<std::mutex> lock(gate->mu);
        gate->asked = true;
        // Holds the reply back until the test opens the gate. The time limit keeps the handler
        // from waiting for ever if the test stops early, and the predicate covers spurious
        // wake-ups and a gate opened before the wait began.
        gate->cv.wait_for(lock, std::chrono::duration<double>(kit::testing::kRealWait), [&] { return gate->open; });
        return reply;
    });
    auto player = start("/voice/late.amr");
    // Waits until the handler has the request. Cancelling sooner might stop the load before it was
    // sent, which is a different case.
    ASSERT_TRUE(loop.runUntil(
        [&] {
            std::lock_guard<std::mutex> lock(gate->mu);
            return gate->asked;
        },
        kit::testing::kRealWait));
    player->cancelLoading();
    {
        // The flag is changed under the mutex, so the handler cannot miss the change between
        // testing it and going to sleep.
        std::lock_guard<std::mutex> lock(gate->mu);
        gate->open = true;
    }
    gate->cv.notify_all();
    // The reply came and was handled.
    ASSERT_TRUE(loop.runUntil([] { return kit::HttpClient::inFlight() == 0 && !kit::dispatch::backgroundBusy(); },
                              kit::testing::kRealWait));
    // Lets callbacks that are already due run without moving the clock, so an empty list means
    // that none was coming.
    loop.advance(0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(player->status(), Status::Unknown);
}

TEST_F(AudioStreamPlayerTest, PausedPlaybackDoesNotReachTheEnd) {
    auto player = start("/voice/demo.wav");
    ASSERT_TRUE(waitForEvents(1));
    loop.advance(1);
    player->pause();
    EXPECT_EQ(player->rate(), 0);
    // More than the one second left in the clip, so a pause that did not hold would show as "end".
    loop.advance(5);
    EXPECT_EQ(events, (std::vector<std::string>{"ready", "playing"}));
    player->play();
    loop.advance(1);
    // Resuming tells "playing" a second time but not "ready", as the clip is already loaded.
    EXPECT_EQ(events, (std::vector<std::string>{"ready", "playing", "playing", "end"}));
}

}  // namespace
