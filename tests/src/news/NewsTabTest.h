#pragma once
// A news tab test: the news home as the root of a navigation stack inside a
// tab bar, the service's configuration stored (so the seven built-in
// channels apply), and helpers that read what the stand-in received.

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "src/news/NewsViewController.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client::news_test {

class NewsTabTest : public testsupport::ClientTest {
protected:
    static constexpr const char* kNews = "vantrel_news";
    static constexpr const char* kUid = "10086";

    void SetUp() override {
        ClientTest::SetUp();
        kit::plist::writeFile(kit::Sandbox::documentPath("commonConfig.plist"), kit::Value{{"live_show_switch", "1"}});
    }
    void TearDown() override {
        driver.reset();
        tabs.reset();
        nav.reset();
        home.reset();
        ClientTest::TearDown();
    }

    static void signIn() { Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", kUid}}}}); }

    // Launches the tab and waits for the first feed reply and the channel read.
    void launch(bool waitForFeed = true, kit::Size screenSize = {375, 667}) {
        home = std::make_shared<NewsViewController>();
        nav = std::make_shared<kit::NavigationController>(home);
        tabs = std::make_shared<kit::TabBarController>();
        tabs->setViewControllers({nav});
        driver = std::make_unique<kit::testing::Driver>(tabs, screenSize);
        driver->settle();
        if (waitForFeed) settleReplies();
    }
    // Runs until no request is out.
    void settleReplies() {
        EXPECT_TRUE(driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; }));
        driver->settle();
    }

    std::vector<kit::Value> sent(int funid, std::optional<int> opType = std::nullopt) {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            if (r.prefix == kNews && r.funid == funid && (!opType || r.data["op_type"].intValue() == *opType)) {
                out.push_back(r.data);
            }
        }
        return out;
    }

    std::shared_ptr<HomeNewsView> page(int index) {
        auto pager = home->pageView.lock();
        return pager ? std::dynamic_pointer_cast<HomeNewsView>(pager->dequeueReusableCellWithIdentifier(
                           "page" + std::to_string(index)))
                     : nullptr;
    }
    std::vector<std::string> channelNames() const {
        std::vector<std::string> names;
        for (const auto& t : *home->items) names.push_back(t->tagName);
        return names;
    }

    std::shared_ptr<NewsViewController> home;
    std::shared_ptr<kit::NavigationController> nav;
    std::shared_ptr<kit::TabBarController> tabs;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::news_test
