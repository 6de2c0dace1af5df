/*
 * Opens viewer screens whose play and seek requests are recorded and, unless passed through, held
 * until the test completes them. A test edits the server's room record first, then calls open,
 * which waits for the room check to be settled, and later calls completePlays to act as the
 * answering player.
 */
#include "tests/src/live/LiveViewerTest.h"

#include "kit/foundation/Dispatch.h"
#include "src/live/LiveStatusView.h"

namespace client::live_test {

void WatchedViewer::sendPlay(std::function<void()> completion) {
    ++plays;
    if (passThrough) {
        LiveViewerController::sendPlay(std::move(completion));
    } else {
        pendingPlays.push_back(std::move(completion));
    }
}

void WatchedViewer::sendSeek(std::int64_t seconds, std::function<void()> completion) {
    seeks.push_back(seconds);
    if (passThrough) {
        LiveViewerController::sendSeek(seconds, std::move(completion));
    } else {
        pendingSeeks.push_back(std::move(completion));
    }
}

void LiveViewerTest::TearDown() {
    // The screen is popped while the driver can still settle it, and background work is drained
    // before the base fixture resets the messaging client.
    if (nav) nav->popToRootViewController(false);
    driver->settle();
    viewer.reset();
    kit::dispatch::drainBackground();
    loop.runOnce(0);
    LiveRoomTest::TearDown();
}

std::shared_ptr<WatchedViewer> LiveViewerTest::open(const std::string& id, int vodStyle,
                                                    const std::string& chatRoomId, bool passThrough) {
    // Counted before the push, so a check made by an earlier room does not end the wait.
    const int checks = received("QA_platform", 27, 4);
    viewer = std::make_shared<WatchedViewer>();
    viewer->passThrough = passThrough;
    viewer->vodStyle = vodStyle;
    viewer->liveID = id;
    viewer->chatRoomId = chatRoomId;
    driver->push(viewer, false);
    driver->settle();
    // A refused room never gets a model, so an answered check with a stopped spinner also ends the
    // wait.
    EXPECT_TRUE(waitFor([&] {
        return (received("QA_platform", 27, 4) > checks && !viewer->loadIndicatorView->isAnimating()) ||
               viewer->liveModel != nullptr;
    }));
    driver->settle();
    return viewer;
}

void LiveViewerTest::editRoom(int id, const std::function<void(kit::Value&)>& change) {
    backend().withStore([&](backend::Store& store) {
        for (kit::Value& room : store.at("live")["rooms"].arr()) {
            if (room["id"].intValue() == id) change(room);
        }
    });
}

void LiveViewerTest::completePlays() {
    // The lists are taken out first, so a completion that asks for another play or seek adds to
    // the viewer's fresh lists, not the ones being walked.
    auto plays = std::move(viewer->pendingPlays);
    auto seeks = std::move(viewer->pendingSeeks);
    viewer->pendingPlays.clear();
    viewer->pendingSeeks.clear();
    for (auto& done : plays) done();
    for (auto& done : seeks) done();
}

std::string LiveViewerTest::title() const {
    return viewer->hasStatusView() && !viewer->liveStatusView()->hidden ? viewer->liveStatusView()->titleLabel->text()
                                                                        : "";
}

}  // namespace client::live_test
