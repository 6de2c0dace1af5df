// The demo as a person runs it: a script of commands against the client and
// the back end started inside the shell, read back as the shell prints it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/Exchange.h"
#include "backend/server/Registry.h"
#include "demo/DemoShell.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageCodec.h"
#include "kit/services/MessagingClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "src/session/Users.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

// The launched-app fixture for its fresh services; its own back end stays
// idle, as the shell starts one of its own the way the demo does.
class DemoShellTest : public testsupport::AppTest {
protected:
    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }

    void start(const std::string& pngDir = "") {
        DemoShell::Options options;
        options.liveServers = false;  // no live rooms on these screens
        options.home = home();
        options.pngDir = pngDir;
        shell = std::make_unique<DemoShell>(options);
        ASSERT_TRUE(shell->start()) << shell->error();
    }
    int runScript(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        int status = shell->runScript(in, out);
        output = out.str();
        return status;
    }
    // What the shell printed after the echoed command, up to the next one.
    std::string after(const std::string& command) const {
        auto at = output.find("> " + command + "\n");
        if (at == std::string::npos) return "";
        at += command.size() + 3;
        auto next = output.find("\n> ", at);
        return output.substr(at, next == std::string::npos ? std::string::npos : next - at);
    }
    // One command; what the shell printed for it.
    std::string run(const std::string& line) {
        std::ostringstream out;
        EXPECT_EQ(shell->execute(line, out), DemoShell::Outcome::Done) << line << "\n" << out.str();
        return out.str();
    }
    static int count(const std::string& s, const std::string& part) {
        int n = 0;
        for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
        return n;
    }

    std::unique_ptr<DemoShell> shell;
    std::string output;
};

TEST_F(DemoShellTest, AScriptedTourLandsOnTheTabsSwitchesOneReceivesAPushAndTakesPictures) {
    // A user signed in by an earlier run of the app in this sandbox.
    Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", "10201"}, {"nickname", "小鹿跑跑"}}}});
    const std::string pictures = home() + "/pictures";
    start(pictures);

    // The client talks to the back end in the shell, at every address of the settings.
    const std::string server = shell->backend().hostAndPort();
    EXPECT_EQ(kit::Settings::string("backend.host"), server);
    EXPECT_EQ(kit::Settings::string("violation.host"), server);
    EXPECT_EQ(kit::Settings::string("wechat.api_base"), "http://" + server);
    EXPECT_EQ(kit::Settings::string("storage.upload_url"), "http://" + server + "/storage/upload");
    EXPECT_EQ(kit::Settings::string("storage.public_base"), "http://" + server + "/storage/files/");
    EXPECT_EQ(kit::Settings::string("sms.host"), "127.0.0.1:8001");

    ASSERT_EQ(runScript("# a short tour\n"
                        "wait 3\n"
                        "\n"
                        "tab 1\n"
                        "push {\"type\":10,\"content\":\"今晚系统维护\"}\n"
                        "png " + home() + "/screen.png\n"),
              0)
        << output;

    // The launch screen first, then the tabs with news selected.
    const std::string launchScreen = output.substr(0, output.find("> wait 3"));
    EXPECT_NE(launchScreen.find("AdvertisementViewController"), std::string::npos) << output;
    EXPECT_EQ(launchScreen.find("TabBar"), std::string::npos) << output;
    EXPECT_NE(after("wait 3").find("TabBar"), std::string::npos) << output;
    EXPECT_NE(after("wait 3").find("NewsViewController"), std::string::npos) << output;
    EXPECT_NE(after("tab 1").find("HotViewController"), std::string::npos) << output;
    EXPECT_EQ(after("tab 1").find("NewsViewController"), std::string::npos) << output;
    EXPECT_NE(after("push {\"type\":10,\"content\":\"今晚系统维护\"}").find("今晚系统维护"), std::string::npos)
        << output;

    // The messaging service took the token the account service issued for the user.
    auto& messaging = kit::MessagingClient::shared();
    EXPECT_EQ(messaging.status(), kit::MessagingStatus::Connected);
    EXPECT_EQ(messaging.currentUserId(), "10201");

    // The picture the png command wrote, and one per step of the script.
    auto bytes = kit::file::read(home() + "/screen.png");
    ASSERT_TRUE(bytes.has_value());
    auto picture = kit::ImageCodec::decode(*bytes);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixelWidth(), 750);
    EXPECT_EQ(picture->pixelHeight(), 1334);
    for (const char* step : {"step-00.png", "step-01.png", "step-02.png", "step-03.png", "step-04.png"}) {
        auto stepBytes = kit::file::read(pictures + "/" + step);
        ASSERT_TRUE(stepBytes.has_value()) << step;
        EXPECT_NE(kit::ImageCodec::decode(*stepBytes), nullptr) << step;
    }
    EXPECT_FALSE(kit::file::exists(pictures + "/step-05.png"));
}

// A script's relative picture name never lands in the folder the demo runs
// in: it goes under --png-dir, else under the sandbox.
// A kept home keeps the stand-in's store beside the app's files, synced; a
// home the shell makes goes at exit, and so does its store, never synced to
// disk on the way (a fresh store's first close would sync all of its seed).
TEST_F(DemoShellTest, OnlyAKeptHomesStoreIsSyncedToDisk) {
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept home" : "home of the run's own");
        DemoShell::Options options;
        options.liveServers = false;
        if (kept) options.home = home();
        shell = std::make_unique<DemoShell>(options);
        ASSERT_TRUE(shell->start()) << shell->error();
        std::int64_t synchronous = -1;
        std::string folder;
        shell->backend().withStore([&](backend::Store& store) {
            if (auto mode = store.db().one("PRAGMA synchronous")) synchronous = mode->integerValue();
            folder = store.folder();
        });
        EXPECT_EQ(synchronous, kept ? 1 : 0);  // NORMAL, OFF
        EXPECT_EQ(folder.rfind(kit::Sandbox::home(), 0) == 0, kept) << folder;
        shell.reset();
        EXPECT_EQ(std::filesystem::exists(folder), kept) << folder;
    }
}

TEST_F(DemoShellTest, RelativePictureNamesGoUnderThePictureFolderNeverTheCurrentOne) {
    const std::string pictures = home() + "/given";
    const auto cwd = std::filesystem::current_path();
    std::filesystem::create_directories(home() + "/cwd");
    std::filesystem::current_path(home() + "/cwd");
    start(pictures);
    EXPECT_NE(run("png first.png").find(pictures + "/first.png"), std::string::npos);
    EXPECT_NE(run("png sub/second.png").find(pictures + "/sub/second.png"), std::string::npos);
    shell.reset();
    start();
    EXPECT_NE(run("png third.png").find(home() + "/pictures/third.png"), std::string::npos);
    std::filesystem::current_path(cwd);
    for (const auto& written : {pictures + "/first.png", pictures + "/sub/second.png", home() + "/pictures/third.png"}) {
        EXPECT_TRUE(kit::file::exists(written)) << written;
    }
    EXPECT_TRUE(std::filesystem::is_empty(home() + "/cwd"));
}

// Typed text is corrected, screens drawing their own bar are left with back,
// lists are pulled, and WeChat's consent is answered so its login shows.
TEST_F(DemoShellTest, FieldsAreClearedScreensLeftListsPulledAndWeChatConsentAnswered) {
    start();
    ASSERT_EQ(runScript("wait 3\n"
                        "tab 3\n"
                        "tap 手机号登录/注册\n"
                        "wait 1\n"
                        "type 请输入手机号 = 1390\n"
                        "clear 1390\n"
                        "back\n"
                        "wait 1\n"
                        "tap 手机号登录/注册\n"
                        "wait 1\n"
                        "tap 微信\n"
                        "consent wechat\n"
                        "wait 1\n"
                        "open posts\n"
                        "pull down\n"),
              0)
        << output;
    EXPECT_NE(after("type 请输入手机号 = 1390").find("\"1390\""), std::string::npos) << output;
    EXPECT_EQ(after("clear 1390").find("\"1390\""), std::string::npos) << output;
    EXPECT_NE(after("clear 1390").find("请输入手机号"), std::string::npos) << output;
    EXPECT_NE(after("tap 微信").find("LoginViewController"), std::string::npos) << output;
    // Left by its arrow: the user tab's visitor row shows again (the window's
    // title line may still name the screen while it slides away).
    EXPECT_NE(after("back").find("手机号登录/注册"), std::string::npos) << output;
    EXPECT_EQ(after("back").find("请输入手机号"), std::string::npos) << output;
    const std::string signedIn = output.substr(output.rfind("> wait 1"));
    EXPECT_EQ(signedIn.find("LoginViewController"), std::string::npos) << output;
    EXPECT_EQ(signedIn.find("手机号登录/注册"), std::string::npos) << output;

    std::ostringstream none;
    EXPECT_EQ(shell->execute("consent qq", none), DemoShell::Outcome::Failed);
    EXPECT_NE(none.str().find("not asking"), std::string::npos);
    for (const char* bad : {"tapat 9999 1", "tapat here", "pull sideways", "consent weibo", "clear"}) {
        SCOPED_TRACE(bad);
        std::ostringstream said;
        EXPECT_EQ(shell->execute(bad, said), DemoShell::Outcome::Failed);
        EXPECT_FALSE(said.str().empty());
    }
}

// WeChat hands a fresh code at every consent: the same WeChat user signs in
// again after signing out, in the same launch and after a relaunch of the
// same home, whose stand-in remembers every code it has taken.
TEST_F(DemoShellTest, WeChatSignsThePersonInAgainAfterASignOutAndAfterARelaunch) {
    const std::string signIn = "tab 3\ntap 手机号登录/注册\nwait 1\ntap 微信\nconsent wechat\nwait 1\n";
    const std::string signOut = "open settings\nwait 1\ntap 退出登录\ntap 确认退出\nwait 1\ntab 3\n";
    std::vector<std::string> names;
    // The WeChat user the user tab shows, or "" for a visitor.
    auto shownUser = [&](const std::string& shown) {
        if (names.empty()) {
            shell->backend().withStore([&](backend::Store& store) {
                for (const kit::Value& u : store.at("wechat_users")["users"].arr()) names.push_back(u["nickname"].stringValue());
            });
        }
        if (shown.find("手机号登录/注册") != std::string::npos) return std::string();
        for (const std::string& name : names) {
            if (shown.find(name) != std::string::npos) return name;
        }
        return std::string("?");
    };
    start();
    ASSERT_EQ(runScript("wait 3\n" + signIn), 0) << output;
    const std::string person = shownUser(output.substr(output.rfind("> wait 1")));
    ASSERT_FALSE(person.empty()) << output;
    ASSERT_NE(person, "?") << output;
    for (const bool relaunch : {false, true}) {
        SCOPED_TRACE(relaunch ? "after a relaunch" : "in the same launch");
        ASSERT_EQ(runScript(signOut), 0) << output;
        ASSERT_EQ(shownUser(after("tab 3")), "") << output;
        if (relaunch) {
            shell.reset();
            start();
            // A kept home shows the advertisement it fetched, with its countdown.
            ASSERT_EQ(runScript("wait 5\n"), 0) << output;
        }
        ASSERT_EQ(runScript(signIn), 0) << output;
        EXPECT_EQ(shownUser(output.substr(output.rfind("> wait 1"))), person) << output;
    }
}

// back acts on what is on top: an open alert is answered before any screen
// under it can be left, as a finger and the window's Escape find it.
TEST_F(DemoShellTest, BackLeavesNoScreenFromUnderAnOpenAlert) {
    start();
    ASSERT_EQ(runScript("wait 5\n"
                        "open posts\n"
                        "wait 1\n"
                        "scroll down\n"
                        "scroll down\n"
                        "tap 露营的橙子\n"
                        "wait 2\n"
                        "tap im_conversation_more\n"
                        "tap   屏蔽此贴\n"
                        "wait 1\n"),
              0)
        << output;
    auto& driver = shell->driver();
    const auto post = driver.visibleController();
    ASSERT_TRUE(post);
    ASSERT_TRUE(driver.alert()) << output;
    std::ostringstream said;
    EXPECT_EQ(shell->execute("back", said), DemoShell::Outcome::Failed);
    EXPECT_NE(said.str().find("answer it first"), std::string::npos) << said.str();
    run("wait 1");
    EXPECT_EQ(driver.visibleController(), post) << "the post stays under the alert";
    EXPECT_TRUE(driver.alert());

    run("tap 取消");
    EXPECT_FALSE(driver.alert());
    run("back");
    run("wait 1");
    EXPECT_NE(driver.visibleController(), post);
}

TEST_F(DemoShellTest, MistakesSayWhatWentWrongAndAScriptStopsAtTheFirst) {
    start();
    std::ostringstream out;
    EXPECT_EQ(shell->execute("fly away", out), DemoShell::Outcome::Failed);
    EXPECT_NE(out.str().find("unknown command: fly"), std::string::npos);
    EXPECT_NE(out.str().find(DemoShell::help()), std::string::npos);

    for (const char* bad : {"wait", "wait -1", "wait soon", "tab 7", "scroll sideways", "png", "push"}) {
        SCOPED_TRACE(bad);
        std::ostringstream said;
        EXPECT_EQ(shell->execute(bad, said), DemoShell::Outcome::Failed);
        EXPECT_FALSE(said.str().empty());
    }

    // A failed tap shows the driver's reason with the screen, once.
    ASSERT_EQ(runScript("wait 3\ntap 没有这个按钮\nback\n"), 1);
    const std::string failed = after("tap 没有这个按钮");
    EXPECT_NE(failed.find("没有这个按钮"), std::string::npos) << output;
    EXPECT_EQ(count(failed, "TabBar\n"), count(after("wait 3"), "TabBar\n")) << output;
    EXPECT_NE(output.find("step 2 failed: tap 没有这个按钮"), std::string::npos);
    EXPECT_EQ(output.find("> back"), std::string::npos);

    std::ostringstream quit;
    EXPECT_EQ(shell->execute("quit", quit), DemoShell::Outcome::Quit);
}

// A page whose script works with promises, opened as the advert's page: the
// jobs run after its script, and the bar shows the title the last one set.
TEST_F(DemoShellTest, AnOfferPageShowsWhatItsPromiseJobsSet) {
    start();
    run("wait 5");
    std::string screen = run("open articleSkip {\"url\":\"http://www.vantrel.test/ad/offer.html\"}");
    screen += run("wait 1");
    EXPECT_NE(screen.find("Label \"限时优惠 · 剩28个名额\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("还剩28个名额"), std::string::npos) << screen;
}

// A page past the loader's bound of 8 MiB ends its load as a failure: the
// bar completes and goes, as for a page that loads, rather than standing at
// its first tenth for good.
TEST_F(DemoShellTest, APageJustOverTheLoadersBoundEndsItsLoadAndItsBarGoes) {
    start();
    const std::string open = "<html><head><title>大页</title></head><body><p>", close = "</p></body></html>";
    const std::string body = open + std::string(kit::HttpWebFetcher::kMaxPageBytes + 1 - open.size() - close.size(), 'x') + close;
    ASSERT_EQ(body.size(), kit::HttpWebFetcher::kMaxPageBytes + 1);
    shell->backend().addRoute("GET", "/big/*", [body](backend::RouteCall&) {
        auto reply = backend::HttpReply::text(body);
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    });
    run("wait 5");
    std::string screen = run("open articleSkip {\"url\":\"http://www.vantrel.test/big/page.html\"}");
    EXPECT_NE(screen.find("ArticleSkipController"), std::string::npos) << screen;
    screen = run("wait 1");
    EXPECT_EQ(screen.find("ProgressView"), std::string::npos) << screen;
    auto page = shell->driver().first<kit::WebView>();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->estimatedProgress(), 1);
    EXPECT_EQ(page->document(), nullptr) << "nothing of the page is shown";
}

// The hosted credit mall: opened by its router name, a goods page on top, an
// exchange back to a refreshed goods page, and out again.
TEST_F(DemoShellTest, TheCreditMallIsOpenedStackedRefreshedAndLeft) {
    start();
    run("wait 5");

    std::string screen = run("open creditMall");
    EXPECT_NE(screen.find("Label \"托凡币商城\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("Button \"分享\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("/mall/index.html"), std::string::npos) << screen;
    EXPECT_NE(screen.find("来访标识：App 内访问 Duiba/1.0.1"), std::string::npos) << screen;

    screen = run("tap 车载香薰");
    EXPECT_NE(screen.find("/mall/goods/1.html?none"), std::string::npos) << screen;
    screen = run("tap 立即兑换");
    EXPECT_NE(screen.find("/mall/exchange.html?id=1&none"), std::string::npos) << screen;
    run("tap 确认兑换，返回商品页");
    // The goods page reloads once it has appeared, when the slide back has ended.
    screen = run("wait 1");
    EXPECT_NE(screen.find("/mall/goods/1.html?order="), std::string::npos) << screen;
    // The shell has signed nobody in: the mall asks for it and takes nothing.
    EXPECT_NE(screen.find("请先登录"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("兑换成功"), std::string::npos) << screen;

    run("back");
    screen = run("back");
    EXPECT_EQ(screen.find("托凡币商城"), std::string::npos) << screen;
    EXPECT_EQ(kit::UserDefaults::standard().stringForKey("UserAgent").find("Duiba"), std::string::npos);
}

}  // namespace
}  // namespace client
