/*
 * Signs a user in on the shared live servers and gives tests the helpers that open a room, add
 * other members, and send or count messages. SetUp connects the messaging client before it builds
 * the navigation stack and driver onto which openRoom pushes. Broker answers are awaited through
 * waitFor, which runs the main loop until a condition holds. A failed ASSERT in one of the void
 * helpers ends that helper but not the test that called it.
 */
#include "tests/src/live/LiveRoomTest.h"

#include "kit/foundation/Screen.h"
#include "kit/net/Reachability.h"
#include "src/live/DanmuInputBar.h"
#include "src/ui/SingleDanmu.h"
#include "src/session/Users.h"
#include "tests/kit/services/SharedLiveServers.h"

namespace client::live_test {

void TestRoom::viewDidLoad() {
    LiveBaseController::viewDidLoad();
    topView = std::make_shared<kit::View>(kit::Rect{0, 0, kit::Screen::main().width, kTopBarHeight});
    view()->addSubview(topView);
    liveAnchorView = std::make_shared<LiveAnchorView>(kit::Rect{10, 35, 170, 70});
    topView->addSubview(liveAnchorView);
    // The room holds this button through its views, so a strong capture in the button's action
    // would be a cycle that keeps the room alive.
    std::weak_ptr<TestRoom> weak = std::static_pointer_cast<TestRoom>(shared_from_this());
    liveAnchorView->focusBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->focusAnchor();
    });
}

void LiveRoomTest::SetUp() {
    ClientTest::SetUp();
    servers = &kit::testsupport::sharedLiveServers();
    ASSERT_TRUE(servers->running());
    kit::testsupport::useLiveServers(*servers);
    Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", kUid},
                                                                   {"nickname", "老司机阿杰"},
                                                                   {"icon", "http://img.vantrel.test/avatar/10086.jpg"}}}});
    kit::Reachability::shared().simulate(kit::Reachability::Status::ViaWiFi);
    kit::Reachability::shared().startMonitoring();
    loop.runOnce(0);
    im.init("k7m2p9x4q1w8r");
    kit::testsupport::issueChatToken(*servers, "tok-10086", kUid);
    ASSERT_TRUE(servers->admitToRoom(kUid, kRoom));
    bool connected = false;
    im.connect("tok-10086", [&](const std::string&) { connected = true; }, {}, {});
    // The sign-in's answer alone is not enough: the chat connection comes separately, and
    // chatRooms() may still be null.
    ASSERT_TRUE(waitFor([&] { return connected && im.chatRooms() && im.chatRooms()->connected(); }));
    nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
    driver = std::make_unique<kit::testing::Driver>(nav);
    driver->settle();
}

void LiveRoomTest::TearDown() {
    // The screen goes before the driver and navigation stack, and the shared messaging client is
    // reset last so that no connection carries over to the next test.
    room.reset();
    driver.reset();
    nav.reset();
    im.reset();
    ClientTest::TearDown();
}

void LiveRoomTest::openRoom(float rate) {
    room = std::make_shared<TestRoom>();
    room->chatRoomId = kRoom;
    room->liveID = "31";
    room->liveTitle = "周末自驾川西 实时路况";
    // The rate scales the member count shown: at the default 1.5, two members read as 3 viewers.
    room->liveModel = std::make_shared<LiveListModel>(
        kit::Value{{"uid", kRoom}, {"nickname", "川西老王"}, {"rate", double(rate)}, {"id", 31}});
    driver->push(room, false);
    driver->settle();
    ASSERT_TRUE(waitFor([&] { return im.inChatRoom(kRoom); }));
}

// Uses EXPECT because ASSERT cannot return from a function with a result. The caller owns the
// connection.
std::unique_ptr<kit::ChatRoomConnection> LiveRoomTest::member(const std::string& userId) {
    auto c = kit::testsupport::chatMember(*servers, userId);
    EXPECT_TRUE(servers->admitToRoom(userId, kRoom));
    bool up = false;
    c->connect([&] { up = true; });
    EXPECT_TRUE(waitFor([&] { return up; }));
    bool joined = false;
    c->join(kRoom, [&] { joined = true; }, {});
    EXPECT_TRUE(waitFor([&] { return joined; }));
    return c;
}

std::vector<std::string> LiveRoomTest::rows() const {
    std::vector<std::string> out;
    for (const RoomMessage& m : room->roomData) out.push_back(m.rowText());
    return out;
}

int LiveRoomTest::bulletsFlying() const {
    int n = 0;
    for (const auto& v : room->bottomView->subviews()) n += std::dynamic_pointer_cast<SingleDanmu>(v) != nullptr;
    return n;
}

void LiveRoomTest::sendThroughBar(const std::string& text, bool barrage) {
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("comment")));
    auto bar = DanmuInputBar::sharedView();
    ASSERT_TRUE(bar->isOpen());
    // Without barrage the switch stays as the bar opened it.
    if (barrage) {
        ASSERT_TRUE(driver->tap(bar->stateBtn));
    }
    ASSERT_TRUE(driver->type(bar->inputView, text));
    ASSERT_TRUE(driver->tap(bar->BtnSave));
}

// Counts over the whole request log, so callers compare with an earlier count or clear the log
// first.
int LiveRoomTest::received(const std::string& prefix, int funid, int opType) {
    int n = 0;
    for (const auto& r : backend().requests()) {
        n += r.prefix == prefix && r.funid == funid && r.data["op_type"].intValue() == opType;
    }
    return n;
}

}  // namespace client::live_test
