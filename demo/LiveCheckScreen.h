#pragma once
// A demo page that watches one stand-in live room on the room base, until
// the viewer screen exists: the stream in the video player's view under the
// room's chat list, bullet comments and comment bar, the anchor header with
// the viewer count.  A visitor's messaging client is signed in for the page
// so that it can join the chat room.  Opened with `open liveCheck`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Label.h"
#include "src/live/LiveBaseController.h"

namespace kit {
class VideoPlayer;
class VideoPlayerDelegate;
}  // namespace kit

namespace client {

class LiveCheckScreen : public LiveBaseController {
public:
    static constexpr const char* kTarget = "liveCheck";
    // The room the page watches: its stream, chat room (the anchor's id),
    // title, and the chat broker's address.
    struct Room {
        std::string streamUrl;
        std::string chatRoomId;
        std::string title;
        std::string brokerHost;
        int brokerPort = 0;
        // The chat token the broker takes for kVisitorId.
        std::string visitorToken;
        // Lines sent to the room so far (the stand-in rooms count them).
        std::function<std::int64_t()> sentSoFar;
        // The room as the back end describes it.
        kit::Value record;
    };
    static void registerTarget(Room room);
    // Who the page chats as when the app has no messaging sign-in.
    static constexpr const char* kVisitorId = "visitor";

    explicit LiveCheckScreen(Room room);
    std::string_view className() const override { return "LiveCheckScreen"; }
    ~LiveCheckScreen() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void connectChatRoom(const std::string& roomId) override;
    void timerCountDown() override;
    void messagingMessageReceived(const kit::MessagingMessage& message, int left) override;

    // Chat lines received since the page joined, and pictures shown.
    std::int64_t received() const { return received_; }
    std::int64_t picturesShown() const;
    bool joined() const { return joined_; }
    // Joined, every line sent since has arrived, and a picture shows.
    bool caughtUp() const;
    const std::string& chatRoomId() const { return room_.chatRoomId; }

private:
    void buildTopBar();
    void signInMessaging();

    Room room_;
    std::unique_ptr<kit::VideoPlayer> player_;
    std::shared_ptr<kit::VideoPlayerDelegate> events_;
    std::shared_ptr<kit::Label> stateLabel_;
    std::int64_t received_ = 0;
    bool joined_ = false;
    std::int64_t sentAtJoin_ = 0;
};

}  // namespace client
