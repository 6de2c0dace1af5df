// What the demo's picture shows and what its screen tree lists stay one:
// the day's reward toast, left rising on the user tab, is drawn on the
// discover tab exactly while the tree lists it, and at no step is a view
// drawn that the tree leaves out.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kit/render/Render.h"
#include "kit/render/ScreenCheck.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

class PictureAgreesWithTreeTest : public testsupport::ScriptShellTest {};

TEST_F(PictureAgreesWithTreeTest, TheRewardToastIsDrawnOnlyWhileTheTreeListsIt) {
    ASSERT_TRUE(startShell()) << shell->error();
    std::string unlisted;
    const char* steps =
        "wait 5\ntab 3\ntap 手机号登录/注册\nwait 1\ntype 请输入手机号 = 13800138000\n"
        "type 请输入密码 = demo1234\ntap 登录\nwait 1\n"
        "tab 1\nwait 1\ntab 3\ntap 签到\nwait 1\ntapat 20 40\nwait 1\ntab 1\nwait 1\n";
    std::istringstream in(steps);
    std::ostringstream out;
    // Every step is looked at, as the screen check over the scripts does.
    while (true) {
        std::string line;
        if (!std::getline(in, line)) break;
        std::istringstream one(line + "\n");
        ASSERT_EQ(shell->runScript(one, out), 0) << lastOf(out.str());
        const auto window = shell->driver().window();
        for (const auto& f : kit::render::ScreenCheck::run(window, kit::testing::ScreenTree::accountsFor(window))) {
            if (f.kind == "unlisted") unlisted += line + ": " + f.line() + "\n";
        }
    }
    EXPECT_EQ(unlisted, "");

    // The toast rose 55 points above the bottom, where the discover tab shows a
    // white post row; its yellow shows there exactly when the tree lists it.
    const std::string tree = shell->tree();
    ASSERT_NE(tree.find("HotViewController"), std::string::npos) << tree;
    const auto picture = kit::render::renderWindow(*shell->driver().window(), 1);
    ASSERT_TRUE(picture && picture->pixelWidth() == 375);
    const auto& px = picture->pixels();
    // The bar's yellow along its middle row (its text, if any, lies between).
    int yellowPixels = 0;
    for (std::size_t x = 0; x < 375; ++x) {
        const std::size_t at = (std::size_t(667 - 55 - 18) * 375 + x) * 4;
        if (px[at] > 240 && px[at + 1] > 190 && px[at + 1] < 220 && px[at + 2] < 80) ++yellowPixels;
    }
    const bool yellow = yellowPixels > 20;
    const bool listed = tree.find("KexToast") != std::string::npos;
    EXPECT_EQ(yellow, listed) << tree;
}

}  // namespace
}  // namespace client
