// The demo's stand-in live rooms through the live services: the live check
// page plays a room's stream and shows its member count, and the chat the
// made-up members write as the shell lets time pass.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "backend/server/BackendServer.h"
#include "demo/DemoShell.h"
#include "demo/LiveCheckScreen.h"
#include "kit/foundation/Settings.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ImageView.h"
#include "tests/demo/ShellAppTest.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class LiveCheckTest : public ShellAppTest {};

TEST_F(LiveCheckTest, TheLiveCheckPagePlaysAStandInRoomWithItsCountAndChat) {
    DemoShell::Options options;
    options.home = home();
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();
    run("wait 3");
    // Nothing has needed the live servers yet: the chat broker has no address.
    EXPECT_EQ(kit::Settings::string("messaging.chat_server"), "");
    std::string screen = run("open liveCheck");
    EXPECT_NE(kit::Settings::string("messaging.chat_server"), "");
    EXPECT_NE(screen.find("周末自驾川西 实时路况"), std::string::npos) << screen;
    EXPECT_NE(screen.find("当前观看人数:"), std::string::npos) << screen;
    EXPECT_NE(screen.find("直播中"), std::string::npos) << screen;

    // Members write every 4 seconds of the shell's clock from the rooms' start;
    // each line has arrived when the step ends.
    screen = run("wait 13");
    EXPECT_NE(screen.find("晴川：主播好！"), std::string::npos) << screen;
    EXPECT_NE(screen.find("阿远："), std::string::npos) << screen;
    auto page = std::dynamic_pointer_cast<LiveCheckScreen>(shell->driver().visibleController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->received(), 3);  // 4, 8 and 12 seconds after the page opened
    EXPECT_GT(page->picturesShown(), 0);
    // The count is read again every 30 s: by then the three made-up members,
    // who join on their own connections as the rooms start (a loaded machine
    // may open the page first), and the page itself, at the room's rate of 1.5.
    screen = run("wait 20");
    EXPECT_NE(screen.find("当前观看人数:6"), std::string::npos) << screen;

    screen = run("back");
    EXPECT_EQ(screen.find("周末自驾川西 实时路况"), std::string::npos) << screen;

    // The room that was still recording got its clip recorded and became a replay.
    ASSERT_TRUE(shell->backend().waitForRouteCall(
        [](const backend::HttpCall& c) { return c.path == "/live/record_done"; }, 10));
    shell->backend().withStore([](backend::Store& store) {
        kit::Value recording, live;
        for (const kit::Value& room : store.at("live")["rooms"].arr()) {
            if (room["id"].intValue() == 33) recording = room;
            if (room["id"].intValue() == 31) live = room;
        }
        EXPECT_EQ(recording["status"].intValue(), 5);
        EXPECT_FALSE(recording["recordID"].stringValue().empty());
        EXPECT_EQ(live["status"].intValue(), 2);
    });
}

TEST_F(LiveCheckTest, TheNewsBannersOpenALiveRoomWithChatAndAReplayWithComments) {
    DemoShell::Options options;
    options.home = home();
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();
    std::ifstream file(std::filesystem::path(kit::testsupport::FoundationTest::sourceRoot()) / "demo" /
                       "live.txt");
    // The walk's pictures are for a person; the test writes none.
    std::string script, line;
    while (std::getline(file, line)) {
        if (line.rfind("png ", 0) != 0) script += line + "\n";
    }
    std::istringstream in(script + "placeholders\n");
    std::ostringstream out;
    ASSERT_EQ(0, shell->runScript(in, out)) << out.str();
    const std::string text = out.str();
    // The live room: its anchor, the chat of the made-up members and a picture of its stream.
    const auto live = text.find("> wait 9");
    ASSERT_NE(live, std::string::npos);
    const std::string room = text.substr(live, text.find("> png", live) - live);
    EXPECT_NE(room.find("LiveViewerController"), std::string::npos) << room;
    EXPECT_NE(room.find("川西老王"), std::string::npos) << room;
    EXPECT_NE(room.find("晴川："), std::string::npos) << room;
    EXPECT_NE(room.find("ImageView image=<pixels 376x668>"), std::string::npos) << room;
    // The replay: its count, the play bar, then the comment written from its sheet.
    EXPECT_NE(text.find("历史观看人数:2210"), std::string::npos);
    EXPECT_NE(text.find("di_live_vod_pause"), std::string::npos);
    shell->backend().withStore([](backend::Store& store) {
        const kit::Value& comments = store.at("live")["comments"]["33"];
        ASSERT_TRUE(comments.isArray());
        EXPECT_EQ(comments.at(0)["content"], kit::Value("聚会的场地在哪里？"));
    });
    EXPECT_NE(text.find("no placeholders"), std::string::npos) << text.substr(text.size() - 1500);
}

}  // namespace
}  // namespace client
