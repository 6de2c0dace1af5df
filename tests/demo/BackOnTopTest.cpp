// back (the window's Escape) closes what lies on top of the screen first, as
// a finger closes it, and leaves the screen under it as it was; what a
// finger cannot close keeps the screen until it is answered.

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "kit/testing/Driver.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

struct OnTop {
    const char* name;
    bool signedIn = false;   // the demo account signs in first
    const char* opens = "";  // from the tab's screen to what lies on top
    const char* top = "";    // what lies on top, as the screen's text names it
    const char* screen = ""; // the screen under it, shown once back has closed it
    bool held = false;       // back leaves it open: it is answered first
    const char* then = "";   // a step after back ("" for none) ...
    const char* shows = "";  // ... and a text it shows
};

const OnTop kOnTop[] = {
    {.name = "viewer",
     .opens = "open post {\"id\":6004}\nwait 3\ntap 新都桥的早晨\nwait 1\n",
     .top = "DisplayImageView",
     .screen = "DiscussDetailController"},
    {.name = "prizes",
     .opens = "tab 1\nwait 2\ntap 自驾318\nwait 2\ntap 活动奖品\nwait 1\n",
     .top = "TopicGoodsView",
     .screen = "TopicHomeController"},
    // The reply typed is still there when the bar opens again.
    {.name = "commentBar",
     .signedIn = true,
     .opens = "open post {\"id\":6005}\nwait 2\ntap 说点什么...\nwait 1\ntype 好帖子\n",
     .top = "CommentView",
     .screen = "DiscussDetailController",
     .then = "tap 说点什么...",
     .shows = "好帖子"},
    {.name = "login",
     .opens = "tab 3\ntap 手机号登录/注册\nwait 1\n",
     .top = "LoginViewController",
     .screen = "UserViewController"},
    {.name = "share",
     .opens = "open post {\"id\":6005}\nwait 2\ntap ne_detail_share\nwait 1\n",
     .top = "ShareView",
     .screen = "DiscussDetailController"},
    {.name = "pagePicker",
     .opens = "open post {\"id\":6005}\nwait 2\ntap 1/1页\nwait 1\n",
     .top = "PagePickerView",
     .screen = "DiscussDetailController"},
    {.name = "moreMenu",
     .opens = "open post {\"id\":6005}\nwait 2\ntap im_conversation_more\nwait 1\n",
     .top = "GDPopoverView",
     .screen = "DiscussDetailController"},
    // A white search over the whole screen hides the back button, though it does not dim.
    {.name = "citySearch",
     .opens = "tab 2\ntap 品牌选车\nwait 1\ntap 赤骁\nwait 1\ntap 赤骁 C6\nwait 2\ntap  深圳\nwait 1\n"
              "tap .  城市\nwait 1\ntype 州\n",
     .top = "CustomSearchBar",
     .screen = "CarInfoViewController",
     .then = "tap .  城市",
     .shows = "取消"},
    // A sheet is answered through its buttons: a moderator's on a floor.
    {.name = "actionSheet",
     .signedIn = true,
     .opens = "open post {\"id\":6005}\nwait 2\nscroll down\nscroll down\nscroll down\nscroll down\nscroll down\n"
              "hold 川西小赵\nwait 1\n",
     .top = "ActionSheet",
     .screen = "DiscussDetailController",
     .held = true,
     .then = "tap 取消",
     .shows = "川西小赵"},
};

void PrintTo(const OnTop& c, std::ostream* os) { *os << c.name; }

class BackOnTopTest : public testsupport::ScriptShellTest, public ::testing::WithParamInterface<OnTop> {
protected:
    // The screen the window shows: its tree's first line names it.
    static std::string screenOf(const std::string& tree) { return tree.substr(0, tree.find('\n')); }
};

TEST_P(BackOnTopTest, BackClosesWhatLiesOnTopAndLeavesTheScreenUnderIt) {
    const OnTop& c = GetParam();
    ASSERT_TRUE(startShell()) << shell->error();
    const std::string signIn = "tab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\n"
                               "type 请输入密码 = demo1234\ntap 登录\nwait 1\n";
    std::istringstream in("wait 5\n" + (c.signedIn ? signIn : std::string()) + c.opens);
    std::ostringstream out;
    ASSERT_EQ(0, shell->runScript(in, out)) << lastOf(out.str());
    kit::testing::Driver& person = shell->driver();
    ASSERT_NE(person.tree().find(c.top), std::string::npos) << person.tree();

    std::ostringstream said;
    EXPECT_EQ(shell->execute("back", said), c.held ? DemoShell::Outcome::Failed : DemoShell::Outcome::Done)
        << said.str();
    person.advance(1);
    const std::string after = person.tree();
    EXPECT_EQ(screenOf(after), "Window 375x667 " + std::string(c.screen)) << after;
    EXPECT_EQ(after.find(c.top) != std::string::npos, c.held) << after;
    if (*c.then) {
        std::ostringstream step;
        ASSERT_EQ(shell->execute(c.then, step), DemoShell::Outcome::Done) << step.str();
        person.advance(1);
        EXPECT_TRUE(person.sees(c.shows)) << person.tree();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BackOnTopTest, ::testing::ValuesIn(kOnTop),
                         [](const ::testing::TestParamInfo<OnTop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace client
