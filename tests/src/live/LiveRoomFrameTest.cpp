// The room frame on the real broker: joining at load, the viewer count on
// every 30th tick, leaving (and being covered by a full-screen screen), and
// the time text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/ViewController.h"
#include "src/live/DanmuInputBar.h"
#include "tests/src/live/LiveRoomTest.h"

namespace client::live_test {
namespace {

TEST_F(LiveRoomTest, TheCountRefreshesOnEveryThirtiethTickFromTheRoomsMembers) {
    openRoom(1.5f);
    auto other = member("30101");
    ASSERT_TRUE(waitFor([&] { return im.chatRooms()->memberCount(kRoom) == 2; }));
    struct Case {
        std::int64_t before;
        bool refreshes;
    } cases[] = {{29, true}, {30, false}, {31, false}, {58, false}, {59, true}};
    auto& label = room->liveAnchorView->numberLabel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        label->setText("");
        room->timerCount = c.before;
        loop.advance(1.0);
        // The answer comes at the loop's next turn.
        for (int i = 0; i < 3; ++i) loop.runOnce(0);
        EXPECT_EQ(room->timerCount, c.before + 1);
        EXPECT_EQ(label->text(), c.refreshes ? "当前观看人数:3" : "");
    }
    EXPECT_GT(label->frame().width, 20);
}

TEST_F(LiveRoomTest, TheCountIsMembersTimesTheRoomsRate) {
    openRoom();
    struct Case {
        int members;
        kit::Value rate;
        const char* shown;
    } cases[] = {
        {100, 1.5, "当前观看人数:150"}, {7, 1.4, "当前观看人数:10"},      {100, 0, "当前观看人数:0"},
        {100, {}, "当前观看人数:0"},    {3000000, 1.2, "当前观看人数:3600000"}, {0, 1.5, "当前观看人数:0"},
        {100, -2, "当前观看人数:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        kit::Value record{{"uid", kRoom}};
        if (!c.rate.isNull()) record["rate"] = c.rate;
        room->liveModel = std::make_shared<LiveListModel>(record);
        room->showViewerCount(c.members);
        EXPECT_EQ(room->liveAnchorView->numberLabel->text(), c.shown);
    }
}

TEST_F(LiveRoomTest, LeavingQuitsTheRoomAndStopsTheTick) {
    openRoom();
    EXPECT_TRUE(room->ticking());
    nav->popViewController(false);
    driver->settle();
    EXPECT_TRUE(waitFor([&] { return !im.inChatRoom(kRoom); }));
    EXPECT_FALSE(room->ticking());
}

TEST_F(LiveRoomTest, AFullScreenScreenPausesTheRoomAndItGoesOnWhenShownAgain) {
    openRoom();
    auto login = std::make_shared<kit::ViewController>();
    room->presentViewController(login, false);
    driver->settle();
    EXPECT_FALSE(room->ticking());
    ASSERT_TRUE(waitFor([&] { return !im.inChatRoom(kRoom); }));
    login->dismissViewController(false);
    driver->settle();
    EXPECT_TRUE(room->ticking());
    EXPECT_TRUE(waitFor([&] { return im.inChatRoom(kRoom); }));
    const std::int64_t ticks = room->timerCount;
    loop.advance(3.0);
    EXPECT_EQ(room->timerCount, ticks + 3);
}

// Opened while the messaging client's chat connection is still on its way
// (the sign-in's answer has not come, or the broker has no address until the
// room check starts it, as in the demo), the room joins once it comes: no
// failure is logged and the first line is sent.
TEST_F(LiveRoomTest, ARoomOpenedBeforeTheChatConnectionComesJoinsWhenItDoes) {
    const kit::Value settings = kit::Settings::all();
    kit::Value none = settings;
    none["messaging"]["chat_server"] = "";
    struct Case {
        const char* name;
        std::function<void()> before;  // leaves the chat connection on its way
        std::function<void()> after;   // brings it
        const char* line;
    } cases[] = {
        {"signing in", [&] { im.connect("tok-10086", {}, {}, {}); }, [] {}, "开播了吗"},
        {"the broker has no address yet",
         [&] {
             kit::Settings::set(none);
             im.chatServerMoved();
         },
         [&] {
             kit::Settings::set(settings);
             im.chatServerMoved();
         },
         "来了"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::log::clearCaptured();
        c.before();
        room = std::make_shared<TestRoom>();
        room->chatRoomId = kRoom;
        driver->push(room, false);
        driver->settle();
        c.after();
        ASSERT_TRUE(waitFor([&] { return im.inChatRoom(kRoom); }));
        sendThroughBar(c.line, false);
        ASSERT_TRUE(waitFor([&] { return room->roomData.back().state == RoomMessage::State::Sent; }));
        EXPECT_EQ(rows(), (std::vector<std::string>{std::string("老司机阿杰：") + c.line}));
        const auto lines = kit::log::captured();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("加入聊天室失败", 0) == 0; }),
                  0)
            << testing::PrintToString(lines);
        nav->popViewController(false);
        driver->settle();
        ASSERT_TRUE(waitFor([&] { return !im.inChatRoom(kRoom); }));
    }
}

// Left before the chat connection came, the room is not joined when it does.
TEST_F(LiveRoomTest, ARoomLeftBeforeTheChatConnectionComesIsNotJoinedWhenItDoes) {
    const kit::Value settings = kit::Settings::all();
    kit::Value none = settings;
    none["messaging"]["chat_server"] = "";
    kit::Settings::set(none);
    im.chatServerMoved();
    room = std::make_shared<TestRoom>();
    room->chatRoomId = kRoom;
    driver->push(room, false);
    driver->settle();
    nav->popViewController(false);
    driver->settle();
    kit::Settings::set(settings);
    im.chatServerMoved();
    ASSERT_TRUE(waitFor([&] { return im.chatRooms() && im.chatRooms()->connected(); }));
    // The broker answers joins in order: one handed on with the connection
    // would be answered before a join made now.
    const std::string later = "20018";
    ASSERT_TRUE(servers->admitToRoom(kUid, later));
    bool joined = false;
    im.joinChatRoom(later, -1, [&] { joined = true; }, {});
    ASSERT_TRUE(waitFor([&] { return joined; }));
    EXPECT_FALSE(im.inChatRoom(kRoom));
    EXPECT_EQ(im.chatRooms()->memberCount(kRoom), 0);
}

TEST_F(LiveRoomTest, ARoomWithoutAChatRoomSaysSoWhenLeft) {
    room = std::make_shared<TestRoom>();
    driver->push(room, false);
    driver->settle();
    nav->popViewController(false);
    driver->settle();
    driver->advance(0.5);
    EXPECT_TRUE(driver->sees("加入聊天室失败"));
    EXPECT_FALSE(room->ticking());
}

TEST(LiveRoomTime, TheTimeTextCountsHoursOnPastADay) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{5, "00:00:05"},     {59.9, "00:00:59"},   {60, "00:01:00"},   {3599, "00:59:59"},
                 {3600, "01:00:00"},  {-3, "00:00:00"},     {90000, "25:00:00"}, {1e300, "596523:14:07"},
                 {std::nan(""), "00:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(LiveBaseController::timeFormate(c.seconds), c.text) << c.seconds;
}

TEST_F(LiveRoomTest, TheShareLinkPointsAtTheRoomsPage) {
    openRoom();
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("shareLive")));
    driver->settle();
    EXPECT_TRUE(driver->sees("微信好友"));
    const std::string url = LiveBaseController::shareUrl("31");
    EXPECT_NE(url.find("/QA_platform/live_room.html?id=31"), std::string::npos);
}

}  // namespace
}  // namespace client::live_test
