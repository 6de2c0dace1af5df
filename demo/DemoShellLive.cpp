// The demo shell's live rooms: the local chat broker and RTMP server, the
// settings that point the client at them, and the stand-in rooms.

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <ostream>
#include <thread>
#include <utility>

#include "backend/server/BackendServer.h"
#include "backend/server/LiveServers.h"
#include "backend/server/RandomToken.h"
#include "backend/server/Registry.h"
#include "demo/DemoShell.h"
#include "demo/LiveCheckScreen.h"
#include "demo/StandInRooms.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/services/MessagingClient.h"
#include "kit/services/VideoCodec.h"
#include "kit/services/VideoPlayer.h"
#include "kit/testing/Driver.h"
#include "src/live/LiveAnchorController.h"
#include "src/live/LiveAnchorView.h"
#include "src/live/LiveViewerController.h"

namespace client {
namespace {
constexpr double kLiveStartSeconds = 5;
constexpr double kLiveSettleSeconds = 3;
constexpr double kBroadcastStartSeconds = 10;
// The recording rooms' clips last three seconds; the server then reports them.
constexpr double kRecordingsSeconds = 10;
// How long an operation waits for the main loop to start the live servers.
constexpr double kLiveDemandSeconds = 20;
constexpr auto kRecordingsPoll = std::chrono::milliseconds(20);
// The live rooms' service and the operations that need the servers: the
// room list (which shows the replays), a new show, a show's status and the
// room check.
constexpr const char* kLiveService = "QA_platform";
constexpr std::int64_t kLiveFunction = 27;
constexpr std::int64_t kRoomList = 1;
constexpr std::int64_t kRoomCheck = 4;
constexpr int kRecordingStatus = 4;

bool stillRecording(backend::BackendServer& backend) {
    bool recording = false;
    backend.withStore([&](backend::Store& s) {
        for (const kit::Value& room : std::as_const(s.at("live"))["rooms"].arr()) {
            recording = recording || room["status"].intValue() == kRecordingStatus;
        }
    });
    return recording;
}
}  // namespace

// What the back end's workers and the main loop share about the live start.
struct DemoShell::LiveDemand {
    std::mutex mu;
    std::condition_variable cv;
    bool asked = false;    // a start is posted or done
    bool settled = false;  // the start has run, well or not
    bool running = false;
    bool closing = false;
};

void DemoShell::startLiveOnDemand() {
    demand_ = std::make_shared<LiveDemand>();
    kit::RunLoop& loop = kit::RunLoop::main();
    backend_->setBeforeAnswering([this, &loop](const backend::ReceivedRequest& r) {
        if (r.prefix != kLiveService || r.funid != kLiveFunction) return;
        const auto op = r.opType();
        if (!op || *op < kRoomList || *op > kRoomCheck) return;
        awaitLive(loop, *op == kRoomList || (*op == kRoomCheck && roomRecording(r.data["id"].stringValue())));
    });
}

// A viewer the room check admits is let into the room's chat on the broker
// before the answer reaches the client, which joins the chat right after.
void DemoShell::admitCheckedViewers() {
    const backend::ServiceHandler* builtIn =
        backend::Registry::builtIn().findHandler(kLiveService, kLiveFunction, kRoomCheck);
    backend::LiveServers* live = live_.get();
    if (!builtIn || !live) return;
    backend_->addHandler(kLiveService, kLiveFunction, kRoomCheck, [check = *builtIn, live](backend::ServiceCall& call) {
        kit::Value reply = check(call);
        const std::string uid = call.request.data["phead"]["uid"].stringValue();
        const std::string room = reply["liveShowDetail"]["uid"].stringValue();
        if (reply["status"].intValue() == 1 && !uid.empty() && !room.empty()) live->admitToRoom(uid, room);
        return reply;
    });
}

void DemoShell::stopWaitingForLive() {
    if (!demand_) return;
    std::lock_guard<std::mutex> lock(demand_->mu);
    demand_->closing = true;
    demand_->cv.notify_all();
}

bool DemoShell::roomRecording(const std::string& id) {
    bool recording = false;
    backend_->withStore([&](backend::Store& s) {
        for (const kit::Value& room : std::as_const(s.at("live"))["rooms"].arr()) {
            if (room["id"].stringValue() == id) recording = room["status"].intValue() == kRecordingStatus;
        }
    });
    return recording;
}

// On a worker of the back end, before it answers.
void DemoShell::awaitLive(kit::RunLoop& loop, bool recordings) {
    std::shared_ptr<LiveDemand> demand = demand_;
    std::unique_lock<std::mutex> lock(demand->mu);
    if (!demand->asked) {
        demand->asked = true;
        loop.post([this, demand] {
            {
                std::lock_guard<std::mutex> closing(demand->mu);
                if (demand->closing) return;
            }
            runLiveStart();
        });
    }
    demand->cv.wait_for(lock, std::chrono::duration<double>(kLiveDemandSeconds),
                        [&] { return demand->settled || demand->closing; });
    if (!recordings || !demand->running) return;
    lock.unlock();
    // The rooms that were recording at the start become replays as the stream server reports them.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRecordingsSeconds);
    while (stillRecording(*backend_) && std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard<std::mutex> closing(demand->mu);
            if (demand->closing) return;
        }
        std::this_thread::sleep_for(kRecordingsPoll);
    }
}

bool DemoShell::startLiveNow() {
    if (!demand_) return false;
    std::shared_ptr<LiveDemand> demand = demand_;
    bool here = false;
    {
        std::lock_guard<std::mutex> lock(demand->mu);
        here = !demand->asked;
        demand->asked = true;
    }
    if (here) {
        runLiveStart();
    } else {
        // A worker's start is posted to this loop.
        kit::RunLoop::main().runUntil(
            [&] {
                std::lock_guard<std::mutex> lock(demand->mu);
                return demand->settled;
            },
            kLiveDemandSeconds);
    }
    std::lock_guard<std::mutex> lock(demand->mu);
    return demand->running;
}

void DemoShell::runLiveStart() {
    startLive(std::cerr);
    std::lock_guard<std::mutex> lock(demand_->mu);
    demand_->settled = true;
    demand_->running = live_ != nullptr;
    demand_->cv.notify_all();
}

void DemoShell::startLive(std::ostream& out) {
    // The media libraries load while the servers start: the rooms publish at once.
    std::thread media([] { kit::loadMediaLibraries(); });
    backend::LiveServerOptions options;
    options.recordDoneUrl = "http://" + backend_->hostAndPort() + "/live/record_done";
    const bool started = live_->start(options);
    media.join();
    if (!started) {
        out << "live rooms are off: " << live_->error() << "\n";
        return;
    }
    kit::Value all = kit::Settings::all();
    all["messaging"]["chat_server"] = "127.0.0.1:" + std::to_string(live_->brokerPort());
    all["live"]["push_base"] = live_->rtmpBase();
    all["live"]["pull_base"] = live_->rtmpBase();
    all["live"]["replay_base"] = "http://" + backend_->hostAndPort() + "/replay";
    kit::Settings::set(all);
    // A user signed in before has no chat rooms yet.
    kit::MessagingClient::shared().chatServerMoved();

    kit::Value store;
    backend_->withStore([&](backend::Store& s) {
        kit::Value& live = s.at("live");
        live["record_dir"] = live_->recordDir();
        live["record_secret"] = live_->recordSecret();
        store = live;
    });
    rooms_ = std::make_unique<StandInRooms>(*live_, store);
    rooms_->start();
    if (!rooms_->rooms().empty()) {
        const kit::Value& first = rooms_->rooms().front();
        const std::string uid = first["uid"].stringValue();
        StandInRooms* rooms = rooms_.get();
        const std::string visitorToken = backend::randomToken();
        live_->grantChat(LiveCheckScreen::kVisitorId, visitorToken);
        live_->admitToRoom(LiveCheckScreen::kVisitorId, uid);
        LiveCheckScreen::registerTarget(LiveCheckScreen::Room{rooms_->streamUrl(uid), uid,
                                                              first["title"].stringValue(), "127.0.0.1",
                                                              live_->brokerPort(), visitorToken,
                                                              [rooms, uid] { return rooms->sentTo(uid); }, first});
    }
    if (!kit::RunLoop::main().runUntil([&] { return rooms_->publishing(); }, kLiveStartSeconds)) {
        out << "the stand-in rooms are not publishing yet\n";
    }
}

bool DemoShell::liveOnScreen() const {
    auto shown = driver_ ? driver_->visibleController() : nullptr;
    return std::dynamic_pointer_cast<LiveCheckScreen>(shown) || std::dynamic_pointer_cast<LiveViewerController>(shown);
}

void DemoShell::settleLive() {
    if (!rooms_ || !driver_) return;
    auto screen = std::dynamic_pointer_cast<LiveCheckScreen>(driver_->visibleController());
    // A room or replay being watched has its first picture (or has given up) before the step ends.
    auto viewer = std::dynamic_pointer_cast<LiveViewerController>(driver_->visibleController());
    auto loading = [&] {
        if (!viewer || !viewer->videoPlayer) return false;
        const kit::VideoPlayer& player = *viewer->videoPlayer;
        return viewer->loadIndicatorView->isAnimating() || (player.playing() && player.picturesShown() == 0);
    };
    // A broadcast on air has a second of pictures at the stream server (or has
    // given up), so that what it records does not hang on how busy the machine is.
    auto anchor = std::dynamic_pointer_cast<LiveAnchorController>(driver_->visibleController());
    auto starting = [&] {
        const kit::LivePublisher* p = anchor ? anchor->manager.get() : nullptr;
        if (!p) return false;
        return p->state() == kit::LivePublisherState::Connecting ||
               (p->state() == kit::LivePublisherState::Started && p->framesSent() < p->frameRate());
    };
    // A live room's header counts from the show time when the player reports
    // its position, once a second of the stream: it has caught up with the
    // clock too, so a picture taken then shows the count the clock says.
    auto behind = [&] {
        if (!viewer || viewer->vodStyle != 0 || !viewer->videoPlayer || !viewer->videoPlayer->playing() ||
            viewer->videoPlayer->picturesShown() == 0) {
            return false;
        }
        const double count = double(viewer->timerCount + viewer->originTime());
        return viewer->liveAnchorView->timeLabel->text() != LiveBaseController::timeFormate(count);
    };
    driver_->waitUntil(
        [&] { return rooms_->inFlight() == 0 && (!screen || screen->caughtUp()) && !loading() && !behind(); },
        kLiveSettleSeconds);
    if (starting()) driver_->waitUntil([&] { return !starting(); }, kBroadcastStartSeconds);
}

}  // namespace client
