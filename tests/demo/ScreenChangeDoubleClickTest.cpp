// A button that opens or closes a screen, clicked twice 40 ms apart as an
// impatient person clicks: the second click comes while the screen changes
// and acts nowhere, whatever the change uncovers under the pointer (the
// user tab's rows and buttons lie where the login's, the registration's and
// the feedback page's buttons were; a post row's board label stays under the
// pointer while the board slides in).

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/Control.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace screen_change_double_click {

constexpr const char* kSignIn =
    "tab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = demo1234\ntap 登录\nwait 1\n";

struct TwoClicks {
    const char* name;
    bool signedIn = false;  // the demo account signs in first
    // From the launch to the screen, filled in; {code} is the last code texted.
    const char* reach;
    const char* button;
    const char* screen;  // shown once the change the first click started has ended
    std::size_t depth = 1;  // screens on the shown screen's stack
};

const TwoClicks kTwoClicks[] = {
    {.name = "login",
     .reach = "tab 3\ntap 手机号登录/注册\ntype 请输入手机号 = 13800138000\ntype 请输入密码 = demo1234\n",
     .button = "登录",
     .screen = "UserViewController"},
    {.name = "registration",
     .reach = "tab 3\ntap 手机号登录/注册\ntap 注册账号\ntype 请输入手机号 = 13700137000\ntap 获取验证码\n"
              "type 请输入验证码 = {code}\ntap 下一步\ntype 请设置密码（6-23位） = secret1\n",
     .button = "完成注册",
     .screen = "UserViewController"},
    {.name = "feedback",
     .signedIn = true,
     .reach = "scroll down\ntap 意见反馈\nwait 2\ntap 请选择反馈类型\ntap 程序错误\n"
              "type 请输入您的邮箱，方便我们回复您 = jie@vantrel.test\ntap 请详细描述您遇到的问题或建议\ntype 刷新太慢\n",
     .button = "完成",
     .screen = "UserViewController"},
    {.name = "boardLabelOfAPostRow",
     .signedIn = true,
     .reach = "tab 1\nwait 1\ntap 最新\nwait 1\n",
     .button = "新车资讯",
     .screen = "CarPlateController",
     .depth = 2},
};

void PrintTo(const TwoClicks& c, std::ostream* os) { *os << c.name; }

class ScreenChangeDoubleClickTest : public testsupport::ScriptShellTest {
protected:
    // Runs the lines one by one, putting the last texted code in for {code}.
    void run(const std::string& script) {
        std::istringstream lines(script);
        std::string code;
        const std::regex texted("收到验证码 (\\d+)");
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) continue;
            if (auto at = line.find("{code}"); at != std::string::npos) line.replace(at, 6, code);
            std::ostringstream out;
            ASSERT_EQ(shell->execute(line, out), DemoShell::Outcome::Done) << line << "\n" << lastOf(out.str());
            std::smatch m;
            const std::string said = out.str();
            if (std::regex_search(said, m, texted)) code = m[1];
        }
    }
    kit::testing::Driver& person() { return shell->driver(); }
    std::string screen() {
        const std::string tree = person().tree();
        return tree.substr(0, tree.find('\n'));
    }
    // Two clicks at the point, 40 ms apart, then time for what the first
    // started: whether the first started a screen change.  The stand-in
    // answers what the first sends (a sign-in) before the second comes.
    bool clickTwice(kit::Point at) {
        EXPECT_TRUE(person().tapAt(at)) << person().lastError();
        std::ostringstream quiet;
        shell->execute("wait 0", quiet);
        const bool changing = kit::ViewController::transitionsRunning();
        person().advance(0.04);
        if (changing) EXPECT_FALSE(person().tapAt(at)) << "the second click acted on " << screen();
        std::ostringstream out;
        shell->execute("wait 1", out);
        return changing;
    }
};

class TwoClicksOnAButton : public ScreenChangeDoubleClickTest, public ::testing::WithParamInterface<TwoClicks> {};

TEST_P(TwoClicksOnAButton, TheSecondClickActsNowhere) {
    const TwoClicks& c = GetParam();
    ASSERT_TRUE(startShell()) << shell->error();
    run(std::string("wait 5\n") + (c.signedIn ? kSignIn : "") + c.reach);
    if (HasFatalFailure()) return;
    auto button = person().find(kit::testing::Query::text(c.button));
    ASSERT_TRUE(button) << person().tree();
    EXPECT_TRUE(clickTwice(button->frameInWindow().center()));
    EXPECT_EQ(screen(), "Window 375x667 " + std::string(c.screen)) << person().tree();
    EXPECT_EQ(person().visibleController()->navigationController()->viewControllers().size(), c.depth);
    EXPECT_EQ(person().alert(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, TwoClicksOnAButton, ::testing::ValuesIn(kTwoClicks),
                         [](const ::testing::TestParamInfo<TwoClicks>& info) { return std::string(info.param.name); });

// Every control and row of the signed-in user tab, as it shows at rest:
// each that opens a screen is clicked twice, and only the first click acts.
TEST_F(ScreenChangeDoubleClickTest, EveryControlOfTheUserTabThatOpensAScreen) {
    ASSERT_TRUE(startShell()) << shell->error();
    run(std::string("wait 5\n") + kSignIn);
    if (HasFatalFailure()) return;
    const std::string tab = screen();
    std::vector<kit::Point> places;
    // The tab's own screen and its bar (not the tab bar, which changes no screen).
    const kit::View* page = person().visibleController()->navigationController()->view().get();
    for (const auto& v : person().findIf([page](kit::View& v) {
             auto* control = dynamic_cast<kit::Control*>(&v);
             const bool takes = (control && control->isEnabled()) || dynamic_cast<kit::TableViewCell*>(&v);
             return takes && v.isDescendantOf(page);
         })) {
        if (auto at = person().fingerPoint(v); at && person().window()->hitTest(*at)) places.push_back(*at);
    }
    int opened = 0;
    for (const kit::Point at : places) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        const bool changed = clickTwice(at);
        if (changed) {
            ++opened;
            const std::string shown = screen();
            // Nothing further opened once the first click's screen came.
            std::ostringstream out;
            shell->execute("wait 1", out);
            EXPECT_EQ(screen(), shown);
        }
        // Back to the tab at rest, as a person goes back.
        for (int step = 0; step < 4 && (screen() != tab || person().alert()); ++step) {
            if (auto alert = person().alert()) {
                person().answerAlert(alert->buttonTitles().front());
            } else {
                std::ostringstream out;
                shell->execute("back", out);
            }
            std::ostringstream out;
            shell->execute("wait 1", out);
        }
        ASSERT_EQ(screen(), tab) << person().tree();
    }
    EXPECT_GE(opened, 5) << "the tab's rows open screens";
}

}  // namespace screen_change_double_click
}  // namespace client
