// The sign-in script of the demo signs the demo account in, and the user
// tab shows the user afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "backend/server/BackendServer.h"
#include "demo/DemoShell.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "src/session/Users.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace signin_script_test {

class SignInScriptTest : public testsupport::AppTest {
protected:
    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }
    // demo/signin.txt of this source tree.
    static std::string script() {
        const std::string fixtures = backend::BackendServer::defaultFixturesDir();
        const std::string root = fixtures.substr(0, fixtures.rfind("/backend/fixtures"));
        auto bytes = kit::file::read(root + "/demo/signin.txt");
        return bytes.value_or("");
    }

    std::unique_ptr<DemoShell> shell;
};

TEST_F(SignInScriptTest, TheScriptSignsTheDemoAccountInAndTheUserTabShowsIt) {
    const std::string text = script();
    ASSERT_FALSE(text.empty());
    DemoShell::Options options;
    options.liveServers = false;  // no live rooms on these screens
    options.home = home();
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();

    std::istringstream in(text);
    std::ostringstream out;
    ASSERT_EQ(shell->runScript(in, out), 0) << out.str();
    const std::string output = out.str();

    // Before: a visitor's tab; after: the demo account's nickname on it.
    const auto opened = output.find("> tap 手机号登录/注册");
    ASSERT_NE(opened, std::string::npos) << output;
    EXPECT_NE(output.substr(0, opened).find("\"手机号登录/注册\""), std::string::npos) << output;
    const std::string end = shell->tree();
    EXPECT_NE(end.find("UserViewController"), std::string::npos) << end;
    EXPECT_NE(end.find("\"老司机阿杰\""), std::string::npos) << end;
    EXPECT_EQ(end.find("手机号登录/注册"), std::string::npos) << end;
    EXPECT_EQ(Users::getUID(), "10086");

    // The day's card, then the notification opened from the background.
    const auto signedToday = output.find("> tap 签到");
    ASSERT_NE(signedToday, std::string::npos);
    EXPECT_NE(output.find("第1天", signedToday), std::string::npos) << output;
    const auto notified = output.find("> notification");
    ASSERT_NE(notified, std::string::npos);
    const auto next = output.find("> back", notified);
    EXPECT_NE(output.substr(notified, next - notified).find("CommunityNotiController"), std::string::npos)
        << output.substr(notified);

    // A whole day on an idle screen passes (time jumps from timer to timer),
    // and the next day's sign-in continues the streak.
    const double before = kit::Clock::now();
    std::istringstream nextDay("wait 86400\ntap 签到\nwait 1\n");
    std::ostringstream day2;
    ASSERT_EQ(shell->runScript(nextDay, day2), 0) << day2.str();
    EXPECT_DOUBLE_EQ(kit::Clock::now(), before + 86401);
    EXPECT_NE(day2.str().find("第2天", day2.str().find("> tap 签到")), std::string::npos) << day2.str();
}

}  // namespace signin_script_test
}  // namespace client
