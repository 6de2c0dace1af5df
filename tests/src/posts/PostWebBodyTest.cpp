// The web body of a web post: the stand-in's page loaded for real and its
// height reported, growing as its pictures arrive; the reader's place kept
// through each new height; the watch ending after 51 unchanged reports; the
// page's script messages, good and bad.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/testing/Query.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "src/posts/PostWebBody.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace post_web_body_test {

class PostWebBodyTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
        body = PostWebBody::make(375);
        body->onHeight = [this](double h) { heights.push_back(h); };
        body->onOpenUrl = [this](const std::string& url) { opened.push_back(url); };
        root->view()->addSubview(body->webView());
    }
    void TearDown() override {
        body.reset();
        driver.reset();
        root.reset();
        ClientTest::TearDown();
    }
    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<PostWebBody> body;
    std::vector<double> heights;
    std::vector<std::string> opened;
};

TEST_F(PostWebBodyTest, TheServedPageReportsItsHeightAndGrowsWithItsPictures) {
    kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
    body->load("http://www.vantrel.test/QA_platform/posts/9001.html");
    ASSERT_TRUE(driver->waitUntil([&] { return !body->webView()->isLoading() && !heights.empty(); }));
    const auto& view = body->webView();
    EXPECT_EQ(view->title(), "自驾川西十日：一台SUV的高原答卷");
    ASSERT_TRUE(view->document());
    EXPECT_EQ(view->document()->pictureURLs().size(), 3u);
    EXPECT_EQ(view->document()->attribute("post", "data-pid"), "9001");
    // The pictures arrive and the page grows; the watch hears each new height.
    ASSERT_TRUE(driver->waitUntil([&] { return body->currentWebHeight() > heights.front(); }));
    EXPECT_EQ(heights.back(), body->currentWebHeight());
    EXPECT_TRUE(body->isWatching());
    EXPECT_EQ(view->evaluatedScripts().front(), "document.body.scrollHeight");

    // An address that is no post's page fails, and the host hears it.
    std::string failure;
    body->onFail = [&](const std::string& error) { failure = error.empty() ? "failed" : error; };
    body->load("http://www.vantrel.test/QA_platform/posts/x.html");
    ASSERT_TRUE(driver->waitUntil([&] { return !failure.empty(); }));
}

TEST_F(PostWebBodyTest, GrowingHeightsKeepTheReadersPlaceUntilTheWatchEnds) {
    auto page = std::make_shared<kit::ScrollView>(kit::Rect(0, 64, 375, 555));
    page->setContentSize({375, 3000});
    page->setContentOffset({0, 400});
    body->readerPage = page;
    // The host lays its page out again, which on its own would go back to the top.
    body->onHeight = [&](double h) {
        heights.push_back(h);
        page->setContentSize({375, 1000 + h});
        page->setContentOffset({0, 0});
    };
    body->heightReported(60);
    body->heightReported(500);
    EXPECT_EQ(heights, (std::vector<double>{60, 500}));
    EXPECT_EQ(page->contentOffset().y, 400);

    // Unchanged reports: the 51st in a row ends the watch; a change before it starts the count anew.
    for (int i = 0; i < 30; ++i) body->heightReported(500);
    EXPECT_EQ(body->h5Count(), 30);
    body->heightReported(520);
    EXPECT_EQ(body->h5Count(), 0);
    for (int i = 0; i < 50; ++i) body->heightReported(520);
    EXPECT_TRUE(body->isWatching());
    body->heightReported(520);
    EXPECT_FALSE(body->isWatching());
    body->heightReported(900);
    body->webView()->scrollView()->setContentSize({375, 950});
    EXPECT_EQ(heights, (std::vector<double>{60, 500, 520}));
    EXPECT_EQ(page->contentOffset().y, 400);
}

TEST_F(PostWebBodyTest, ScriptMessagesGoodAndBad) {
    const auto& view = body->webView();
    // A tap before the page reported its pictures does nothing.
    EXPECT_TRUE(view->postScriptMessage(PostWebBody::kPictureTap, 0));
    const kit::Value pictures = kit::Value::array({"http://img.vantrel.test/post/a.jpg", "http://img.vantrel.test/post/b.jpg"});
    EXPECT_TRUE(view->postScriptMessage(PostWebBody::kPictures, pictures));
    // Messages of the wrong kind leave what the page reported.
    view->postScriptMessage(PostWebBody::kPictures, kit::Value{{"url", "x"}});
    view->postScriptMessage(PostWebBody::kPictures, "http://img.vantrel.test/post/c.jpg");
    EXPECT_EQ(body->urlImageArray().size(), 2u);
    for (const kit::Value& bad : {kit::Value(2), kit::Value(-1), kit::Value(kit::Value::dict()), kit::Value()}) {
        view->postScriptMessage(PostWebBody::kPictureTap, bad);
    }
    driver->settle();
    EXPECT_FALSE(driver->find(kit::testing::Query::className("DisplayImageView"))) << "no viewer for a bad index";
    view->postScriptMessage(PostWebBody::kPictureTap, "1");
    driver->settle();
    EXPECT_TRUE(driver->find(kit::testing::Query::className("DisplayImageView"))) << "the viewer opens";

    // Only web addresses are opened.
    const kit::Value urls[] = {"https://m.vantrel.test/article/1", "javascript:alert(1)", "HTTP://www.vantrel.test/a",
                               "file:///etc/passwd", "tel:10086", "http:", "", 42, "vantrel://post/1"};
    for (const kit::Value& url : urls) view->postScriptMessage(PostWebBody::kOpenUrl, url);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://m.vantrel.test/article/1", "HTTP://www.vantrel.test/a"}));
}

TEST_F(PostWebBodyTest, ThePagesScriptHandsOverItsPicturesAndItsSourceLink) {
    kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
    body->load("http://www.vantrel.test/QA_platform/posts/9001.html");
    // The page's script comes in a file of its own, fetched after the page.
    ASSERT_TRUE(driver->waitUntil([&] { return !body->urlImageArray().empty(); }));
    EXPECT_EQ(body->urlImageArray(),
              (std::vector<std::string>{"http://img.vantrel.test/post/web_9001_1.jpg", "http://img.vantrel.test/post/web_9001_2.jpg",
                                        "http://img.vantrel.test/post/web_9001_3.jpg"}));
    // The reader shows the whole body, as the post screen does with the height it hears.
    const auto& view = body->webView();
    view->setFrame({0, 0, 375, 667});
    driver->settle();
    // Its link at the end asks the app to open the post's source.  The link
    // moves down as the pictures above it load (a tap landing on a picture
    // would open the viewer over the page): it is tapped once every picture
    // has come and the page is laid out with them.
    ASSERT_TRUE(testsupport::repliesHandled());
    driver->settle();
    ASSERT_TRUE(testsupport::repliesHandled());
    ASSERT_TRUE(driver->tapLink("查看原帖出处")) << driver->lastError();
    ASSERT_TRUE(driver->waitUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.vantrel.test/QA_platform/duty.html"}));
}

}  // namespace post_web_body_test
}  // namespace client
