#pragma once
// An article page test: a news list screen at the root of a stack, the
// article page pushed from it with the zoom, real pages and replies from
// the stand-in, and helpers that read what it received.

#include <memory>
#include <string>
#include <vector>

#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "src/news/DetailsViewController.h"
#include "src/news/NewsCommonController.h"
#include "src/session/Users.h"
#include "src/ui/AwardHook.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client::news_test {

class ArticlePageTest : public testsupport::ClientTest {
protected:
    static constexpr std::int64_t kFeedArticle = 13901;

    void SetUp() override {
        ClientTest::SetUp();
        kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
        kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
        list = std::make_shared<NewsCommonController>();
        list->imageView = std::make_shared<kit::ImageView>(kit::Image::named("ne_white", {4, 4}));
        list->imageView->setFrame({16, 140, 110, 80});
        nav = std::make_shared<kit::NavigationController>(list);
        driver = std::make_unique<kit::testing::Driver>(nav);
        driver->settle();
    }
    void TearDown() override {
        AwardHook::install(nullptr, nullptr);
        page.reset();
        driver.reset();
        nav.reset();
        list.reset();
        ClientTest::TearDown();
    }

    static void signIn() { Users::updateSignInRecord(kit::Value{{"user_info", kit::Value{{"uid", "10086"}}}}); }

    // Opens the page from the list, as the news tab does, and waits for its body and detail.
    void open(const kit::Value& record, int newsType = 1, std::shared_ptr<DetailsViewController> screen = nullptr) {
        page = screen ? screen : std::make_shared<DetailsViewController>();
        page->newsInfo = record;
        page->newsType = newsType;
        page->fatherType = 1;
        page->popController = list;
        list->pushToController(page, 1);
        driver->advance(1);
        settle();
    }
    // The page and its pictures are in and laid out: a picture decoded after
    // a tap's place was found would move the page under the finger.
    void settle() {
        EXPECT_TRUE(driver->waitUntil([&] { return !page || !page->wkWebView->isLoading(); }));
        EXPECT_TRUE(testsupport::repliesHandled());
        driver->settle();
    }
    std::vector<kit::Value> sent(int funid, std::optional<int> op = std::nullopt, const char* prefix = "vantrel_news") {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            if (r.prefix == prefix && r.funid == funid && (!op || r.data["op_type"].intValue() == *op)) {
                out.push_back(r.data);
            }
        }
        return out;
    }
    std::shared_ptr<kit::ScrollView> scroll() const { return page->wkWebView->scrollView(); }
    double screenHeight() const { return 667; }

    std::shared_ptr<NewsCommonController> list;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<DetailsViewController> page;
};

}  // namespace client::news_test
