// The tour draws every picture from an asset, and the shell names the
// pictures it had to draw as placeholders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoShell.h"
#include "kit/ui/Image.h"
#include "kit/ui/MissingImages.h"
#include "tests/src/app/AppTest.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class DemoPlaceholdersTest : public testsupport::AppTest {
protected:
    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }
    void start() {
        DemoShell::Options options;
        options.liveServers = false;  // no live rooms on these screens
        options.home = home();
        shell = std::make_unique<DemoShell>(options);
        ASSERT_TRUE(shell->start()) << shell->error();
    }
    std::string run(const std::string& script) {
        if (!shell) start();
        std::istringstream in(script);
        std::ostringstream out;
        EXPECT_EQ(0, shell->runScript(in, out)) << out.str();
        return out.str();
    }
    static std::string tourScript(const char* name = "tour.txt") {
        std::ifstream in(std::filesystem::path(kit::testsupport::FoundationTest::sourceRoot()) / "demo" / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<DemoShell> shell;
};

TEST_F(DemoPlaceholdersTest, TheTourDrawsNoPlaceholder) {
    const std::string tour = tourScript();
    ASSERT_NE(std::string::npos, tour.find("tab 3"));
    const std::string out = run(tour + "\nplaceholders\n");
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, out.find("no placeholders")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
}

TEST_F(DemoPlaceholdersTest, ReadingPostsDrawsNoPlaceholderAndLeavesNothingOpen) {
    const std::string out = run(tourScript("post.txt") + "\nplaceholders\n");
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, out.find("no placeholders")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    // The moderator's deletion went through, and the walk ends where it began.
    EXPECT_NE(std::string::npos, out.find("删除成功"));
    const auto last = out.rfind("Window 375x667 ");
    ASSERT_NE(std::string::npos, last);
    EXPECT_EQ(out.substr(last, out.find('\n', last) - last), "Window 375x667 UserViewController");
}

TEST_F(DemoPlaceholdersTest, TheImageNewsWalkDrawsNoPlaceholder) {
    const std::string out = run(tourScript("imagenews.txt") + "\nplaceholders\n");
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, out.find("no placeholders")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    // The gallery turned to its third photo, the comment list opened, and the lost article said so.
    EXPECT_NE(std::string::npos, out.find("\"3/8\""));
    EXPECT_NE(std::string::npos, out.find("评论详情"));
    EXPECT_NE(std::string::npos, out.find("该文章已被作者删除..."));
}

TEST_F(DemoPlaceholdersTest, AReplyWithAPictureACarAndAClipBecomesTheLastFloor) {
    const std::string out = run(tourScript("reply.txt") + "\nplaceholders\n");
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, out.find("no placeholders")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    // After the reward is dismissed, the reloaded page ends on the new floor.
    const auto end = out.rfind("> scroll bottom");
    ASSERT_NE(std::string::npos, end);
    EXPECT_NE(std::string::npos, out.find("CopyLabel \"同款车，油耗差不多@赤骁 C6 2026款 1.5T 豪华版", end)) << out.substr(end);
}

TEST_F(DemoPlaceholdersTest, ReadingAnArticleDrawsNoPlaceholderAndEndsOnTheFeed) {
    const std::string out = run(tourScript("article.txt") + "\nplaceholders\n");
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, out.find("no placeholders")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    // The related article came with its own title, and the walk ends on the news tab.
    const auto related = out.find("Window 375x667 RelatedViewController");
    ASSERT_NE(std::string::npos, related);
    EXPECT_NE(std::string::npos, out.find("WebView \"城市通勤百公里电耗实测\"", related));
    const auto last = out.rfind("Window 375x667 ");
    ASSERT_NE(std::string::npos, last);
    EXPECT_EQ(out.substr(last, out.find('\n', last) - last), "Window 375x667 NewsViewController");
}

TEST_F(DemoPlaceholdersTest, TheSearchWalkDrawsNoPlaceholderAndEndsWhereItBegan) {
    const std::string out = run(tourScript("search.txt") + "\nplaceholders\n");
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, out.find("no placeholders")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    // Every kind found something and opened it; the made-up car found nothing.
    for (const char* seen : {"Window 375x667 DetailsViewController", "Window 375x667 NewsGalleryController",
                             "\"老司机阿杰的主题\"", "Window 375x667 CarInfoViewController", "\"无相关搜索\""}) {
        EXPECT_NE(std::string::npos, out.find(seen)) << seen;
    }
    const auto last = out.rfind("Window 375x667 ");
    ASSERT_NE(std::string::npos, last);
    EXPECT_EQ(out.substr(last, out.find('\n', last) - last), "Window 375x667 NewsViewController");
}

TEST_F(DemoPlaceholdersTest, TheFeaturedQuestionsWalkDrawsNoPlaceholder) {
    const std::string out = run(tourScript("question.txt") + "\nplaceholders\n");
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, out.find("no placeholders")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
}

TEST_F(DemoPlaceholdersTest, TheBoardSideScreensWalkDrawsNoPlaceholder) {
    const std::string out = run(tourScript("managers.txt") + "\nplaceholders\n");
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, out.find("no placeholders")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    // One application went through; the second for the same role left its form open.
    const auto sent = out.find("提交成功");
    ASSERT_NE(std::string::npos, sent);
    EXPECT_EQ(std::string::npos, out.find("提交成功", sent + 1));
    EXPECT_NE(std::string::npos, out.find("Window 375x667 ManagerApplyController", sent));
}

TEST_F(DemoPlaceholdersTest, TheMessageCentreWalkAnswersAReplyAndEndsWhereItBegan) {
    const std::string out = run(tourScript("notices.txt") + "\nplaceholders\n");
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, out.find("no placeholders")) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    // The reply earned the run's first achievement, and the board came from the notice's quoted name.
    EXPECT_NE(std::string::npos, out.find("Label \"热心车友\""));
    EXPECT_NE(std::string::npos, out.find("Label \"用车养车\""));
    const auto last = out.rfind("Window 375x667 ");
    ASSERT_NE(std::string::npos, last);
    EXPECT_EQ(out.substr(last, out.find('\n', last) - last), "Window 375x667 UserViewController");
}

TEST_F(DemoPlaceholdersTest, APictureWithoutAnAssetIsListedOnce) {
    start();
    // After start: the shell sets its assets folder, which starts the list afresh.
    kit::Image::named("no_such_picture_here");
    kit::Image::named("no_such_picture_here");
    const std::string out = run("placeholders\n");
    const auto at = out.find("no_such_picture_here");
    ASSERT_NE(std::string::npos, at) << out;
    EXPECT_EQ(std::string::npos, out.find("no_such_picture_here", at + 1));
}

}  // namespace
}  // namespace client
