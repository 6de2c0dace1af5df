// demo/rankings.txt in the shell: the hall of fame, the podium of a ranking
// and a podium user's page, then a topic's prizes, its heat ranking and a
// ranked post, all drawn from assets and left the way they came.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kit/ui/MissingImages.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

using RankingsScriptTest = testsupport::ScriptShellTest;

TEST_F(RankingsScriptTest, WalksFromTheHallOfFameToAPostOfTheHeatRanking) {
    ASSERT_TRUE(startShell()) << shell->error();
    std::istringstream in(scriptText("rankings.txt") + "\nplaceholders\n");
    std::ostringstream out;
    EXPECT_EQ(0, shell->runScript(in, out)) << lastOf(out.str());
    const std::string text = out.str();
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, text.find("no placeholders")) << lastOf(text, 2000);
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
