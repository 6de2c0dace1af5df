// The article's body as a reader uses it: each of its links tapped on the
// page reaches the screen its script asks the app for, and the page stays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "kit/testing/WebPageQuery.h"
#include "src/news/ImageNewsScreens.h"
#include "src/news/NewsGalleryController.h"
#include "src/news/NewsGroupController.h"
#include "src/news/RelatedViewController.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/news/ArticlePageTest.h"

namespace client::news_test {
namespace {

class ArticleBodyLinksTest : public ArticlePageTest {
protected:
    void openArticle() {
        open(kit::Value{{"id", 8000}, {"title", "澜岳S5新款实拍"}, {"brief", "细节升级"},
                        {"url", "http://www.vantrel.test/news/8000.html"}});
    }
    // The driver scrolls the body until the link shows, then taps it.
    void tapInBody(const std::string& text) {
        ASSERT_TRUE(driver->tapLink(text)) << text;
        driver->advance(1);
        settle();
    }
};

TEST_F(ArticleBodyLinksTest, EachLinkOfTheBodyReachesItsScreen) {
    signIn();
    // 图集 goes through the news side's own gallery opener, which fetches the article.
    registerImageNewsScreens();
    openArticle();
    const std::string address = page->wkWebView->url();
    struct Case {
        const char* link;
        std::string opens;
        std::string address = "";  // of a web page opened
    };
    const Case cases[] = {
        {"小保养自己做：机油滤芯更换全过程", "RelatedViewController"},
        {"图集：改装圈热议：轮毂尺寸越大越好吗", "NewsGalleryController"},
        {"专题：春季车展专题", "NewsGroupController"},
        {"作者主页", "userInfo"},
        {"查看原文", "AdvertViewController", "http://www.vantrel.test/news/8000.html"},
        {"上一期长测原文", "AdvertViewController", "http://www.vantrel.test/news/13902.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        tapInBody(c.link);
        auto top = nav->topViewController();
        ASSERT_NE(top, page);
        auto routed = std::dynamic_pointer_cast<RoutedScreen>(top);
        EXPECT_EQ(routed ? routed->target : std::string(top->className()), c.opens);
        if (auto related = std::dynamic_pointer_cast<RelatedViewController>(top)) {
            EXPECT_EQ(related->article_id, 13901);
        }
        if (auto gallery = std::dynamic_pointer_cast<NewsGalleryController>(top)) {
            EXPECT_EQ(gallery->articleID, 13903);
            ASSERT_EQ(gallery->photos().size(), 6u);
            EXPECT_EQ(sent(2, 1).back()["aid"], kit::Value(13903));
            // Its first photo arrives and is what the person sees.
            ASSERT_TRUE(driver->waitUntil(
                [&] { return gallery->photos()[0]->state() != kit::BrowserPhoto::State::Loading; }, 10));
            EXPECT_EQ(gallery->photos()[0]->state(), kit::BrowserPhoto::State::Loaded);
            driver->advance(1);
            auto shot = kit::render::renderWindow(*driver->window(), 1);
            ASSERT_TRUE(shot);
            if (const char* dir = std::getenv("VANTREL_PICTURES")) {
                kit::render::writePng(*shot, std::string(dir) + "/gallery-from-related.png");
            }
            EXPECT_NE(shot->pixel(187, 250), shot->pixel(2, 250)) << "a black page where the photo should be";
        }
        if (auto group = std::dynamic_pointer_cast<NewsGroupController>(top)) {
            EXPECT_EQ(group->groupID, 9010);
        }
        // The source's page is there to read, not a blank one.
        if (auto web = std::dynamic_pointer_cast<AdvertViewController>(top)) {
            EXPECT_EQ(web->adUrl, c.address);
            auto view = web->wkWebView ? web->wkWebView : web->webView;
            ASSERT_TRUE(view);
            ASSERT_TRUE(driver->waitUntil([&] { return !view->isLoading() && view->document(); }));
            EXPECT_NE(view->html().find("本文首发于"), std::string::npos) << view->html().substr(0, 200);
            EXPECT_FALSE(view->title().empty());
            // The round back button lies over the page's corner, clear of its text.
            ASSERT_TRUE(web->myBackBtn);
            const kit::Rect button = web->myBackBtn->convertRect(web->myBackBtn->bounds(), nullptr);
            const auto nodes = kit::testing::WebPageQuery::visibleNodes(*view);
            ASSERT_FALSE(nodes.empty());
            for (const auto& node : nodes) {
                EXPECT_FALSE(node.frame.intersects(button)) << kit::testing::WebPageQuery::describe(node);
            }
        }
        if (routed && c.opens == "userInfo") {
            EXPECT_EQ(routed->data.get("userID"), kit::Value("20010"));
        }
        nav->popToViewController(page, false);
        driver->settle();
        // The body stays where it was: a script link never navigates.
        EXPECT_EQ(page->wkWebView->url(), address);
        ASSERT_TRUE(page->wkWebView->document());
    }

    // 回复 under a floor opens the composer aimed at that floor.
    tapInBody("回复");
    driver->advance(0.5);
    ASSERT_TRUE(page->commentModel);
    EXPECT_FALSE(page->commentModel->nickname.empty());
    EXPECT_GT(page->commentModel->index, 0);
    EXPECT_FALSE(page->commentView->hidden);
}

}  // namespace
}  // namespace client::news_test
