// The demo's start: the app puts up its launch screen over the main
// interface before anyone sees that, so the news tab is laid out and
// appears only once the launch screen goes, and then as it always does.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/services/Analytics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "src/app/AdvertisementViewController.h"
#include "src/app/AppDelegate.h"
#include "src/app/BaseTabBarController.h"
#include "src/news/NewsViewController.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

class DemoStartTest : public testsupport::ScriptShellTest {
protected:
    std::shared_ptr<NewsViewController> newsTab() const {
        auto app = AppDelegate::shared();
        if (!app || !app->tabBar) return nullptr;
        auto nav = std::dynamic_pointer_cast<kit::NavigationController>(app->tabBar->selectedViewController());
        return nav ? std::dynamic_pointer_cast<NewsViewController>(nav->viewControllers().front()) : nullptr;
    }
    // The news tab's visits as the analytics client has them: "begin" and "end".
    static std::vector<std::string> newsVisits() {
        std::vector<std::string> visits;
        for (const kit::AnalyticsRecord& r : kit::Analytics::records()) {
            if (r.name != "News_Home_Page") continue;
            if (r.kind == kit::AnalyticsRecord::Kind::PageBegin) visits.push_back("begin");
            if (r.kind == kit::AnalyticsRecord::Kind::PageEnd) visits.push_back("end");
        }
        return visits;
    }
};

TEST_F(DemoStartTest, TheNewsTabIsLaidOutAndAppearsOnlyOnceTheLaunchScreenGoes) {
    ASSERT_TRUE(startShell());
    auto news = newsTab();
    ASSERT_TRUE(news);
    // At the first command: the launch screen, and a news tab loaded (its
    // first channel asked for) but neither laid out nor seen.
    EXPECT_TRUE(std::dynamic_pointer_cast<AdvertisementViewController>(shell->driver().window()->rootViewController()));
    ASSERT_TRUE(news->isViewLoaded());
    EXPECT_TRUE(news->view()->needsLayout());
    EXPECT_EQ(news->view()->window(), nullptr);
    EXPECT_TRUE(newsVisits().empty());

    std::ostringstream out;
    ASSERT_EQ(shell->execute("wait 5", out), DemoShell::Outcome::Done) << out.str();
    EXPECT_EQ(shell->driver().window()->rootViewController(), AppDelegate::shared()->tabBar);
    EXPECT_EQ(shell->driver().visibleController(), news);
    EXPECT_FALSE(news->view()->needsLayout());
    // One visit, begun as it appeared: none was begun and ended unseen before it.
    EXPECT_EQ(newsVisits(), std::vector<std::string>{"begin"});
    EXPECT_FALSE(AppDelegate::shared()->tabBar->tabBar()->hidden);
    EXPECT_TRUE(shell->driver().seesContaining("最新"));

    // Away and back: ended, then begun again.
    ASSERT_EQ(shell->execute("tab 1", out), DemoShell::Outcome::Done) << out.str();
    ASSERT_EQ(shell->execute("tab 0", out), DemoShell::Outcome::Done) << out.str();
    EXPECT_EQ(newsVisits(), (std::vector<std::string>{"begin", "end", "begin"}));
}

}  // namespace
}  // namespace client
