// demo/topics.txt: a post's topic link on a board opens the topic, its prize
// row the prizes, "查看排名" the ranking; then the hot topics list and a topic
// from it, every picture from an asset, ending where it began.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kit/ui/MissingImages.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

using TopicsScriptTest = testsupport::ScriptShellTest;

TEST_F(TopicsScriptTest, FromABoardsTopicLinkToThePrizesAndThroughTheHotTopics) {
    ASSERT_TRUE(startShell()) << shell->error();
    std::string text = scriptText("topics.txt");
    // The pictures are the person's to keep, not the test's.
    for (auto at = text.find("\npng "); at != std::string::npos; at = text.find("\npng ", at)) {
        text.erase(at + 1, text.find('\n', at + 1) - at);
    }
    std::istringstream in(text + "\nplaceholders\n");
    std::ostringstream out;
    ASSERT_EQ(0, shell->runScript(in, out)) << lastOf(out.str());
    const std::string shown = out.str();
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();

    const auto link = shown.find("> tap #自驾318#");
    ASSERT_NE(std::string::npos, link);
    EXPECT_EQ(shown.find("Window 375x667 ", link), shown.find("Window 375x667 TopicHomeController", link));
    const auto prizes = shown.find("TopicGoodsView", link);
    ASSERT_NE(std::string::npos, prizes);
    EXPECT_NE(std::string::npos, shown.find("Label \"奖品：行车记录仪\"", prizes));
    EXPECT_NE(std::string::npos, shown.find("Button \"查看排名\"", prizes));
    // The ranking came on top of the topic and went back to it.
    const auto rank = shown.find("> tap 查看排名");
    ASSERT_NE(std::string::npos, rank);
    EXPECT_NE(shown.find("Window 375x667 ", rank), shown.find("Window 375x667 TopicHomeController", rank));
    // The list loaded by a pull, and one of its topics opened.
    const auto list = shown.find("> tap 冬季用车小技巧");
    ASSERT_NE(std::string::npos, list);
    EXPECT_EQ(shown.find("Window 375x667 ", list), shown.find("Window 375x667 TopicHomeController", list));
    const auto last = shown.rfind("Window 375x667 ");
    EXPECT_EQ(shown.substr(last, shown.find('\n', last) - last), "Window 375x667 NewsViewController");
}

}  // namespace
}  // namespace client
