#pragma once
// A demo page that watches one stand-in live room through the live
// services, before the room screens exist: the stream in the video
// player's view, the room's member count and its chat as it arrives.
// Opened with `open liveCheck`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Label.h"
#include "src/ui/BaseViewController.h"

namespace kit {
class ChatRoomConnection;
class VideoPlayer;
class VideoPlayerDelegate;
}  // namespace kit

namespace client {

class LiveCheckScreen : public BaseViewController {
public:
    static constexpr const char* kTarget = "liveCheck";
    static constexpr double kCountSeconds = 5;
    // The room the page watches: its stream, chat room (the anchor's id),
    // title, and the chat broker's address.
    struct Room {
        std::string streamUrl;
        std::string chatRoomId;
        std::string title;
        std::string brokerHost;
        int brokerPort = 0;
        // Lines sent to the room so far (the stand-in rooms count them).
        std::function<std::int64_t()> sentSoFar;
    };
    static void registerTarget(Room room);

    explicit LiveCheckScreen(Room room);
    ~LiveCheckScreen() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // Chat lines received since the page joined, and pictures shown.
    std::int64_t received() const { return std::int64_t(lines_.size()); }
    std::int64_t picturesShown() const;
    bool joined() const { return joined_; }
    // Joined, every line sent since has arrived, and a picture shows.
    bool caughtUp() const;
    const std::string& chatRoomId() const { return room_.chatRoomId; }

private:
    void refreshCount();
    void showLines();

    Room room_;
    std::unique_ptr<kit::VideoPlayer> player_;
    std::shared_ptr<kit::VideoPlayerDelegate> events_;
    std::unique_ptr<kit::ChatRoomConnection> chat_;
    std::shared_ptr<kit::Label> countLabel_;
    std::shared_ptr<kit::Label> chatLabel_;
    std::shared_ptr<kit::Label> stateLabel_;
    std::vector<std::string> lines_;
    bool joined_ = false;
    std::int64_t sentAtJoin_ = 0;
    kit::TimerId timer_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace client
