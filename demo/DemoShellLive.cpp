// The demo shell's live rooms: the local chat broker and RTMP server, the
// settings that point the client at them, and the stand-in rooms.

#include <ostream>
#include <utility>

#include "backend/server/BackendServer.h"
#include "backend/server/LiveServers.h"
#include "backend/server/RandomToken.h"
#include "demo/DemoShell.h"
#include "demo/LiveCheckScreen.h"
#include "demo/StandInRooms.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/testing/Driver.h"
#include "src/live/LiveViewerController.h"

namespace client {
namespace {
constexpr double kLiveStartSeconds = 5;
constexpr double kLiveSettleSeconds = 3;
// The recording rooms' clips last three seconds; the server then reports them.
constexpr double kRecordingsSeconds = 10;

bool stillRecording(backend::BackendServer& backend) {
    bool recording = false;
    backend.withStore([&](backend::Store& s) {
        for (const kit::Value& room : std::as_const(s.at("live"))["rooms"].arr()) {
            recording = recording || room["status"].intValue() == 4;
        }
    });
    return recording;
}
}  // namespace

void DemoShell::startLive(std::ostream& out) {
    backend::LiveServerOptions options;
    options.recordDoneUrl = "http://" + backend_->hostAndPort() + "/live/record_done";
    if (!live_->start(options)) {
        out << "live rooms are off: " << live_->error() << "\n";
        return;
    }
    kit::Value all = kit::Settings::all();
    all["messaging"]["chat_server"] = "127.0.0.1:" + std::to_string(live_->brokerPort());
    all["live"]["push_base"] = live_->rtmpBase();
    all["live"]["pull_base"] = live_->rtmpBase();
    all["live"]["replay_base"] = "http://" + backend_->hostAndPort() + "/replay";
    kit::Settings::set(all);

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
        LiveCheckScreen::registerTarget(LiveCheckScreen::Room{rooms_->streamUrl(uid), uid,
                                                              first["title"].stringValue(), "127.0.0.1",
                                                              live_->brokerPort(), visitorToken,
                                                              [rooms, uid] { return rooms->sentTo(uid); }, first});
    }
    if (!kit::RunLoop::main().runUntil([&] { return rooms_->publishing(); }, kLiveStartSeconds)) {
        out << "the stand-in rooms are not publishing yet\n";
    }
    // A script may open a replay at once: wait until the recordings are replays.
    if (!kit::RunLoop::main().runUntil([&] { return !stillRecording(*backend_); }, kRecordingsSeconds)) {
        out << "the stand-in recordings are not replays yet\n";
    }
}

void DemoShell::settleLive() {
    if (!rooms_ || !driver_) return;
    auto screen = std::dynamic_pointer_cast<LiveCheckScreen>(driver_->visibleController());
    // A room being watched has its first picture (or has given up) before the step ends.
    auto viewer = std::dynamic_pointer_cast<LiveViewerController>(driver_->visibleController());
    auto loading = [&] { return viewer && viewer->videoPlayer && viewer->loadIndicatorView->isAnimating(); };
    driver_->waitUntil(
        [&] { return rooms_->inFlight() == 0 && (!screen || screen->caughtUp()) && !loading(); }, kLiveSettleSeconds);
}

}  // namespace client
