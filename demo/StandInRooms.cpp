/*
 * Keeps a set of live rooms running against local stream and chat servers. The constructor grants
 * chat tokens and sorts the store's rooms into live and recording ones; start() then publishes
 * their cards, connects the members and sets a repeating timer. Each timer round, chat() sends one
 * line to every running room, choosing speaker and text from a shared tick count. Callbacks hold
 * only a weak pointer to alive_, so one that arrives after destruction does nothing.
 */
#include "demo/StandInRooms.h"

#include "backend/server/LiveServers.h"
#include "backend/server/RandomToken.h"
#include "kit/foundation/Json.h"
#include "kit/render/Render.h"
#include "kit/services/ChatRoomConnection.h"
#include "kit/services/LivePublisher.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {
namespace {

constexpr int kWidth = 376, kHeight = 668;
constexpr int kBitRate = 500000;
// Three seconds at the 24 frames a second given to configure() below, so 72 frames.
constexpr int kClipFrames = 24 * 3;
constexpr int kPlateTop = 250;
constexpr int kPlateHeight = 120;

// The room's card: its title over the rear camera's bars, drawn once.  The
// stream is this one picture sent again as a key frame every time, so that
// every picture a viewer decodes is the same whenever it is looked at (a
// picture of the room taken twice is the same picture).
kit::ImagePtr titledCard(const std::string& title, const std::string& anchor) {
    auto card = std::make_shared<kit::View>(kit::Rect{0, 0, kWidth, kHeight});
    auto bars = std::make_shared<kit::ImageView>(kit::Rect{0, 0, kWidth, kHeight});
    bars->image = kit::Image::fromPixels(kWidth, kHeight, kit::LivePublisher::testCard(0, kWidth, kHeight, 47));
    card->addSubview(bars);
    auto plate = std::make_shared<kit::View>(kit::Rect{0, kPlateTop, kWidth, kPlateHeight});
    plate->backgroundColor = kit::Color::rgb(0, 0, 0, 0.7);
    card->addSubview(plate);
    auto name = std::make_shared<kit::Label>(kit::Rect{16, kPlateTop + 16, kWidth - 32, 40});
    name->setText(title);
    name->font = kit::Font::boldSystem(24);
    name->textColor = kit::Color::white();
    name->textAlignment = kit::TextAlignment::Center;
    card->addSubview(name);
    auto by = std::make_shared<kit::Label>(kit::Rect{16, kPlateTop + 64, kWidth - 32, 30});
    by->setText("主播：" + anchor);
    by->font = kit::Font::system(17);
    by->textColor = kit::Color::rgb(255, 200, 0);
    by->textAlignment = kit::TextAlignment::Center;
    card->addSubview(by);
    kit::ImagePtr drawn = kit::render::renderView(*card, 1);
    // At scale 1 the picture must hold 376 * 668 * 4 = 1,004,672 bytes; a failed or differently
    // sized drawing becomes null, and cardPublisher then sets no loop frames.
    if (!drawn || drawn->pixels().size() != std::size_t(kWidth) * kHeight * 4) return nullptr;
    return drawn;
}

// A publisher of the room's card, in silence.
std::unique_ptr<kit::LivePublisher> cardPublisher(const kit::Value& info) {
    auto publisher = std::make_unique<kit::LivePublisher>();
    publisher->configure({kWidth, kHeight}, 24, kBitRate, false);
    if (kit::ImagePtr card = titledCard(info["title"].stringValue(), info["nickname"].stringValue())) {
        publisher->setLoopFrames({std::move(card)});
    }
    publisher->setSilent(true);
    return publisher;
}

}  // namespace

struct StandInRooms::Room {
    std::string uid;
    std::unique_ptr<kit::LivePublisher> publisher;
    // Borrowed pointers: members_ owns the connections and must outlive their use here. chat()
    // uses one index both for this list and for the store's members, so the two orders must match.
    std::vector<kit::ChatRoomConnection*> members;  // the members' connections, in the members' order
    std::int64_t sent = 0;
};

StandInRooms::StandInRooms(backend::LiveServers& servers, kit::Value live)
    : rtmpBase_(servers.rtmpBase()), brokerHost_("127.0.0.1"), brokerPort_(servers.brokerPort()),
      live_(std::move(live)) {
    // Tokens are granted before the rooms are read, because the loop below admits to each live
    // room exactly the users found in tokens_.
    for (const kit::Value& m : live_["members"].arr()) {
        const std::string userId = m["userId"].stringValue();
        const std::string token = backend::randomToken();
        if (servers.grantChat(userId, token)) tokens_[userId] = token;
    }
    for (const kit::Value& room : live_["rooms"].arr()) {
        if (room["uid"].stringValue().empty()) continue;
        // Status 2 counts as live only while the anchor is not away; a status 2 room whose anchor
        // is away lands in neither list.
        if (room["status"].intValue() == 2 && !room["anchorAway"].boolValue()) {
            rooms_.push_back(room);
            for (const auto& [userId, token] : tokens_) servers.admitToRoom(userId, room["uid"].stringValue());
        }
        if (room["status"].intValue() == 4) recording_.push_back(room);
    }
}

// alive_ is the last member declared and so the first destroyed: by the time connections and
// publishers go, the callbacks' lock() already fails.
StandInRooms::~StandInRooms() {
    *alive_ = false;
    // timer_ is 0 until start() has run, and then there is nothing to cancel.
    if (timer_) kit::RunLoop::main().cancel(timer_);
}

std::string StandInRooms::streamUrl(const std::string& uid) const { return rtmpBase_ + "/" + uid; }

// To be called once: a second call would append the rooms to running_ again and overwrite timer_,
// leaving the destructor able to cancel only the newer timer.
void StandInRooms::start() {
    // Rooms still recording get a short clip: the RTMP server records it and
    // the back end turns them into replays of it.
    for (const kit::Value& info : recording_) {
        auto clip = cardPublisher(info);
        clip->setFrameLimit(kClipFrames);
        clip->startPublishing(streamUrl(info["uid"].stringValue()));
        // clips_ keeps the publisher alive after this loop ends; a local one would be destroyed
        // while still publishing.
        clips_.push_back(std::move(clip));
    }
    for (const kit::Value& info : rooms_) {
        auto room = std::make_unique<Room>();
        room->uid = info["uid"].stringValue();
        room->publisher = cardPublisher(info);
        room->publisher->startPublishing(streamUrl(room->uid));
        for (const kit::Value& m : live_["members"].arr()) {
            const std::string userId = m["userId"].stringValue();
            auto& c = members_[userId];
            // The first room creates and connects a member's connection; for later rooms the entry
            // is already filled and only joins.
            if (!c) {
                c = std::make_unique<kit::ChatRoomConnection>(brokerHost_, brokerPort_, userId, tokens_[userId]);
                c->connect();
            }
            c->join(room->uid, {}, {});
            room->members.push_back(c.get());
        }
        running_.push_back(std::move(room));
    }
    // The lambda must capture a weak pointer: a shared copy would keep the flag alive, and the
    // check would still pass after this object is gone.
    std::weak_ptr<bool> alive = alive_;
    timer_ = kit::RunLoop::main().schedule(
        kChatSeconds,
        [this, alive] {
            if (alive.lock()) chat();
        },
        kChatSeconds);
}

void StandInRooms::chat() {
    const kit::Value& members = live_["members"];
    const kit::Value& lines = live_["lines"];
    // Also guards the remainders below, since each room's member list is as long as the store's
    // and neither divisor may be zero.
    if (members.empty() || lines.empty()) return;
    for (std::size_t r = 0; r < running_.size(); ++r) {
        Room& room = *running_[r];
        // The room's index shifts the choice, so neighbouring rooms differ in a round. With 3
        // members, tick 4 in room 1 gives (4 + 1) % 3 = 2; with 10 lines, the text is (12 + 1) %
        // 10 = 3.
        const std::size_t who = std::size_t(ticks_ + std::int64_t(r)) % room.members.size();
        const kit::Value& member = members.at(who);
        const std::string line = lines.at(std::size_t(ticks_ * 3 + std::int64_t(r)) % lines.size()).stringValue();
        kit::Value extraValue{{"userInfo", kit::Value{{"userId", member["userId"].stringValue()},
                                                      {"name", member["name"].stringValue()},
                                                      {"portraitUri", ""}}}};
        // Every third round a member pays for a bullet comment.
        if (ticks_ % 3 == 1) extraValue["barrage"] = "YES";
        const std::string extra = kit::json::write(extraValue).value_or("");
        // Counted before send(), so that a reply given at once cannot take the count below zero.
        ++inFlight_;
        ++room.sent;
        std::weak_ptr<bool> alive = alive_;
        auto done = [this, alive] {
            if (alive.lock()) --inFlight_;
        };
        // Success and failure both end in done, so a refused line leaves inFlight_ as well; sent
        // still counts it.
        room.members[who]->send(room.uid,
                                kit::chat::Envelope{line, extra, member["userId"].stringValue(),
                                                    member["name"].stringValue(), ""},
                                done, [done](int) { done(); });
    }
    // Raised after the loop, so that all rooms of a round work from the same tick.
    ++ticks_;
}

// Gives 0 for an unknown room, and for any room before start().
std::int64_t StandInRooms::sentTo(const std::string& chatRoomId) const {
    for (const auto& room : running_) {
        if (room->uid == chatRoomId) return room->sent;
    }
    return 0;
}

// Looks at running_ alone: the clips do not count, and with no running rooms, as before start(),
// the answer is true.
bool StandInRooms::publishing() const {
    for (const auto& room : running_) {
        if (room->publisher->state() != kit::LivePublisherState::Started) return false;
    }
    return true;
}

}  // namespace client
