// demo/broadcast.txt on the live servers: the room list, a broadcast from
// the stand-in camera with its timer, its end and summary, the way back to
// the list, and the broadcast's recording played as a replay; every picture
// drawn from an asset.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoShell.h"
#include "kit/ui/MissingImages.h"
#include "tests/src/app/AppTest.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class BroadcastScriptTest : public testsupport::AppTest {
protected:
    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<DemoShell> shell;
};

TEST_F(BroadcastScriptTest, TheListABroadcastAndItsEnd) {
    DemoShell::Options options;
    options.home = home();
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();
    std::ifstream file(std::filesystem::path(kit::testsupport::FoundationTest::sourceRoot()) / "demo" /
                       "broadcast.txt");
    std::stringstream script;
    script << file.rdbuf();
    std::string text = script.str();
    // The pictures are the person's to keep, not the test's.
    for (auto at = text.find("png "); at != std::string::npos; at = text.find("png ", at)) {
        text.erase(at, text.find('\n', at) - at + 1);
    }
    std::istringstream in(text + "\nplaceholders\n");
    std::ostringstream out;
    ASSERT_EQ(0, shell->runScript(in, out)) << out.str().substr(out.str().size() > 3000 ? out.str().size() - 3000 : 0);
    const std::string shown = out.str();
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
    EXPECT_NE(std::string::npos, shown.find("Window 375x667 LiveAnchorController"));
    EXPECT_NE(std::string::npos, shown.find("本次直播结束"));
    // "完成" went back to the list.
    const auto done = shown.rfind("> tap 完成");
    ASSERT_NE(std::string::npos, done);
    EXPECT_NE(std::string::npos, shown.find("Window 375x667 LiveListController", done));
    // The recording came back as a replay under 回放, and it opened.
    const auto replay = shown.rfind("> tap    周末自驾 西湖夜景");
    ASSERT_NE(std::string::npos, replay);
    EXPECT_EQ(shown.find("Window 375x667 LiveViewerController", replay), shown.find("Window", replay));
}

}  // namespace
}  // namespace client
