// The settings page: the cache figure and its clearing, signing out as a
// person does it, the visitor's page and the rating row.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/services/MessagingClient.h"
#include "kit/ui/Application.h"
#include "src/user/SetViewController.h"
#include "tests/src/user/UserSettingsTest.h"

namespace client::user_test {
namespace {

namespace fs = std::filesystem;

// Only the size matters to these tests, so the content is filler. Missing parent folders are made
// first, because opening the stream does not create them.
void writeFile(const std::string& path, std::size_t bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
}

// The page measures the sandbox's real caches folder, so a test lays out its files before the page
// opens.
class SetViewControllerTest : public UserSettingsTest {
protected:
    // The analytics log lives in Library/Caches too and grows as pages open;
    // a folder in its place keeps it out of the figures.
    // The user tab behind the page has written the log already (its page report).
    static void quietAnalyticsLog() {
        // A folder cannot be created where a regular file already stands, so the log has to go
        // first. With a folder at its path the log can no longer be opened for writing, and an
        // empty folder adds no bytes.
        fs::remove(kit::Analytics::logFilePath());
        fs::create_directories(kit::Analytics::logFilePath());
    }
    std::shared_ptr<SetViewController> openSettings() {
        auto page = open<SetViewController>("settings");
        // The measurement runs in the background and its result reaches the label afterwards.
        // Draining first and settling second is what makes the figure final when the page is
        // returned.
        kit::dispatch::drainBackground();
        driver->settle();
        return page;
    }
    // The page holds its label weakly, so this works only while the page's view is alive.
    std::string cacheText(const SetViewController& page) { return page.cacheSizeLab.lock()->text(); }
};

TEST_F(SetViewControllerTest, TheCacheFigureReadsInKilobytesBelowOneMegabyte) {
    struct Case {
        std::size_t bytes;
        const char* shown;
    };
    // Exactly 1048576 bytes already reads in megabytes, so the switch happens at the limit and not
    // above it. 3 * 1048576 + 262144 is three and a quarter megabytes, and 512 * 1024 stays in
    // kilobytes.
    const std::vector<Case> cases{{512 * 1024, "512.00K"}, {3 * 1048576 + 262144, "3.25M"}, {1048576, "1.00M"},
                                  {0, "0.00K"}};
    for (const Case& c : cases) {
        fs::remove_all(kit::Sandbox::caches());
        fs::create_directories(kit::Sandbox::caches());
        // Has to come after the wipe, which also removes the folder that blocked the log in the
        // round before.
        quietAnalyticsLog();
        if (c.bytes) writeFile(kit::Sandbox::caches() + "/web/page.cache", c.bytes);
        auto page = openSettings();
        EXPECT_EQ(cacheText(*page), c.shown) << c.bytes;
        driver->back();
    }
}

TEST_F(SetViewControllerTest, TheFigureShowsCalculatingUntilTheMeasurementComesBack) {
    // The log is left in place here: at two decimals of a megabyte, anything under about 5 KB
    // beside this file does not change the figure.
    writeFile(kit::Sandbox::caches() + "/a.bin", 2 * 1048576);
    auto page = std::make_shared<SetViewController>();
    nav->pushViewController(page, false);
    // Read before the background work is drained, since afterwards the interim text is gone.
    EXPECT_EQ(cacheText(*page), "计算中...");
    kit::dispatch::drainBackground();
    driver->settle();
    EXPECT_EQ(cacheText(*page), "2.00M");
}

TEST_F(SetViewControllerTest, ImageCacheAndCachesFolderAddUp) {
    // In kilobytes the second decimal stands for about ten bytes, so even one line in the log
    // would spoil the expected sum.
    quietAnalyticsLog();
    auto& loader = kit::ImageLoader::shared();
    // The file is put where the loader keeps the picture for this address, so it counts as cached
    // without a download.
    writeFile(loader.diskPath("http://img.vantrel.test/a.jpg"), 300 * 1024);
    EXPECT_EQ(loader.diskCacheSize(), 300u * 1024);
    // The loader's folder lies inside Library/Caches, so its files count in both.
    EXPECT_EQ(SetViewController::cacheSizeText(SetViewController::measureCacheSize(loader.diskCacheSize(),
                                                                                   kit::Sandbox::caches())),
              "600.00K");
}

TEST_F(SetViewControllerTest, ClearingEmptiesBothCachesAndShowsZeroAtOnce) {
    auto& loader = kit::ImageLoader::shared();
    writeFile(loader.diskPath("http://img.vantrel.test/a.jpg"), 4096);
    writeFile(kit::Sandbox::caches() + "/web/deep/page.cache", 2 * 1048576);
    auto page = openSettings();
    // The picture's 4096 bytes count twice, once for the loader and once for the folder: 2 MB plus
    // 8192 bytes is 2.008, shown as 2.01. Counted once it would be 2.004 and read 2.00M.
    EXPECT_EQ(cacheText(*page), "2.01M");

    ASSERT_TRUE(driver->tap("清除缓存"));
    EXPECT_TRUE(driver->sees("清除图片缓存？"));
    ASSERT_TRUE(driver->answerAlert("取消"));
    EXPECT_EQ(cacheText(*page), "2.01M");
    EXPECT_TRUE(fs::exists(kit::Sandbox::caches() + "/web/deep/page.cache"));

    ASSERT_TRUE(driver->tap("清除缓存"));
    ASSERT_TRUE(driver->answerAlert("清除"));
    // The test does not drain or settle between the answer and this check, so the zero has to come
    // from the clearing itself and not from a new measurement.
    EXPECT_EQ(cacheText(*page), "0.00K");
    EXPECT_EQ(loader.diskCacheSize(), 0u);
    // The nested folders have to go as well as the files, but Caches itself must remain, since
    // is_empty() throws for a path that does not exist.
    EXPECT_TRUE(fs::is_empty(kit::Sandbox::caches()));
}

TEST_F(SetViewControllerTest, AMeasurementStartedBeforeAClearNeverReplacesZero) {
    writeFile(kit::Sandbox::caches() + "/big.bin", 5 * 1048576);
    auto page = std::make_shared<SetViewController>();
    nav->pushViewController(page, false);  // the measurement is under way
    kit::AlertView alert("温馨提示", "清除图片缓存？");
    alert.tag = SetViewController::kClearTag;
    // The handler is called directly with an alert built here, so the test drains nothing between
    // the start of the measurement and the clear. The tag tells the handler which alert it is, and
    // index 1 is the confirming button. The 5 MB result must then be dropped when it arrives.
    page->alertViewClickedButtonAtIndex(alert, 1);
    EXPECT_EQ(cacheText(*page), "0.00K");
    kit::dispatch::drainBackground();
    driver->settle();
    EXPECT_EQ(cacheText(*page), "0.00K");
}

TEST_F(SetViewControllerTest, LinksOutOfTheCachesFolderAreNeitherMeasuredNorFollowed) {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    const std::string outside = kit::Sandbox::home() + "/../outside-" + std::to_string(::getpid());
    writeFile(outside + "/keep.bin", 3 * 1048576);
    writeFile(kit::Sandbox::caches() + "/own.bin", 1024);
    quietAnalyticsLog();
    // The target is made absolute because a relative one would be resolved from the folder that
    // holds the link.
    fs::create_directory_symlink(fs::absolute(outside), kit::Sandbox::caches() + "/linked");
    auto page = openSettings();
    EXPECT_EQ(cacheText(*page), "1.00K");
    ASSERT_TRUE(driver->tap("清除缓存"));
    ASSERT_TRUE(driver->answerAlert("清除"));
    EXPECT_TRUE(fs::exists(outside + "/keep.bin"));
    // symlink_status() looks at the link itself. A plain exists() follows it and would also report
    // false for a link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(kit::Sandbox::caches() + "/linked")));

    // A Caches folder that is itself a link is left alone.
    fs::remove_all(kit::Sandbox::caches());
    fs::create_directory_symlink(fs::absolute(outside), kit::Sandbox::caches());
    auto again = openSettings();
    EXPECT_EQ(cacheText(*again), "0.00K");
    kit::AlertView alert("温馨提示", "清除图片缓存？");
    alert.tag = SetViewController::kClearTag;
    again->alertViewClickedButtonAtIndex(alert, 1);
    EXPECT_TRUE(fs::exists(outside + "/keep.bin"));
    // remove() takes away the link and not the folder it leads to, so Caches does not stay behind
    // pointing at something deleted on the next line.
    fs::remove(kit::Sandbox::caches());
    fs::remove_all(outside);
}

TEST_F(SetViewControllerTest, SigningOutLeavesTheVisitorsTabAndKeepsTheStreakAndFavourites) {
    signIn();
    auto& defaults = kit::UserDefaults::standard();
    // What belongs to the session is set up beside what must outlast it: the car, rank and assets
    // are expected to be gone after signing out, the streak under the user's own key and the
    // favourites file to remain.
    defaults.set("userCarInfo", kit::Value{{"carName", "领程 S5"}});
    defaults.set("exper_rank", 12);
    defaults.set("assets", 300);
    defaults.set(std::string(kUid) + "_Exp", 5);
    defaults.synchronize();
    ASSERT_TRUE(kit::plist::writeFile(kit::Sandbox::documentPath("collectionList.plist"),
                                      kit::Value{{kUid, kit::Value::array({"501"})}}));
    // The tab was built before the sign-in, so it is refreshed before its name label is read for
    // the later comparison.
    tab->updateUserState();
    driver->settle();
    const std::string signedInName = tab->userNameLabel->text();
    auto& messaging = kit::MessagingClient::shared();
    messaging.init("demo-key");
    messaging.issueToken("token-10086", kUid);
    messaging.connect("token-10086", {}, {}, {});
    driver->settle();
    // Without a live connection here, the check at the end that messaging is no longer connected
    // would pass without proving anything.
    ASSERT_EQ(messaging.status(), kit::MessagingStatus::Connected);

    // The settings row is reached with the tab scrolled down.
    ASSERT_TRUE(driver->drag(tab->rootScrollVew, {0, -300}));
    driver->settle();
    // Likewise, the return to the top means something only if the tab had really been scrolled.
    ASSERT_GT(tab->rootScrollVew->contentOffset().y, 0);
    openSettings();
    ASSERT_TRUE(driver->sees("退出登录"));
    ASSERT_TRUE(driver->tap("退出登录"));
    EXPECT_TRUE(driver->sees("您要退出登录吗？"));
    ASSERT_TRUE(driver->answerAlert("取消"));
    EXPECT_EQ(Users::getUID(), kUid);

    ASSERT_TRUE(driver->tap("退出登录"));
    ASSERT_TRUE(driver->answerAlert("确认退出"));
    driver->settle();
    EXPECT_EQ(driver->visibleController(), tab);
    EXPECT_FALSE(fs::exists(kit::Sandbox::documentPath("me.plist")));
    EXPECT_EQ(Users::getUID(), "");
    EXPECT_NE(tab->userNameLabel->text(), signedInName);
    // Back at the top, so the visitor's login line shows whole under the bar.
    EXPECT_EQ(tab->rootScrollVew->contentOffset().y, -tab->rootScrollVew->contentInset().top);
    EXPECT_EQ(tab->userNameLabel->text(), "手机号登录/注册");
    EXPECT_GE(tab->userNameLabel->frameInWindow().y, 64);
    EXPECT_TRUE(defaults.get("userCarInfo").isNull());
    EXPECT_TRUE(defaults.get("exper_rank").isNull());
    EXPECT_TRUE(defaults.get("assets").isNull());
    EXPECT_EQ(defaults.integerForKey(std::string(kUid) + "_Exp"), 5);
    EXPECT_TRUE(fs::exists(kit::Sandbox::documentPath("collectionList.plist")));
    EXPECT_NE(messaging.status(), kit::MessagingStatus::Connected);
    EXPECT_EQ(messaging.currentUserId(), "");
    auto lines = kit::Analytics::lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "event Quit_Login"), lines.end());
}

TEST_F(SetViewControllerTest, AVisitorSeesNoSignOutRowAndCanRateTheApp) {
    auto page = openSettings();
    EXPECT_FALSE(driver->sees("退出登录"));
    EXPECT_TRUE(page->exitView.lock()->hidden);
    ASSERT_TRUE(driver->tap("给我们评分"));
    ASSERT_FALSE(kit::Application::shared().openedURLs().empty());
    EXPECT_EQ(kit::Application::shared().openedURLs().back(), "https://apps.vantrel.test/app/id1100452637");
    // Each row must bring up another screen, and going back returns to the settings so that the
    // next row can be tapped.
    for (const char* row : {"新消息通知", "隐私设置", "关于我们", "意见反馈"}) {
        ASSERT_TRUE(driver->tap(row)) << row;
        driver->settle();
        EXPECT_NE(driver->visibleController(), page) << row;
        ASSERT_TRUE(driver->back()) << row;
        driver->settle();
    }
}

}  // namespace
}  // namespace client::user_test
