// Broadcasting and the room list: one camera frame of a 376 x 668 stream
// drawn and encoded as the publisher does (target: under 15 ms, so 24
// frames a second keep up on one core), publishing to the local RTMP server
// for two seconds (frames a second achieved; 24 keeps up with real time),
// and a page of 15 room rows built into the list (target: under 3 ms).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "backend/server/LiveServers.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/LivePublisher.h"
#include "kit/services/VideoCodec.h"
#include "kit/ui/Window.h"
#include "src/live/LiveListView.h"

namespace {

// Shared by the encoding and the publishing benchmark, which also use the same frame rate and bit
// rate, so their figures describe the same stream.
constexpr int kFrameWidth = 376, kFrameHeight = 668;

void BM_CameraFrameDrawnAndEncoded(benchmark::State& state) {
    // One encoder serves all passes: opening it is not timed, and the frames reach it as one
    // continuous stream.
    auto encoder = kit::VideoEncoder::open(kFrameWidth, kFrameHeight, 24, 250000, 24);
    std::int64_t pts = 0;
    for (auto _ : state) {
        // The first argument flips every 24 frames: 0 for frames 0 to 23, 1 for 24 to 47, then 0
        // again. Drawing stays inside the loop because the target covers it together with the
        // encoding.
        const auto card = kit::LivePublisher::testCard(int(pts / 24) % 2, kFrameWidth, kFrameHeight, pts);
        benchmark::DoNotOptimize(encoder->encode(card.data(), pts));
        ++pts;
    }
    // Printed beside the measured time for comparison; a slower run does not fail.
    state.counters["target_ms"] = 15;
}
BENCHMARK(BM_CameraFrameDrawnAndEncoded)->Unit(benchmark::kMillisecond);

void BM_PublishingForTwoSeconds(benchmark::State& state) {
    // Set directly because this benchmark makes no Environment whose options would quiet the logs.
    kit::log::setQuiet(true);
    backend::LiveServers servers;
    if (!servers.start()) {
        state.SkipWithError(servers.error().c_str());
        return;
    }
    double fps = 0;
    int run = 0;
    for (auto _ : state) {
        kit::LivePublisher publisher;
        publisher.configure({kFrameWidth, kFrameHeight}, 24, 250000, false);
        // Each pass publishes under a name of its own, bench0 and then bench1, so a new publisher
        // never meets the stream of the one before.
        publisher.startPublishing(servers.rtmpBase() + "/bench" + std::to_string(run++));
        auto& loop = kit::RunLoop::main();
        if (!loop.runUntil([&] { return publisher.state() == kit::LivePublisherState::Started; }, 5)) {
            state.SkipWithError("the publisher did not start");
            // Leaves the loop, not the function, so that the servers are still stopped below.
            break;
        }
        const auto began = std::chrono::steady_clock::now();
        // Frames sent while the publisher was starting are subtracted, so they do not raise the
        // rate.
        const std::int64_t first = publisher.framesSent();
        // The condition never holds, so the loop turns for the full two seconds. The rate divides
        // by the time really taken: 48 frames in 2.1 seconds give about 22.9.
        loop.runUntil([] { return false; }, 2);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        fps = double(publisher.framesSent() - first) / seconds;
        publisher.stopPublishing();
    }
    state.counters["frames_a_second"] = fps;
    state.counters["target_fps"] = 24;
    servers.stop();
}
// The count is fixed because each pass lasts two seconds or more; left to itself, the library
// would add passes until enough time had built up. The time column includes the start of the
// publisher, so the rate is in frames_a_second.
BENCHMARK(BM_PublishingForTwoSeconds)->Iterations(2)->Unit(benchmark::kMillisecond);

kit::Value roomPage() {
    kit::Value rooms = kit::Value::array();
    for (int i = 0; i < 15; ++i) {
        // The status cycles through 1, 2 and 5, so each value falls on five of the 15 rooms.
        rooms.push(kit::Value{{"id", 900 + i},
                              {"uid", std::to_string(20000 + i)},
                              {"nickname", "主播" + std::to_string(i)},
                              {"icon", ""},
                              {"topic", "周末自驾川西 实时路况 第" + std::to_string(i) + "站"},
                              {"image", ""},
                              {"showtime", "2026-03-15 10:00:00"},
                              {"status", i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 5},
                              {"followcount", i},
                              {"bitrate", 250000}});
    }
    return rooms;
}

void BM_PageOfFifteenRoomRows(benchmark::State& state) {
    kit::EnvironmentOptions options;
    // This is 10:00 on 2026-03-15 in UTC+8, the same moment as the rooms' showtime read in that
    // zone.
    options.manualClockStart = 1'773'540'000;
    options.quietLogs = true;
    kit::Environment world(options);
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto list = client::LiveListView::initWithFrame({0, 0, 375, 563});
    window->addSubview(list);
    window->makeKeyAndVisible();
    const kit::Value page = roomPage();
    for (auto _ : state) {
        list->dataArray = page;
        list->table->reloadData();
        list->table->layoutIfNeeded();
        // Every row of the page, not only the visible ones.
        for (int section = 0; section < 15; ++section) {
            // Each room is row 0 of its own section, so the last is row 0 of section 14. The
            // loop's 15 must match the number of rooms roomPage() makes.
            benchmark::DoNotOptimize(list->cellForRow(*list->table, kit::IndexPath::forRow(0, section)));
        }
        benchmark::DoNotOptimize(list->table->contentSize());
    }
    state.counters["target_ms"] = 3;
}
BENCHMARK(BM_PageOfFifteenRoomRows)->Unit(benchmark::kMillisecond);

}  // namespace
