// The room's chat against the real broker and another member: what is
// listed and how, what goes out with its extra, paid bullets, refusals,
// no network, a send refused for want of the room, and bad extras.

#include <gtest/gtest.h>

#include <cmath>

#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/net/Reachability.h"
#include "kit/services/ChatEnvelope.h"
#include "kit/ui/Toast.h"
#include "src/live/DanmuInputBar.h"
#include "src/live/RoomCell.h"
#include "tests/src/live/LiveRoomTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client::live_test {
namespace {

const std::string kExtraOfA = R"({"userInfo":{"userId":"30101","name":"A","portraitUri":""}})";

void sendFrom(kit::ChatRoomConnection& c, const std::string& text, const std::string& extra) {
    c.send("20017", kit::chat::Envelope{text, extra, "30101", "not-this-name", ""}, {}, {});
}

// The people table's name and picture for the uid the chat service vouches
// for: what the extra claims (here "A" and no picture) is not shown.
TEST_F(LiveRoomTest, AnotherMembersMessageListsWithThePeopleTablesNameNotItsExtras) {
    openRoom();
    auto other = member("30101");
    sendFrom(*other, "hi", kExtraOfA);
    ASSERT_TRUE(waitFor([&] { return rows() == std::vector<std::string>{"晴川：hi"}; })) << testing::PrintToString(rows());
    driver->settle();
    EXPECT_EQ(room->roomData.front().sender.portraitUri, "http://img.vantrel.test/avatar/30101.jpg");
    EXPECT_EQ(received("QA_platform", 4, 0), 1);
    auto cell = driver->first<RoomCell>();
    ASSERT_TRUE(cell);
    const kit::AttributedString& styled = cell->contentLab->attributedText();
    // The name in yellow, from the colon on white.
    EXPECT_EQ(styled.attributesAt(0).color, kit::Color::rgb(255, 200, 0));
    EXPECT_EQ(styled.attributesAt(1).color, kit::Color::rgb(255, 200, 0));
    EXPECT_EQ(styled.attributesAt(2).color, kit::Color::white());
    EXPECT_EQ(styled.attributesAt(3).color, kit::Color::white());
    EXPECT_EQ(cell->contentLab->font.size, 16);
    EXPECT_EQ(bulletsFlying(), 0);

    // Expanded: plain 13-point text.
    ASSERT_TRUE(driver->tap(room->chatViewBtn));
    driver->settle();
    cell = driver->first<RoomCell>();
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->contentLab->hasAttributedText());
    EXPECT_EQ(cell->contentLab->text(), "晴川：hi");

    // Known now: the next one is named at once, without asking again.
    sendFrom(*other, "again", kExtraOfA);
    ASSERT_TRUE(waitFor([&] { return room->roomData.size() == 2; }));
    EXPECT_EQ(rows().back(), "晴川：again");
    EXPECT_EQ(received("QA_platform", 4, 0), 1);
    EXPECT_EQ(cell->contentLab->font.size, 13);
}

TEST_F(LiveRoomTest, AMemberCannotListAMessageInAnotherMembersName) {
    openRoom();
    auto other = member("30101");
    // The extra names the signed-in user; the chat service says 30101 sent it.
    sendFrom(*other, "我是阿杰", R"({"userInfo":{"userId":"10086","name":"老司机阿杰","portraitUri":""},"barrage":"YES"})");
    sendFrom(*other, "hi", kExtraOfA);
    // Sent first on the same connection, the forged one came first: once
    // anything is listed, it has been handled.
    ASSERT_TRUE(waitFor([&] { return !room->roomData.empty() && !room->roomData.front().senderPending; }));
    EXPECT_EQ(rows(), std::vector<std::string>{"晴川：hi"});
    EXPECT_EQ(room->roomData.front().sender.userId, "30101");
    EXPECT_EQ(bulletsFlying(), 0);
}

TEST_F(LiveRoomTest, ExtrasThatNameNoSenderListTheTextAloneAndFlyNothing) {
    openRoom();
    auto other = member("30101");
    const std::vector<std::string> extras = {
        "not json", "", "[1,2]", R"({"barrage":"YES"})", R"({"barrage":"yes","userInfo":{"name":"B"}})",
        R"({"barrage":true,"userInfo":{"name":"C"}})", R"({"userInfo":"D"})"};
    for (const std::string& extra : extras) sendFrom(*other, "弹", extra);
    // Those naming a sender at all are listed under the people table's name for the uid.
    const std::vector<std::string> listed{"弹", "弹", "弹", "弹", "晴川：弹", "晴川：弹", "弹"};
    ASSERT_TRUE(waitFor([&] { return rows() == listed; })) << testing::PrintToString(rows());
    EXPECT_EQ(bulletsFlying(), 0);
}

TEST_F(LiveRoomTest, LongTextsEmojiAndCjkNamesListAndFly) {
    openRoom();
    std::string longText;
    for (int i = 0; i < 3000; ++i) longText += i % 7 ? "路" : "😀";
    const std::string extra =
        R"({"barrage":"YES","userInfo":{"userId":"30102","name":"🚗川西老王的好朋友阿远🚗","portraitUri":"not a url"}})";
    room->messagingMessageReceived({kRoom, {"30102", "", ""}, longText, extra}, 0);
    room->messagingMessageReceived({kRoom, {"30102", "", ""}, "", extra}, 0);
    ASSERT_EQ(room->roomData.size(), 2u);
    // The bullets wait for the sender's name, then fly.
    ASSERT_TRUE(waitFor([&] { return bulletsFlying() == 2; }));
    driver->settle();
    EXPECT_EQ(rows()[1], "阿远：");
    const double height = room->returnCellHeightWithContent(rows()[0]);
    EXPECT_GT(height, 1000);
    EXPECT_TRUE(std::isfinite(height));
    // The flight time grows with the width: minutes for thousands of characters.
    loop.advance(600);
    EXPECT_EQ(bulletsFlying(), 0);
}

TEST_F(LiveRoomTest, APaidBulletFromAnotherMemberFliesHere) {
    openRoom();
    auto other = member("30101");
    sendFrom(*other, "冲冲冲", R"({"barrage":"YES","userInfo":{"userId":"30101","name":"A","portraitUri":""}})");
    ASSERT_TRUE(waitFor([&] { return room->roomData.size() == 1 && bulletsFlying() == 1; }));
    loop.advance(20);
    EXPECT_EQ(bulletsFlying(), 0);
}

// Named from the people table at the first message, the member's later
// paid bullet flies at once, without asking again.
TEST_F(LiveRoomTest, APaidBulletFromAMemberAlreadyNamedFlies) {
    openRoom();
    auto other = member("30101");
    sendFrom(*other, "hi", kExtraOfA);
    ASSERT_TRUE(waitFor([&] { return rows() == std::vector<std::string>{"晴川：hi"}; })) << testing::PrintToString(rows());
    EXPECT_EQ(bulletsFlying(), 0);
    sendFrom(*other, "冲冲冲", R"({"barrage":"YES","userInfo":{"userId":"30101","name":"A","portraitUri":""}})");
    ASSERT_TRUE(waitFor([&] { return room->roomData.size() == 2; }));
    EXPECT_EQ(rows().back(), "晴川：冲冲冲");
    EXPECT_EQ(bulletsFlying(), 1);
    EXPECT_EQ(received("QA_platform", 4, 0), 1);
}

TEST_F(LiveRoomTest, ABurstReloadsTheListOnceAndTheListKeepsTheLatest500) {
    openRoom();
    const int before = room->reloads;
    for (int left = 4; left >= 0; --left) {
        room->messagingMessageReceived({kRoom, {"30101", "", ""}, "第" + std::to_string(5 - left) + "条", kExtraOfA}, left);
    }
    EXPECT_EQ(room->roomData.size(), 5u);
    EXPECT_EQ(room->reloads, before + 1);

    // Up to the cap in one more burst (a reload each would redraw the list
    // 500 times), then one at a time past it: each of those reloads a full list.
    const auto say = [&](int i, int left) {
        room->messagingMessageReceived({kRoom, {"30101", "", ""}, "第" + std::to_string(i) + "条", kExtraOfA}, left);
    };
    for (int i = 6; i <= 499; ++i) say(i, 499 - i);
    EXPECT_EQ(room->reloads, before + 2);
    for (int i = 500; i <= 505; ++i) say(i, 0);
    EXPECT_EQ(room->reloads, before + 8);
    ASSERT_EQ(room->roomData.size(), LiveBaseController::kMaxMessages);
    EXPECT_EQ(room->roomData.front().text, "第6条");
    EXPECT_EQ(room->roomTable->numberOfRows(0), 500);
}

TEST_F(LiveRoomTest, ACommentListsAndGoesOutWithTheSenderInItsExtra) {
    openRoom();
    auto other = member("30101");
    std::vector<kit::ChatRoomMessage> heard;
    other->setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.push_back(m); });
    sendThroughBar("主播好", false);
    EXPECT_EQ(rows(), std::vector<std::string>{"老司机阿杰：主播好"});
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0].envelope.text, "主播好");
    const auto extra = kit::json::parse(heard[0].envelope.extra);
    ASSERT_TRUE(extra);
    EXPECT_EQ(*extra, (kit::Value{{"userInfo", kit::Value{{"userId", "10086"},
                                                           {"name", "老司机阿杰"},
                                                           {"portraitUri", "http://img.vantrel.test/avatar/10086.jpg"}}}}));
    EXPECT_EQ(received("experiences_scores", 15, 11), 0);
    EXPECT_EQ(bulletsFlying(), 0);
    // After a send the bar opens empty.
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("comment")));
    EXPECT_EQ(DanmuInputBar::sharedView()->inputView->text(), "");
}

TEST_F(LiveRoomTest, APaidBulletSpendsCoinsThenFliesHereAndAtTheOtherMember) {
    openRoom();
    auto other = member("30101");
    std::vector<kit::ChatRoomMessage> heard;
    other->setReceiver([&](const kit::ChatRoomMessage& m, int) { heard.push_back(m); });
    sendThroughBar("冲冲冲", true);
    ASSERT_TRUE(waitFor([&] { return room->roomData.size() == 1 && bulletsFlying() == 1; }));
    EXPECT_EQ(received("experiences_scores", 15, 11), 1);
    EXPECT_EQ(rows(), std::vector<std::string>{"老司机阿杰：冲冲冲"});
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
    const auto extra = kit::json::parse(heard[0].envelope.extra);
    ASSERT_TRUE(extra);
    EXPECT_EQ((*extra)["barrage"], kit::Value("YES"));
    EXPECT_EQ((*extra)["userInfo"]["name"], kit::Value("老司机阿杰"));
    // The switch is off again after a send.
    EXPECT_FALSE(DanmuInputBar::sharedView()->stateBtn->isSelected());
}

TEST_F(LiveRoomTest, RefusedCoinsOrNoNetworkListNothingAndKeepTheText) {
    openRoom();
    // One coin left of the user's balance.
    backend().withStore([](backend::Store& s) {
        backend::Wallet::addCoins(s, kUid, 1 - backend::Wallet::figures(s, kUid).coins);
    });
    sendThroughBar("没币了", true);
    ASSERT_TRUE(waitFor([&] {
        driver->advance(0.5);
        return driver->sees("弹幕失败，请检查您的托凡币");
    }));
    EXPECT_TRUE(room->roomData.empty());
    EXPECT_EQ(bulletsFlying(), 0);
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("comment")));
    EXPECT_EQ(DanmuInputBar::sharedView()->inputView->text(), "没币了");
    DanmuInputBar::sharedView()->dismiss();
    loop.advance(5);

    kit::Reachability::shared().simulate(kit::Reachability::Status::NotReachable);
    loop.runOnce(0);
    sendThroughBar("断网", false);
    driver->advance(0.5);
    EXPECT_TRUE(driver->sees("网络已断开，请检查网络设置"));
    EXPECT_TRUE(room->roomData.empty());
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("comment")));
    EXPECT_EQ(DanmuInputBar::sharedView()->inputView->text(), "断网");
}

// Whatever status other than 1 the coin spend answers with, the coins were
// not spent: the bullet is neither listed nor flown.
TEST_F(LiveRoomTest, EveryRefusalOfTheCoinSpendListsNothing) {
    openRoom();
    for (const kit::Value& status : {kit::Value(0), kit::Value(-1), kit::Value(-2), kit::Value(2), kit::Value()}) {
        SCOPED_TRACE(status.description());
        kit::Value reply{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"message", "托凡币不足"}};
        if (!status.isNull()) reply["status"] = status;
        backend().script(backend::Operation("experiences_scores", 15, 11), reply);
        const int sent = received("experiences_scores", 15, 11);
        sendThroughBar("不该出现", true);
        ASSERT_TRUE(waitFor([&] { return received("experiences_scores", 15, 11) == sent + 1; }));
        ASSERT_TRUE(testsupport::repliesHandled());
        driver->advance(0.5);
        EXPECT_TRUE(driver->sees("弹幕失败，请检查您的托凡币"));
        EXPECT_TRUE(room->roomData.empty());
        EXPECT_EQ(bulletsFlying(), 0);
        DanmuInputBar::sharedView()->dismiss();
        loop.advance(5);
        ASSERT_FALSE(driver->sees("弹幕失败，请检查您的托凡币"));
    }
}

TEST_F(LiveRoomTest, ASendRefusedForWantOfTheRoomIsMarkedAndJoinsAgain) {
    openRoom();
    bool quit = false;
    im.quitChatRoom(kRoom, [&] { quit = true; }, {});
    ASSERT_TRUE(waitFor([&] { return quit; }));
    sendThroughBar("还在吗", false);
    ASSERT_TRUE(waitFor([&] { return !rows().empty() && rows().back() == "老司机阿杰：还在吗 未发送"; }));
    EXPECT_TRUE(waitFor([&] { return im.inChatRoom(kRoom); }));
    // Once back in, a send goes out and is not marked.
    sendThroughBar("回来了", false);
    ASSERT_TRUE(waitFor([&] { return room->roomData.back().state == RoomMessage::State::Sent; }));
    EXPECT_EQ(rows().back(), "老司机阿杰：回来了");
}

// The connection dropped under the room: a send fails for the lost
// membership (23410) and the screen asks to join the room again, as for
// 23406.  The connection is still down then, so that join is refused, and
// the screen logs it; the library's reconnect brings the room back.
TEST_F(LiveRoomTest, ASendAfterTheConnectionDroppedAsksToJoinAgain) {
    openRoom();
    const auto joinRefused = [] {
        for (const auto& line : kit::log::captured()) {
            if (line.rfind("加入聊天室失败 20017 ", 0) == 0) return true;
        }
        return false;
    };
    im.chatRooms()->severForTesting();
    ASSERT_TRUE(waitFor([&] { return !im.chatRooms()->connected(); }));
    sendThroughBar("还在吗", false);
    ASSERT_TRUE(waitFor([&] { return !rows().empty() && rows().back() == "老司机阿杰：还在吗 未发送"; }));
    EXPECT_TRUE(waitFor(joinRefused)) << "no join again";
    EXPECT_TRUE(waitFor([&] { return im.chatRooms()->connected() && im.inChatRoom(kRoom); }));
}

}  // namespace
}  // namespace client::live_test
