#pragma once
// A viewer test: the room fixture's signed-in user on the real chat broker,
// a viewer screen whose play and seek requests are watched (and, unless the
// test lets them through, completed by the test), and the stand-in's rooms.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/live/LiveViewerController.h"
#include "tests/src/live/LiveRoomTest.h"

namespace client::live_test {

class WatchedViewer : public LiveViewerController {
public:
    // Plays and seeks reach the real player.
    bool passThrough = false;
    std::vector<std::int64_t> seeks;
    int plays = 0;
    std::vector<std::function<void()>> pendingPlays;
    std::vector<std::function<void()>> pendingSeeks;

protected:
    void sendPlay(std::function<void()> completion) override;
    void sendSeek(std::int64_t seconds, std::function<void()> completion) override;
};

class LiveViewerTest : public LiveRoomTest {
protected:
    void TearDown() override;
    // Opens room `id` (vodStyle as given) and waits for its room check.
    std::shared_ptr<WatchedViewer> open(const std::string& id, int vodStyle, const std::string& chatRoomId = "",
                                        bool passThrough = false);
    // Changes a stand-in room record before it is opened.
    void editRoom(int id, const std::function<void(kit::Value&)>& change);
    // Completes every play and seek the viewer asked for so far.
    void completePlays();
    std::string title() const;

    std::shared_ptr<WatchedViewer> viewer;
};

}  // namespace client::live_test
