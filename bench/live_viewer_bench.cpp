// Watching a stand-in room: from opening the viewer on a live room (the
// room check over HTTP, the player's registration, the stream over RTMP) to
// its first picture on screen (target: under 2 s), and the main thread's
// processor time for one decoded picture reaching the screen while the room
// plays (target: under 2 ms).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/LiveServers.h"
#include "backend/server/StandInSettings.h"
#include "bench/StartedLiveServers.h"
#include "bench/ThreadClock.h"
#include "bench/TempFolder.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/services/LivePublisher.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "src/live/LiveViewerController.h"
#include "src/session/SessionTransportHost.h"

namespace {

using Steady = std::chrono::steady_clock;

// The main thread's own processor time: the publisher and the player's
// reader run beside it and must not count.
using benchsupport::threadSeconds;

backend::LiveServers& viewerServers() { return benchsupport::startedLiveServers(); }

kit::EnvironmentOptions viewerWorld() {
    static const benchsupport::TempFolder home("vantrel_live_viewer_bench.");
    kit::EnvironmentOptions options;
    options.home = home.path();
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    options.settingsFile = backend::BackendServer::defaultSettingsFile();
    return options;
}

// The stand-in back end, the live servers and room 31's stream, with a
// window whose navigation stack the viewer is pushed onto.
struct Room {
    kit::Environment world{viewerWorld()};
    backend::BackendServer server{kit::Settings::all(), backend::BackendServer::defaultFixturesDir()};
    kit::LivePublisher publisher;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<kit::NavigationController> nav =
        std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());

    Room() {
        if (!server.start()) std::abort();
        kit::Value all = backend::StandInSettings::pointedAt(kit::Settings::all(), server.hostAndPort());
        all["live"]["pull_base"] = viewerServers().rtmpBase();
        kit::Settings::set(all);
        client::SessionTransportHost::install();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        publisher.configure({376, 668}, 24, 800000, false);
        // A second of pictures encoded once and looped, as the demo's rooms
        // publish: the publisher then hands the main loop no preview.
        std::vector<kit::ImagePtr> second;
        for (int i = 0; i < 24; ++i) {
            second.push_back(kit::Image::fromPixels(376, 668, kit::LivePublisher::testCard(0, 376, 668, i)));
        }
        publisher.setLoopFrames(std::move(second));
        publisher.startPublishing(viewerServers().rtmpBase() + "/20017");
        kit::RunLoop::main().runUntil([&] { return publisher.framesSent() > 24; }, 5);
    }
    ~Room() {
        publisher.stopPublishing();
        kit::HttpClient::cancelAll();
        server.stop();
    }
    std::shared_ptr<client::LiveViewerController> open() {
        auto viewer = std::make_shared<client::LiveViewerController>();
        viewer->liveID = "31";
        viewer->chatRoomId = "20017";
        nav->pushViewController(viewer, false);
        return viewer;
    }
    static bool showing(const client::LiveViewerController& v) {
        return v.videoPlayer && v.videoPlayer->picturesShown() > 0;
    }
    void close() {
        nav->popToRootViewController(false);
        kit::RunLoop::main().runOnce(0);
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runOnce(0);
    }
};

void BM_OpenLiveRoomToFirstPicture(benchmark::State& state) {
    Room room;
    auto& loop = kit::RunLoop::main();
    for (auto _ : state) {
        auto viewer = room.open();
        loop.runUntil([&] { return Room::showing(*viewer); }, 5);
        if (!Room::showing(*viewer)) state.SkipWithError("no first picture");
        state.PauseTiming();
        room.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLiveRoomToFirstPicture)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DecodedPictureToScreen(benchmark::State& state) {
    Room room;
    auto& loop = kit::RunLoop::main();
    auto viewer = room.open();
    loop.runUntil([&] { return Room::showing(*viewer); }, 5);
    if (!Room::showing(*viewer)) {
        state.SkipWithError("no first picture");
        return;
    }
    for (auto _ : state) {
        // Only the loop's turn that hands a new picture to the screen counts.
        const std::int64_t before = viewer->videoPlayer->picturesShown();
        double seconds = 0;
        const auto deadline = Steady::now() + std::chrono::seconds(2);
        while (viewer->videoPlayer->picturesShown() == before && Steady::now() < deadline) {
            const double start = threadSeconds();
            loop.runOnce(0);
            if (viewer->videoPlayer->picturesShown() != before) seconds = threadSeconds() - start;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["pictures"] = double(viewer->videoPlayer->picturesShown());
    room.close();
}
BENCHMARK(BM_DecodedPictureToScreen)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
