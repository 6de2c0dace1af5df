#pragma once
// A live room test: a signed-in user whose messaging client is connected to
// the real chat broker, a room screen on a small subclass of the room base
// (a top bar with the anchor header, and a count of list reloads) pushed on
// a navigation stack, and other members on connections of their own.

#include <memory>
#include <string>

#include "backend/server/LiveServers.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/ChatRoomConnection.h"
#include "kit/services/MessagingClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "src/live/LiveBaseController.h"
#include "tests/src/support/ClientTest.h"

namespace client::live_test {

class TestRoom : public LiveBaseController {
public:
    void viewDidLoad() override;
    void updateRoomUI() override {
        ++reloads;
        LiveBaseController::updateRoomUI();
    }
    int reloads = 0;
};

class LiveRoomTest : public testsupport::ClientTest {
protected:
    static constexpr const char* kUid = "10086";
    static constexpr const char* kRoom = "20017";

    void SetUp() override;
    void TearDown() override;

    // Opens the room of kRoom (rate as given) and waits until it has joined.
    void openRoom(float rate = 1.5f);
    std::unique_ptr<kit::ChatRoomConnection> member(const std::string& userId);
    bool waitFor(const std::function<bool()>& pred, double seconds = kit::testing::Driver::kRealWait) { return loop.runUntil(pred, seconds); }
    // The row texts of the chat list.
    std::vector<std::string> rows() const;
    int bulletsFlying() const;
    // Through the comment bar: opens it, types, optionally turns the bullet
    // switch on, and taps send.
    void sendThroughBar(const std::string& text, bool barrage);
    int received(const std::string& prefix, int funid, int opType);

    kit::RunLoop& loop = kit::RunLoop::main();
    kit::MessagingClient& im = kit::MessagingClient::shared();
    backend::LiveServers* servers = nullptr;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<TestRoom> room;
};

}  // namespace client::live_test
