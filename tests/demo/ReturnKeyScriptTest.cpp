// The keyboard's return key as a script presses it: in a live room's comment
// bar it sends the line, which the bar does instead of breaking the line, and
// the step is taken, so a script goes on.  With nothing being edited the key
// is refused, with the reason.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoShell.h"
#include "src/live/LiveViewerController.h"
#include "src/live/RoomMessage.h"
#include "tests/demo/ShellAppTest.h"

namespace client {
namespace {

class ReturnKeyScriptTest : public ShellAppTest {};

TEST_F(ReturnKeyScriptTest, ReturnInALiveRoomsCommentBarSendsTheLineAndTheScriptGoesOn) {
    DemoShell::Options options;
    options.home = home();
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();
    std::ostringstream refused;
    EXPECT_EQ(shell->execute("return", refused), DemoShell::Outcome::Failed);
    EXPECT_NE(refused.str().find("nothing is being edited"), std::string::npos) << refused.str();

    for (const char* line : {"wait 5", "tab 3", "tap 手机号登录/注册", "type 请输入手机号 = 13800138000",
                             "type 请输入密码 = demo1234", "tap 登录", "wait 1",
                             R"(open live {"liveID":"31","vodStyle":0,"chatRoomId":"20017"})", "wait 3",
                             "tapat 180 643", "wait 1", "type 路况怎么样"}) {
        run(line);
    }
    auto viewer = std::dynamic_pointer_cast<LiveViewerController>(shell->driver().visibleController());
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(run("tree").find("Keyboard"), std::string::npos);
    run("return");
    auto sent = [&] {
        for (const RoomMessage& m : viewer->roomData) {
            if (m.text == "路况怎么样" && m.state == RoomMessage::State::Sent) return true;
        }
        return false;
    };
    ASSERT_TRUE(shell->driver().waitUntil(sent));
    const std::string screen = run("wait 1");
    EXPECT_NE(screen.find("：路况怎么样"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Keyboard"), std::string::npos) << screen;
}

}  // namespace
}  // namespace client
