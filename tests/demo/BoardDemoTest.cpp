// Boards in the demo: `open carPlate` alone shows a sample board, the club
// button of a series opens its club, and a long press runs a moderator's
// action for the signed-in demo account.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoShell.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

class BoardDemoTest : public testsupport::AppTest {
protected:
    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }
    std::string run(const std::string& script) {
        DemoShell::Options options;
        options.liveServers = false;
        options.home = home();
        shell = std::make_unique<DemoShell>(options);
        EXPECT_TRUE(shell->start()) << shell->error();
        std::istringstream in(script);
        std::ostringstream out;
        EXPECT_EQ(shell->runScript(in, out), 0) << out.str();
        return out.str();
    }
    std::unique_ptr<DemoShell> shell;
};

TEST_F(BoardDemoTest, ASampleBoardTheClubButtonAndAModeratorsHold) {
    const std::string out = run(
        "wait 3\ntab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = demo1234\ntap 登录\nwait 1\n"
        "tab 0\nopen carPlate\nwait 2\nhold 小鹿开车\ntap 加精\nwait 2\nback\n"
        "tab 2\ntap 品牌选车\nwait 1\ntap L\ntap 澜岳\nwait 1\ntap 澜岳 S5\nwait 2\ntap 车友会\nwait 2\n");
    EXPECT_NE(out.find("用车养车专区"), std::string::npos);
    EXPECT_NE(out.find("success \"加精成功\""), std::string::npos);
    EXPECT_NE(out.rfind("澜岳S5车友会"), std::string::npos);
    EXPECT_NE(out.rfind("车友会第一次聚会照片来了"), std::string::npos);
}

}  // namespace
}  // namespace client
