// 我的收藏's posts play their voice clips as the forum's lists do: a tap on
// a collected post's clip starts it (a path for an address never played).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kit/testing/Driver.h"
#include "src/media/ZHRecordTool.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace favourite_clip_script {

class FavouriteClipScriptTest : public testsupport::ScriptShellTest {};

TEST_F(FavouriteClipScriptTest, ACollectedPostsClipPlays) {
    ASSERT_TRUE(startShell()) << shell->error();
    for (const char* line : {"wait 5", "tab 3", "tap 手机号登录/注册", "type 请输入手机号 = 13800138000",
                             "type 请输入密码 = demo1234", "tap 登录", "wait 1", "tap 我的收藏", "wait 1", "tap 帖子",
                             "wait 1", "scroll bottom", "wait 1", "tap 2秒", "wait 1"}) {
        std::ostringstream out;
        ASSERT_EQ(shell->execute(line, out), DemoShell::Outcome::Done) << line << "\n" << lastOf(out.str());
    }
    EXPECT_TRUE(ZHRecordTool::shareZHRecordTool()->isPlaying);
}

}  // namespace favourite_clip_script
}  // namespace client
