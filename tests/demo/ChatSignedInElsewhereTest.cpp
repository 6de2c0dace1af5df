// The demo's own wiring, where the stand-in issues a new chat token at each
// sign-in and the broker takes only the latest: the user signs in, watches a
// live room and chats; the same user signs in on another device, and the
// first device's chat connection ends for good instead of knocking on the
// broker for ever.  Its room shows what a lost chat shows: what the user
// writes afterwards is listed as not sent.  The next sign-in brings the chat
// back with a new token.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/LiveServers.h"
#include "demo/DemoShell.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/ChatRoomConnection.h"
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

TEST_F(ChatSignedInElsewhereTest, TheFirstDevicesChatEndsAndTheNextSignInBringsItBack) {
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
    // The room opened before the chat broker ran (the room check starts it):
    // its join waited for the connection rather than failing once.
    EXPECT_EQ(logged("加入聊天室失败"), 0) << testing::PrintToString(kit::log::captured());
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

    // The way back: the user leaves the room, signs out and in again.  The
    // cached token is the replaced one, so the messaging service refuses it,
    // a new one is asked for (refresh 1) and the chat connects with that; the
    // room entered again carries a line to another member.
    const std::string replaced = kit::UserDefaults::standard().stringForKey("10086RCtoken");
    ASSERT_FALSE(replaced.empty());
    shell->backend().clearRequests();
    kit::log::clearCaptured();
    for (const char* line : {"back", "wait 1", "open settings", "wait 1", "tap 退出登录", "tap 确认退出", "wait 1", "tab 3",
                             "tap 手机号登录/注册", "type 请输入手机号 = 13800138000", "type 请输入密码 = demo1234",
                             "tap 登录", "wait 1"}) {
        run(line);
    }
    ASSERT_TRUE(shell->driver().waitUntil([&] { return logged("消息服务登录成功，用户ID：10086") == 1; }))
        << testing::PrintToString(kit::log::captured());
    std::vector<int> refreshes;
    for (const backend::ReceivedRequest& r : shell->backend().requests()) {
        if (r.prefix == "vantrel_account" && r.funid == 16) refreshes.push_back(r.data["refresh"].intValue());
    }
    EXPECT_EQ(refreshes, std::vector<int>{1});
    const std::string renewed = kit::UserDefaults::standard().stringForKey("10086RCtoken");
    EXPECT_NE(renewed, replaced);
    ASSERT_GE(im.connectTokens().size(), 2u);
    EXPECT_EQ(im.connectTokens().back(), renewed);
    EXPECT_EQ(im.connectTokens()[im.connectTokens().size() - 2], replaced);

    backend::LiveServers* servers = shell->liveServers();
    ASSERT_NE(servers, nullptr);
    ASSERT_TRUE(servers->grantChat("20345", "tok-20345"));
    ASSERT_TRUE(servers->admitToRoom("20345", "20017"));
    kit::ChatRoomConnection member("127.0.0.1", servers->brokerPort(), "20345", "tok-20345");
    std::vector<std::string> heardFrom10086;
    member.setReceiver([&](const kit::ChatRoomMessage& m, int) {
        if (m.envelope.senderUserId == "10086") heardFrom10086.push_back(m.envelope.text);
    });
    bool joined = false;
    member.connect([&] { member.join("20017", [&] { joined = true; }, {}); });
    ASSERT_TRUE(shell->driver().waitUntil([&] { return joined; }));

    run(R"(open live {"liveID":"31","vodStyle":0,"chatRoomId":"20017"})");
    run("wait 3");
    viewer = std::dynamic_pointer_cast<LiveViewerController>(shell->driver().visibleController());
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(shell->driver().waitUntil([&] { return im.inChatRoom("20017"); }));
    say("又回来了");
    ASSERT_TRUE(shell->driver().waitUntil([&] { return !heardFrom10086.empty(); }));
    EXPECT_EQ(heardFrom10086, std::vector<std::string>{"又回来了"});
    EXPECT_EQ(stateOf(*viewer, "又回来了"), RoomMessage::State::Sent);
    screen = run("tree");
    EXPECT_EQ(screen.find("未发送"), std::string::npos) << screen;
}

}  // namespace
}  // namespace client
