// The live rooms' costs on the local servers: a chat message from one
// member to another, a burst of 1,000, encoding and decoding one picture
// of a phone-sized stream, a player's registration to its first picture, and
// a publisher's stop while it waits for its next frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/LiveServers.h"
#include "bench/StartedLiveServers.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/ChatRoomConnection.h"
#include "kit/services/LivePublisher.h"
#include "kit/services/VideoCodec.h"
#include "kit/services/VideoPlayer.h"

namespace {

using Steady = std::chrono::steady_clock;

// The static is initialised by a lambda, so quieting the log, starting the servers and printing
// the start-up times happen once, on the first call, and later calls return the same object. Each
// benchmark makes its first call outside timed code, so start-up is never measured.
backend::LiveServers& servers() {
    static backend::LiveServers& s = []() -> backend::LiveServers& {
        kit::log::setQuiet(true);
        backend::LiveServers& made = benchsupport::startedLiveServers();
        std::fprintf(stderr, "start-up: mosquitto %.0f ms, nginx %.0f ms\n", made.brokerStartMs(),
                     made.rtmpStartMs());
        return made;
    }();
    return s;
}

// Held by pointer, so the connections stay at one address while the struct is returned to the
// benchmark.
struct Members {
    std::unique_ptr<kit::ChatRoomConnection> a, b;
    std::int64_t heard = 0;
};

// Connects users "1" and "2" and returns once both have reported joining the room, so a
// benchmark's first message already has a listener. A refused grant or admission, or a join that
// takes over 5 seconds, aborts the whole program.
Members members(const std::string& room) {
    Members m;
    auto& loop = kit::RunLoop::main();
    // The broker lets in only users with the token granted to them.
    for (const char* user : {"1", "2"}) {
        if (!servers().grantChat(user, std::string("bench-token-") + user)) std::abort();
        if (!servers().admitToRoom(user, room)) std::abort();
    }
    m.a = std::make_unique<kit::ChatRoomConnection>("127.0.0.1", servers().brokerPort(), "1", "bench-token-1");
    m.b = std::make_unique<kit::ChatRoomConnection>("127.0.0.1", servers().brokerPort(), "2", "bench-token-2");
    int joined = 0;
    for (auto* c : {m.a.get(), m.b.get()}) {
        c->connect();
        // The callback writes to a local of this function. That holds because the function returns
        // only after both callbacks have run.
        c->join(room, [&] { ++joined; }, {});
    }
    if (!loop.runUntil([&] { return joined == 2; }, 5)) std::abort();
    return m;
}

// One message is in flight at a time: a sends, then the main loop runs until b's receiver has
// counted it, and only then does the next iteration begin.
void BM_ChatMessageBetweenClients(benchmark::State& state) {
    auto m = members("bench-one");
    std::int64_t heard = 0;
    m.b->setReceiver([&](const kit::ChatRoomMessage&, int) { ++heard; });
    auto& loop = kit::RunLoop::main();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Steady::now();
        const std::int64_t before = heard;
        m.a->send("bench-one", kit::chat::Envelope{"主播好", R"({"userInfo":{"userId":"1"}})", "1", "晴川", ""}, {}, {});
        loop.runUntil([&] { return heard > before; }, 5);
        ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // With 500 samples this takes index 250 of the sorted list, the upper of the two middle
    // values. A few slow deliveries shift the reported mean but hardly touch this figure.
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
}
BENCHMARK(BM_ChatMessageBetweenClients)->Iterations(500)->Unit(benchmark::kMillisecond);

void BM_ChatBurstOf1000(benchmark::State& state) {
    auto m = members("bench-burst");
    std::int64_t heard = 0;
    m.b->setReceiver([&](const kit::ChatRoomMessage&, int) { ++heard; });
    auto& loop = kit::RunLoop::main();
    for (auto _ : state) {
        // The count runs on across iterations, so the target is relative: 1000 in the first, 2000
        // in the second if all arrived. All the sends are issued before the loop is run to wait
        // for them.
        const std::int64_t target = heard + 1000;
        for (int i = 0; i < 1000; ++i) {
            m.a->send("bench-burst", kit::chat::Envelope{std::to_string(i), "", "1", "晴川", ""}, {}, {});
        }
        loop.runUntil([&] { return heard >= target; }, 30);
    }
    // Five iterations make 5,000 items, from which the library works out messages per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ChatBurstOf1000)->Iterations(5)->Unit(benchmark::kMillisecond);

constexpr int kWidth = 376, kHeight = 668;

void BM_EncodeFrame376x668(benchmark::State& state) {
    auto encoder = kit::VideoEncoder::open(kWidth, kHeight, 24, 800000, 24);
    std::vector<std::vector<std::uint8_t>> cards;
    // Drawn before timing starts, so that only encoding is measured. The first argument is 0 for
    // cards 0 to 23 and 1 for cards 24 to 47.
    for (int i = 0; i < 48; ++i) cards.push_back(kit::LivePublisher::testCard(i / 24, kWidth, kHeight, i));
    std::int64_t pts = 0;
    for (auto _ : state) {
        // The cards repeat but the time stamp keeps rising: pts 48 encodes card 0 again, still
        // stamped 48.
        benchmark::DoNotOptimize(encoder->encode(cards[std::size_t(pts % 48)].data(), pts));
        ++pts;
    }
}
BENCHMARK(BM_EncodeFrame376x668)->Unit(benchmark::kMillisecond);

// Encodes 48 pictures up front, then feeds the packets to one decoder in order, starting over at
// the first after the last. The packet list must not be empty, since its size is the divisor that
// picks the next packet.
void BM_DecodeAndScaleFrame376x668(benchmark::State& state) {
    auto encoder = kit::VideoEncoder::open(kWidth, kHeight, 24, 800000, 24);
    std::vector<kit::VideoPacket> packets;
    for (int i = 0; i < 48; ++i) {
        const auto card = kit::LivePublisher::testCard(i / 24, kWidth, kHeight, i);
        for (auto& p : encoder->encode(card.data(), i)) packets.push_back(p);
    }
    // Collects the packets the encoder still holds back; without this the end of the sequence
    // could be missing.
    for (auto& p : encoder->flush()) packets.push_back(p);
    auto decoder = kit::VideoDecoder::open(encoder->extradata());
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& p = packets[i++ % packets.size()];
        // Scaled to the player's view on a 375-point-wide screen at 2x.
        benchmark::DoNotOptimize(
            decoder->decode(reinterpret_cast<const std::uint8_t*>(p.bytes.data()), p.bytes.size(), 750, 1334));
    }
}
BENCHMARK(BM_DecodeAndScaleFrame376x668)->Unit(benchmark::kMillisecond);

// The flag is set by the player's event, polled by the run loop's condition and never cleared, so
// each iteration needs a fresh object.
struct Firsts : kit::VideoPlayerDelegate {
    bool first = false;
    void playerEvent(kit::VideoPlayer&, int e, int, const std::string&) override {
        if (e == kit::VideoPlayerEvent::FirstPicture) first = true;
    }
};

void BM_RegistrationToFirstPicture(benchmark::State& state) {
    auto& loop = kit::RunLoop::main();
    const std::string url = servers().rtmpBase() + "/bench";
    kit::LivePublisher publisher;
    publisher.configure({375, 667}, 24, 800000, true);
    publisher.startPublishing(url);
    // Waits for the 25th frame, about a second of stream at 24 pictures a second, so the
    // publisher's own start is not part of the first player's time.
    loop.runUntil([&] { return publisher.framesSent() > 24; }, 5);
    for (auto _ : state) {
        auto firsts = std::make_shared<Firsts>();
        // Declared after its delegate and so destroyed before it. That destruction falls inside
        // the timed iteration, as does the player's creation.
        kit::VideoPlayer player(kit::VideoPlayer::Mode::Live);
        player.delegate = firsts;
        player.registerLive(url, [&](bool) { player.play({}); });
        loop.runUntil([&] { return firsts->first; }, 5);
        if (!firsts->first) state.SkipWithError("no first picture");
    }
    publisher.stopPublishing();
}
BENCHMARK(BM_RegistrationToFirstPicture)->Iterations(5)->Unit(benchmark::kMillisecond);

// A stop while the publisher waits for its next frame, a second away at one
// picture a second: the time until stopPublishing() returns.
void BM_StopWhileWaitingForTheNextFrame(benchmark::State& state) {
    auto& loop = kit::RunLoop::main();
    int stream = 0;
    for (auto _ : state) {
        // Creating the publisher, connecting and sending the first frame are left out of the
        // measurement.
        state.PauseTiming();
        kit::LivePublisher publisher;
        publisher.configure({188, 334}, 1, 400000, false);
        // Each iteration publishes under a name of its own, bench-stop-1 to bench-stop-10, so none
        // meets the stream of the one before.
        publisher.startPublishing(servers().rtmpBase() + "/bench-stop-" + std::to_string(++stream));
        // Once the first frame is out, the next is due a second later, so the stop that follows
        // lands in that wait.
        loop.runUntil([&] { return publisher.framesSent() >= 1; }, 60);
        if (publisher.framesSent() < 1) state.SkipWithError("no first frame");
        state.ResumeTiming();
        publisher.stopPublishing();
    }
}
BENCHMARK(BM_StopWhileWaitingForTheNextFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
