// The comment-reminder card in three runs of the demo in one home: signed in
// in the first, a reply to a post of the latest page shows the card, and in
// the runs after it (each a new process world reading the same home) a
// reply goes without it, as the defaults file kept that it was shown.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kit/foundation/Plist.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

class ReminderCardRunsTest : public testsupport::ScriptShellTest {
protected:
    bool run(const std::string& line, std::string& why) {
        std::ostringstream out;
        if (shell->execute(line, out) == DemoShell::Outcome::Done) return true;
        why = line + "\n" + lastOf(out.str());
        return false;
    }
    // The post of the latest page opened and answered; false, with why, when
    // a step could not be taken.
    bool reply(const std::string& text, std::string& why) {
        for (const char* step : {"tab 1", "tap 最新", "wait 2"}) {
            if (!run(step, why)) return false;
        }
        for (int turn = 0; turn < 20 && shell->tree().find("露营的橙子") == std::string::npos; ++turn) {
            if (!run("scroll down", why)) return false;
        }
        // The post's first full-width line (its title, or its text when it has none).
        const std::string tree = shell->tree();
        const std::size_t author = tree.find("Label \"露营的橙子\"");
        std::smatch title;
        const std::regex fullWidth("Label \"([^\"]+)\" \\(13,[-0-9.]+ 349x");
        if (author == std::string::npos || !std::regex_search(tree.begin() + author, tree.end(), title, fullWidth)) {
            why = "no post of 露营的橙子 on the latest page\n" + tree;
            return false;
        }
        const std::vector<std::string> steps = {"tap " + title[1].str(), "wait 2", "tap 说点什么...", "wait 1",
                                                "type " + text, "tap 发表", "wait 3"};
        for (const std::string& step : steps) {
            if (!run(step, why)) return false;
        }
        // The first reply earns an achievement, whose pop-up comes first.
        if (shell->tree().find("暂不领取") != std::string::npos) return run("tap 暂不领取", why) && run("wait 2", why);
        return true;
    }
    bool cardShown() const { return shell->tree().find("开启评论提醒") != std::string::npos; }
    static bool keptShown(const kit::Value& defaults) {
        for (const auto& [key, value] : defaults.dict_()) {
            if (key.rfind("notice_", 0) == 0 && value.stringValue() == "YES") return true;
        }
        return false;
    }
};

TEST_F(ReminderCardRunsTest, AReplyShowsTheCardInTheFirstOfThreeRunsOfOneHome) {
    const std::string signin = scriptText("signin.txt");
    ASSERT_FALSE(signin.empty());
    const std::string defaultsFile = home() + "/Library/Preferences/com.vantrel.client.plist";
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE("run " + std::to_string(launch));
        ASSERT_TRUE(startShell()) << shell->error();
        std::string why;
        if (launch == 1) {
            std::istringstream in(signin);
            std::ostringstream out;
            ASSERT_EQ(shell->runScript(in, out), 0) << lastOf(out.str());
        } else {
            ASSERT_TRUE(run("wait 5", why)) << why;
        }
        ASSERT_TRUE(reply("提醒卡测试" + std::to_string(launch), why)) << why << "\n" << shell->tree();
        EXPECT_EQ(cardShown(), launch == 1) << shell->tree();
        if (cardShown()) ASSERT_TRUE(run("tap 暂不开启", why) && run("wait 1", why)) << why;
        shell.reset();
        EXPECT_TRUE(keptShown(kit::plist::readDict(defaultsFile)));
    }
}

}  // namespace
}  // namespace client
