// The feedback page reached from the user tab: a chosen type reads once, in
// black, on the label that lies over the menu's bar.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kit/testing/Query.h"
#include "kit/ui/Label.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

using FeedbackTypeScriptTest = testsupport::ScriptShellTest;

TEST_F(FeedbackTypeScriptTest, AChosenTypeShowsOnceOverTheMenuBar) {
    ASSERT_TRUE(startShell()) << shell->error();
    std::istringstream in("wait 5\ntab 3\nscroll down\ntap 意见反馈\nwait 2\ntap 请选择反馈类型\ntap 程序错误\n");
    std::ostringstream out;
    ASSERT_EQ(0, shell->runScript(in, out)) << lastOf(out.str());
    auto& driver = shell->driver();
    const auto shown = driver.findAll(kit::testing::Query::text("程序错误"));
    ASSERT_EQ(shown.size(), 1u) << shell->tree();
    auto label = std::dynamic_pointer_cast<kit::Label>(shown.front());
    ASSERT_TRUE(label) << shell->tree();
    EXPECT_EQ(label->textColor, kit::Color::black());
    EXPECT_FALSE(driver.sees("请选择反馈类型"));
    // The menu opens again from the label, its bar still empty under it.
    ASSERT_EQ(shell->execute("tap 程序错误", out), DemoShell::Outcome::Done);
    EXPECT_TRUE(driver.sees("功能建议"));
}

}  // namespace
}  // namespace client
