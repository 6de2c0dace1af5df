// The hosted credit mall in the demo: opened by its router name, signed in,
// a goods page on top, an exchange that takes the person back to a
// refreshed goods page, and out of the mall again.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoShell.h"
#include "kit/foundation/UserDefaults.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

class CreditMallDemoTest : public testsupport::AppTest {
protected:
    std::unique_ptr<DemoShell> shell;

    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }
    std::string run(const std::string& line) {
        std::ostringstream out;
        EXPECT_EQ(shell->execute(line, out), DemoShell::Outcome::Done) << line << "\n" << out.str();
        return out.str();
    }
};

TEST_F(CreditMallDemoTest, TheMallIsOpenedStackedRefreshedAndLeft) {
    DemoShell::Options options;
    options.liveServers = false;
    options.home = home();
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();
    run("wait 5");

    std::string screen = run("open creditMall");
    EXPECT_NE(screen.find("Label \"托凡币商城\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("Button \"分享\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("/mall/index.html"), std::string::npos) << screen;
    EXPECT_NE(screen.find("来访标识：App 内访问 Duiba/1.0.1"), std::string::npos) << screen;

    screen = run("tap 车载香薰");
    EXPECT_NE(screen.find("/mall/goods/1.html?none"), std::string::npos) << screen;
    screen = run("tap 立即兑换");
    EXPECT_NE(screen.find("/mall/exchange.html?id=1&none"), std::string::npos) << screen;
    run("tap 确认兑换，返回商品页");
    // The goods page reloads once it has appeared, when the slide back has ended.
    screen = run("wait 1");
    EXPECT_NE(screen.find("/mall/goods/1.html?exchanged=1&none"), std::string::npos) << screen;
    EXPECT_NE(screen.find("兑换成功"), std::string::npos) << screen;

    run("back");
    screen = run("back");
    EXPECT_EQ(screen.find("托凡币商城"), std::string::npos) << screen;
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("UserAgent").find("Duiba"), std::string::npos);
}

}  // namespace
}  // namespace client
