// The article's body as a reader uses it: each of its links tapped on the
// page reaches the screen its script asks the app for, and the page stays.

#include <gtest/gtest.h>

#include <string>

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
    openArticle();
    const std::string address = page->wkWebView->url();
    struct Case {
        const char* link;
        std::string opens;
    };
    const Case cases[] = {
        {"小保养自己做：机油滤芯更换全过程", "RelatedViewController"},
        {"图集：实拍细节一览", "imageNews"},
        {"专题：春季车展专题", "newsGroup"},
        {"作者主页", "userInfo"},
        {"查看原文", "AdvertViewController"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        tapInBody(c.link);
        auto top = nav->topViewController();
        ASSERT_NE(top, page);
        auto routed = std::dynamic_pointer_cast<RoutedScreen>(top);
        EXPECT_EQ(routed ? routed->target : std::string(top->className()), c.opens);
        if (auto related = std::dynamic_pointer_cast<RelatedViewController>(top)) EXPECT_EQ(related->article_id, 13901);
        if (routed && c.opens == "imageNews") EXPECT_EQ(routed->data.get("photoActicleID"), kit::Value(13903));
        if (routed && c.opens == "newsGroup") EXPECT_EQ(routed->data.get("groupID"), kit::Value(9010));
        if (routed && c.opens == "userInfo") EXPECT_EQ(routed->data.get("userID"), kit::Value("20010"));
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
