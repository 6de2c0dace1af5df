// The service's own pages read as in a browser: 我的等级's link to the
// rules opens the agreement at its levels table, and no line of either
// page starts with closing punctuation (or ends with opening punctuation)
// at a phone's width.  Loaded from the stand-in over HTTP, looked at in
// pictures (written under /tmp) and in what the page draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebCanvas.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "tests/support/FoundationFixture.h"

namespace servicepages_test {

using kit::WebView;

// The texts a page draws, by the line (the top of their line box) they are on.
class LineCanvas final : public kit::WebCanvas {
public:
    std::map<double, std::vector<std::pair<double, std::string>>> lines;  // top -> (x, text)
    void fillRect(const kit::Rect&, kit::Color) override {}
    void fillEllipse(const kit::Rect&, kit::Color) override {}
    void drawImage(const kit::ImagePtr&, const kit::Rect&) override {}
    void drawText(const std::string& text, const kit::WebFont&, kit::Color, const kit::Rect& box) override {
        if (text != " ") lines[box.y].emplace_back(box.x, text);
    }
    void pushClip(const kit::Rect&) override {}
    void popClip() override {}
    // Each line's text, left to right.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto& [top, runs] : lines) {
            std::sort(runs.begin(), runs.end());
            std::string line;
            for (const auto& [x, text] : runs) line += text;
            out.push_back(line);
        }
        return out;
    }
};

class ServicePagesReadTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(), backend::BackendServer::defaultFixturesDir());
        ASSERT_TRUE(server->start());
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
        WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
        pages = "http://" + kit::Settings::string("backend.web_host") + "/QA_platform/";
    }
    void TearDown() override {
        driver.reset();
        kit::HttpClient::cancelAll();
        server->stop();
        FoundationTest::TearDown();
    }
    // The page in a web view filling a phone's screen of this width, as the app pushes it.
    void open(const std::string& url, double width) {
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root, kit::Size{width, 667});
        web = std::make_shared<WebView>(kit::Rect{0, 0, width, 667});
        root->view()->addSubview(web);
        web->loadRequest(kit::URLRequest(url));
        waitShown();
    }
    void waitShown() {
        ASSERT_TRUE(driver->waitUntil([&] { return web->picturesArrived(); })) << web->url();
        driver->settle();
    }
    kit::ImagePtr picture(const std::string& file) {
        driver->window()->layoutIfNeeded();
        auto shot = kit::render::renderWindow(*driver->window(), 2);
        kit::render::writePng(*shot, "/tmp/" + file);
        return shot;
    }

    std::unique_ptr<backend::BackendServer> server;
    std::string pages;
    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<WebView> web;
};

// The person taps 查看经验规则 on 我的等级: the agreement opens with its
// levels table at the top of the view, as a browser follows "#levels".
TEST_F(ServicePagesReadTest, MyLevelsRulesLinkOpensTheAgreementAtItsLevels) {
    open(pages + "experience.html?userId=10086", 375);
    ASSERT_TRUE(driver->tapLink("查看经验规则")) << driver->lastError();
    waitShown();
    EXPECT_EQ(web->url(), "http://" + kit::Settings::string("backend.web_host") + "/QA_platform/pages/user's_agreement.html#levels");
    const auto levels = web->document()->fragmentFrame("levels");
    ASSERT_TRUE(levels.has_value());
    EXPECT_GT(levels->y, 300) << "the table is well down the page";
    // As far as the page goes: its top at the view's top, or the page's end at the view's end.
    const double end = web->scrollView()->contentSize().height - 667;
    EXPECT_EQ(web->scrollView()->contentOffset().y, std::min(levels->y, end));
    const double top = levels->y - web->scrollView()->contentOffset().y;
    EXPECT_LT(top, 667 - levels->height) << "the whole table is in view";
    // Looked at: the table's header row (its grey cells) is in view where the table's top is.
    auto shot = picture("webplat-agreement-levels.png");
    const kit::Color header = shot->pixel(2 * 200, int(2 * (top + 8)));
    EXPECT_EQ(header.red255(), 0xf3) << "the header row's grey";
    EXPECT_EQ(header.green255(), 0xf3);
}

// No line of the service's pages starts with closing punctuation or ends
// with opening punctuation, at the phone widths the app is seen at.
TEST_F(ServicePagesReadTest, NoLineStartsWithClosingPunctuation) {
    const std::u32string closing = U"。，、）」』】！？：；…》", opening = U"（「『【《";
    for (const char* page : {"experience.html?userId=10086", "pages/user's_agreement.html"}) {
        for (double width : {375.0, 320.0}) {
            SCOPED_TRACE(std::string(page) + " at " + std::to_string(int(width)));
            open(pages + page, width);
            LineCanvas canvas;
            web->document()->draw(canvas, kit::Rect{0, 0, width, web->document()->height()});
            const auto lines = canvas.texts();
            ASSERT_GT(lines.size(), 10u);
            for (const auto& line : lines) {
                const auto chars = kit::text::codePoints(line);
                ASSERT_FALSE(chars.empty());
                EXPECT_EQ(closing.find(chars.front()), std::u32string::npos) << "a line starts: " << line;
                EXPECT_EQ(opening.find(chars.back()), std::u32string::npos) << "a line ends: " << line;
            }
            if (width == 375.0 && std::string(page).rfind("experience", 0) == 0) {
                // 我的等级: the sentence's stop, which would start a line by itself, takes the character it closes along.
                const bool together = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
                    return l.find("验。") != std::string::npos;
                });
                std::string all;
                for (const auto& l : lines) all += l + "\n";
                EXPECT_TRUE(together) << "验。 stay on one line:\n" << all;
                picture("webplat-experience-lines.png");
            }
        }
    }
}

}  // namespace servicepages_test
