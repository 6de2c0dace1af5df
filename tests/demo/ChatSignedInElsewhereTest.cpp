// The demo's own wiring, where the stand-in issues a new chat token at each
// sign-in and the broker takes only the latest: the user signs in, watches a
// live room and chats; the same user signs in on another device, and the
// first device's chat connection ends for good instead of knocking on the
// broker for ever.  Its room shows what a lost chat shows: what the user
// writes afterwards is listed as not sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoShell.h"
#include "kit/foundation/Log.h"
#include "kit/services/MessagingClient.h"
#include "kit/testing/Driver.h"
#include "src/live/DanmuInputBar.h"
#include "src/live/LiveViewerController.h"
#include "src/live/RoomMessage.h"
#include "src/net/AccountRequest.h"
#include "tests/demo/ShellAppTest.h"

namespace client {
namespace {

// The messaging token is the account service's token type 1.
constexpr int kMessagingTokenType = 1;

class ChatSignedInElsewhereTest : public ShellAppTest {
protected:
    // Through the room's comment bar, as a person writes a line.
    std::string say(const std::string& text) {
        kit::testing::Driver& driver = shell->driver();
        EXPECT_TRUE(driver.tap(kit::testing::Query::identifier("comment")));
        auto bar = DanmuInputBar::sharedView();
        EXPECT_TRUE(driver.type(bar->inputView, text));
        EXPECT_TRUE(driver.tap(bar->BtnSave));
        return run("wait 1");
    }
    // The state of the user's own line, Received while it is not listed.
    static RoomMessage::State stateOf(const LiveViewerController& room, const std::string& text) {
        for (const RoomMessage& m : room.roomData) {
            if (m.text == text && m.state != RoomMessage::State::Received) return m.state;
        }
        return RoomMessage::State::Received;
    }
    static long logged(const std::string& part) {
        const auto lines = kit::log::captured();
        return long(std::count_if(lines.begin(), lines.end(),
                                  [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
};

TEST_F(ChatSignedInElsewhereTest, TheFirstDevicesChatEndsAndItsLinesShowAsNotSent) {
    DemoShell::Options options;
    options.home = home();
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();
    for (const char* line : {"wait 5", "tab 3", "tap 手机号登录/注册", "type 请输入手机号 = 13800138000",
                             "type 请输入密码 = demo1234", "tap 登录", "wait 1",
                             R"(open live {"liveID":"31","vodStyle":0,"chatRoomId":"20017"})", "wait 3"}) {
        run(line);
    }
    auto viewer = std::dynamic_pointer_cast<LiveViewerController>(shell->driver().visibleController());
    ASSERT_NE(viewer, nullptr);
    kit::MessagingClient& im = kit::MessagingClient::shared();
    ASSERT_TRUE(shell->driver().waitUntil([&] { return im.inChatRoom(viewer->chatRoomId); }));
    std::string screen = say("有人吗");
    ASSERT_TRUE(shell->driver().waitUntil([&] { return stateOf(*viewer, "有人吗") == RoomMessage::State::Sent; }));
    kit::log::clearCaptured();

    // Another device of the same user signs in: the stand-in issues it a new
    // chat token, and the broker takes that one only from now on.
    bool issued = false;
    AccountRequest::getRongCloundTokenWithTtype(
        kMessagingTokenType, 0, [&](kit::Value reply, kit::Value) { issued = !reply["token"].stringValue().empty(); },
        [](const kit::HttpError&) {});
    run("wait 1");
    ASSERT_TRUE(issued);
    ASSERT_TRUE(shell->driver().waitUntil(
        [&] { return logged("the user connected elsewhere, this connection ends") == 1; }))
        << testing::PrintToString(kit::log::captured());
    EXPECT_EQ(logged("refused the connection"), 1);
    EXPECT_FALSE(im.chatRooms()->connected());

    // What the user writes now is listed as not sent; the join it tries
    // again fails, and nothing knocks on the broker again.
    screen = say("还在吗");
    ASSERT_TRUE(shell->driver().waitUntil([&] { return logged("加入聊天室失败 " + viewer->chatRoomId) == 1; }));
    screen = run("tree");
    EXPECT_NE(screen.find("：还在吗 未发送"), std::string::npos) << screen;
    EXPECT_EQ(stateOf(*viewer, "还在吗"), RoomMessage::State::Failed);
    EXPECT_EQ(screen.find("：有人吗 未发送"), std::string::npos) << screen;
    EXPECT_EQ(logged("refused the connection"), 1);
    EXPECT_FALSE(im.chatRooms()->connected());
}

}  // namespace
}  // namespace client
