// demo/rankings.txt in the shell: the hall of fame, the podium of a ranking
// and a podium user's page, then a topic's prizes, its heat ranking and a
// ranked post, all drawn from assets and left the way they came.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoShell.h"
#include "kit/ui/MissingImages.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

class RankingsScriptTest : public testsupport::AppTest {
protected:
    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<DemoShell> shell;
};

TEST_F(RankingsScriptTest, WalksFromTheHallOfFameToAPostOfTheHeatRanking) {
    DemoShell::Options options;
    options.liveServers = false;
    options.home = home();
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();
    std::ifstream file(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "demo" /
                       "rankings.txt");
    std::stringstream script;
    script << file.rdbuf() << "\nplaceholders\n";
    std::istringstream in(script.str());
    std::ostringstream out;
    EXPECT_EQ(0, shell->runScript(in, out)) << out.str();
    const std::string text = out.str();
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, text.find("no placeholders")) << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    // The podium stood with the user's own place, a podium user's page and a ranked post opened.
    for (const char* seen : {"Window 375x667 CommunityRankHomeController", "你目前排在第12名",
                             "Window 375x667 CommunityRankDetailController", "Window 375x667 TopicRankController",
                             "第4名", "Window 375x667 DiscussDetailController"}) {
        EXPECT_NE(std::string::npos, text.find(seen)) << seen;
    }
    const auto podium = text.find("Window 375x667 CommunityRankDetailController");
    ASSERT_NE(std::string::npos, podium);
    const auto page = text.find("Window 375x667 ", podium + 10);
    ASSERT_NE(std::string::npos, page);
    EXPECT_EQ(std::string::npos, text.substr(page, 60).find("RoutedScreen")) << text.substr(page, 80);
}

}  // namespace
}  // namespace client
