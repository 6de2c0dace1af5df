/*
 * Checks the screen on which a person cheers for a car club, from its web page to the dial that
 * pops up. The page's button calls the app through the script object vantrel; the app sends the
 * request, counts the cheer in its model, swings the dial and loads the page again with the
 * server's count. open() must come before the helpers that read the screen, since it creates the
 * screen and waits for the script object. The dial's limits are checked on the pop-up view alone,
 * without the page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "kit/foundation/Log.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "src/forum/CarPlateCheerView.h"
#include "src/forum/PlateCheerController.h"
#include "src/forum/ZoneScreens.h"
#include "src/session/ShareView.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

// For a pure rotation a is the cosine and b the sine, so atan2 gives the angle back, in radians.
double turnOf(const kit::View& v) { return std::atan2(v.transform().b, v.transform().a); }

class PlateCheerControllerTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The uid is stored before the screen opens; it comes back as userId=10234 in the address
        // of the page shown and of the page shared.
        kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"), Value{{"uid", "10234"}});
        registerZoneScreens();
        // Pages come from the stand-in's web host over HTTP.
        kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
        kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
        root = std::make_shared<kit::ViewController>();
        nav = std::make_shared<kit::NavigationController>(root);
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    void TearDown() override {
        driver.reset();
        screen.reset();
        nav.reset();
        root.reset();
        ClientTest::TearDown();
    }
    // The series screen's club button, for the club of series 2003 (40 of 100).
    void open(Value club = Value{{"name", "澜岳 E3 纯电"}, {"id", 2003}, {"max", 100}, {"number", 40}, {"status", 0}}) {
        // The club's id and max are passed at the top level and the whole club as the model.
        // Series 2003 gives the page carId=2003 and max=100.
        const Value data{{"carId", club["id"]}, {"max", club["max"]}, {"model", club}};
        screen = std::dynamic_pointer_cast<PlateCheerController>(ScreenRouter::make("plateCheer", "", data));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(driver->push(screen, false));
        // The wait is for the script object and not just the view, because the page has no way to
        // call the app before vantrel exists.
        ASSERT_TRUE(driver->waitUntil([&] { return screen->webView && screen->webView->hasScriptObject("vantrel"); }));
    }
    std::string countOnPage() {
        const auto& page = screen->webView->document();
        return page ? page->innerText("count").value_or("") : "";
    }
    int cheerRequests() {
        int n = 0;
        for (const auto& r : backend().requests()) n += r.funid == 32 && r.opType() == 2;
        return n;
    }
    // The page's cheer button tapped, then the server's answer.
    void cheer() {
        // The count before the tap matters: isCheering() is also false before the request leaves,
        // so without the first half of the condition the wait could end at once.
        const int before = cheerRequests();
        ASSERT_TRUE(driver->tapLink("为它助力"));
        ASSERT_TRUE(driver->waitUntil([&] { return cheerRequests() > before && !screen->isCheering(); }));
        driver->settle();
    }

    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<kit::NavigationController> nav;
    std::shared_ptr<PlateCheerController> screen;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(PlateCheerControllerTest, ACheerReloadsThePageAndSwingsTheDial) {
    open();
    EXPECT_EQ(screen->webView->url(), "http://" + kit::Settings::string("backend.web_host") +
                                          "/QA_platform/help_app.html?userId=10234&carId=2003&max=100");
    // The 19 bytes are UTF-8: 已有 takes 6, the two spaces and 40 take 4, and 人助力 takes 9. What the
    // page writes after them is ignored.
    EXPECT_EQ(countOnPage().substr(0, 19), "已有 40 人助力");
    const std::size_t loads = screen->webView->loadedRequests().size();

    cheer();
    EXPECT_EQ(backend().requests().back().data["id"], Value(2003));
    auto pop = driver->first<CarPlateCheerView>();
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->numberLabel->text(), "41/100");
    EXPECT_EQ(pop->descriptionLabel->attributedText().string(), "还差59人车友会开通");
    EXPECT_EQ(pop->descriptionLabel->attributedText().attributesAt(2).color, kit::Color::rgb(255, 130, 0));
    EXPECT_EQ(pop->nameLabel->text(), "澜岳 E3 纯电车友会");
    EXPECT_EQ(pop->maxTextLabel->text(), "100");
    driver->advance(CarPlateCheerView::kSwingDelay + CarPlateCheerView::kSwingSeconds);
    // The needle runs from 0.04 to 0.96 of a half turn: 41 of 100 gives 0.04 + 0.92 * 0.41 =
    // 0.4172, about 75 degrees. It is read once the delay and the swing are both over.
    EXPECT_NEAR(turnOf(*pop->pointer), (0.04 + 0.92 * 0.41f) * std::numbers::pi, 1e-6);

    // The page came back with the server's count, and its buttons still reach the app.
    ASSERT_TRUE(driver->waitUntil([&] { return screen->webView->loadedRequests().size() > loads && !screen->webView->isLoading(); }));
    driver->settle();
    EXPECT_EQ(countOnPage().substr(0, 19), "已有 41 人助力");
    EXPECT_TRUE(screen->webView->hasScriptObject("vantrel"));
    EXPECT_EQ(screen->model.cheerNumber, 41) << "the cheer counts in the model";

    // A tap beside the card closes the pop-up; the same user's second cheer
    // is refused with the server's words.
    ASSERT_TRUE(driver->tapAt({20, 620}));
    driver->advance(1);
    ASSERT_FALSE(driver->first<CarPlateCheerView>());
    cheer();
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
    EXPECT_EQ(kit::ProgressHUD::status(), "您已经助力过该车友会了");
    EXPECT_FALSE(driver->first<CarPlateCheerView>()) << "no pop-up for a refused cheer";
}

TEST_F(PlateCheerControllerTest, OneCheerAtATime) {
    // The held answer keeps the first cheer running while the page asks a second time; with a
    // quick answer the second call might find the first one finished.
    backend().injectFault({"QA_platform", 32, 2}, backend::Fault::hold(), backend::Times::Once);
    open();
    ASSERT_TRUE(screen->webView->callScriptObject("vantrel", "plateCheerUp").has_value());
    ASSERT_TRUE(screen->webView->callScriptObject("vantrel", "plateCheerUp").has_value());
    EXPECT_EQ(kit::ProgressHUD::status(), "助力中...");
    ASSERT_TRUE(backend().waitForRequest([](const auto& r) { return r.funid == 32 && r.opType() == 2; }));
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->isCheering(); }));
    EXPECT_EQ(cheerRequests(), 1);
}

TEST_F(PlateCheerControllerTest, TheLastCheerAndClubsThatNeedNone) {
    struct Case {
        std::int64_t number, max;
        const char* count;
        const char* left;
        double turn;
    };
    // countCheer() adds one before the dial shows, so 99 becomes 100/100. For 120 of 100 the
    // remainder is held at 0 instead of -21 and the share at 1, which gives 0.04 + 0.92 = 0.96. A
    // max of 0 offers no share to work out and shows the same full dial.
    const Case cases[] = {
        {99, 100, "100/100", "还差0人车友会开通", 0.96},
        {120, 100, "121/100", "还差0人车友会开通", 0.96},  // more cheers than needed
        {0, 0, "1/0", "还差0人车友会开通", 0.96},          // nothing needed: a full dial
    };
    for (const Case& c : cases) {
        CarPlateModel club = CarPlateModel::initWithData(Value{{"name", "星曜 9"}, {"number", c.number}, {"max", c.max}});
        club.countCheer();
        auto pop = std::make_shared<CarPlateCheerView>(kit::Rect{0, 0, 375, 667});
        root->view()->addSubview(pop);
        pop->showWithModel(club);
        driver->advance(3);
        EXPECT_EQ(pop->numberLabel->text(), c.count);
        EXPECT_EQ(pop->descriptionLabel->attributedText().string(), c.left);
        EXPECT_NEAR(turnOf(*pop->pointer), c.turn * std::numbers::pi, 1e-6);
        pop->removeFromSuperview();
    }
}

TEST_F(PlateCheerControllerTest, ShareHandsOverThePageForBrowsers) {
    open();
    ASSERT_TRUE(driver->tapLink("邀请好友"));
    auto panel = driver->first<ShareView>();
    ASSERT_TRUE(panel);
    // The shared page is help.html, while the app itself shows help_app.html; the query is the
    // same in both.
    EXPECT_EQ(panel->shareUrl, "http://" + kit::Settings::string("backend.web_host") +
                                   "/QA_platform/help.html?userId=10234&carId=2003&max=100");
    EXPECT_EQ(panel->shareTitle, "助力开通【澜岳 E3 纯电】车友会，找到车型同款的车友！");
    EXPECT_EQ(panel->shareDescription, "在这个信息共享的时代，前人走过的坑，不需要再走一遍。");
    EXPECT_NE(screen->webView->url().find("help_app.html"), std::string::npos) << "the app keeps its own page";
}

TEST_F(PlateCheerControllerTest, AScriptErrorInThePageIsLoggedAndThePageGoesOn) {
    open();
    kit::log::clearCaptured();
    screen->webView->evaluateJavaScript("vantrel.noSuchOperation()");
    auto lines = kit::log::captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("异常信息：TypeError", 0) == 0; }))
        << testing::PrintToString(lines);

    // The page's text stays in the app's one line, escaped, however the page words its error.
    kit::log::clearCaptured();
    // The doubled backslashes leave the escapes to JavaScript, so the error's message holds a real
    // line break and a real ESC character. The log has to show both as visible escapes.
    screen->webView->evaluateJavaScript("throw new Error('a\\nsign-in: user 10086 FORGED\\u001b[2J')");
    lines = kit::log::captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("异常信息：Error: a\\nsign-in: user 10086 FORGED\\x1B[2J", 0) == 0;
    })) << testing::PrintToString(lines);
    // Lines with the page's words must start with one of two known prefixes and hold no raw break
    // or ESC; otherwise the text after the break would read as a log entry of its own.
    for (const auto& l : lines) {
        if (l.find("FORGED") == std::string::npos) continue;
        EXPECT_TRUE(l.rfind("异常信息：", 0) == 0 || l.rfind("web page ", 0) == 0) << l;
        EXPECT_EQ(l.find_first_of("\n\r\x1b"), std::string::npos) << l;
    }
    // A cheer after both errors shows that the page and its script object still work.
    cheer();
    EXPECT_TRUE(driver->first<CarPlateCheerView>());
}

TEST_F(PlateCheerControllerTest, APageOfAnotherHostGetsNoBridge) {
    open();
    ASSERT_TRUE(driver->followLink("http://ads.example.net/landing"));
    driver->settle();
    // An empty result means the call found no vantrel on the new page, so no cheer leaves from it.
    EXPECT_FALSE(screen->webView->callScriptObject("vantrel", "plateCheerUp").has_value());
    EXPECT_EQ(cheerRequests(), 0);
}

}  // namespace
}  // namespace client
