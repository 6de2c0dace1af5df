// The article list row (its picture window, badge and counts) and the three
// small article screens: the related-articles list, the stand-in article
// that returns to its opener, and the article web page.

#include <gtest/gtest.h>

#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "src/news/ArticleCollectCell.h"
#include "src/news/ArticleViewController.h"
#include "src/news/NewsCommonController.h"
#include "src/news/NewsDetailController.h"
#include "tests/src/support/ClientTest.h"

namespace client::news_test {
namespace {

using kit::Value;

class ArticleListScreensTest : public testsupport::ClientTest {};

TEST_F(ArticleListScreensTest, TheRowShowsItsCountsBadgeAndPictureWindow) {
    auto screen = std::make_shared<kit::ViewController>();
    kit::testing::Driver driver(screen);
    struct Case {
        int comments;
        Value sections;
        std::string count;
        bool badge;
        std::string pictures;
    };
    // Builds n picture records with distinct addresses; sections(9) ends in 82000.jpg up to
    // 82008.jpg.
    auto sections = [](int n) {
        Value list = Value::array();
        for (int k = 0; k < n; ++k) list.push(Value{{"image", "http://img.vantrel.test/news/8200" + std::to_string(k) + ".jpg"}});
        return list;
    };
    // Each row crosses one edge of the count's format: 999 stays plain, 1000 turns into "1.0k" and
    // 1000000 into "99w". The badge needs sections, and its number is how many there are.
    const std::vector<Case> cases{{999, Value(), "999", false, ""},
                                  {1000, sections(1), "1.0k", true, "1"},
                                  {1000000, sections(9), "99w", true, "9"}};
    for (const Case& c : cases) {
        auto cell = std::make_shared<ArticleCollectCell>(kit::TableViewCellStyle::Default, "articelCollectCell");
        cell->setFrame({0, 0, 375, 90});
        screen->view()->addSubview(cell);
        Value item{{"id", 8200},
                   {"title", "车展现场实拍图集：十款新车静态体验，从前脸到尾灯一次看完，还有内饰细节和后排空间"},
                   {"commentsCount", c.comments},
                   {"imageMin", "http://img.vantrel.test/nowhere/8200.jpg"},
                   {"timeGap", 3600000}};
        // The first case leaves the key out of the record altogether instead of storing a null
        // under it.
        if (!c.sections.isNull()) item["sections"] = c.sections;
        cell->setModel(std::make_shared<NewsModel>(item));
        EXPECT_EQ(cell->commentBtn->number->text(), c.count) << c.count;
        EXPECT_EQ(cell->imageCount->hidden, !c.badge) << c.count;
        if (c.badge) {
            EXPECT_EQ(cell->imageCount->number->text(), c.pictures);
        }
        EXPECT_EQ(cell->titleLabel->numberOfLines, 2);
        // The window shows the middle band of the square picture; the badge sits in its corner.
        EXPECT_EQ(cell->imageWindow->frame(), (kit::Rect{265, 10, 100, 70}));
        // The picture is 100 points high in a window of 70, so without clipping it would spill 15
        // points over each edge.
        EXPECT_TRUE(cell->imageWindow->clipsToBounds());
        // Centred on the window's height: (70 - 100) / 2 = -15.
        EXPECT_EQ(cell->articleImage->frame(), (kit::Rect{0, -15, 100, 100}));
        // 65 + 35 = 100, so the badge ends flush with the right edge of the 100-point picture.
        EXPECT_EQ(cell->imageCount->frame(), (kit::Rect{65, 15, 35, 17}));
        // The next case adds a new row at the same place, so this one has to go first.
        cell->removeFromSuperview();
    }
    // A picture that does not come leaves the default one.
    auto cell = std::make_shared<ArticleCollectCell>();
    screen->view()->addSubview(cell);
    cell->setModel(std::make_shared<NewsModel>(Value{{"imageMin", "http://img.vantrel.test/nowhere/1.jpg"}}));
    // The default picture only proves something once the request has ended; checked earlier, it
    // could still be waiting for its reply.
    driver.waitUntil([] { return kit::HttpClient::inFlight() == 0; });
    driver.settle();
    ASSERT_TRUE(cell->articleImage->image);
    EXPECT_EQ(cell->articleImage->image->name(), "co_pic_default");
}

TEST_F(ArticleListScreensTest, TheRelatedArticlesListShowsFiveEmptyRows) {
    auto list = std::make_shared<ArticleViewController>();
    auto nav = std::make_shared<kit::NavigationController>(list);
    kit::testing::Driver driver(nav);
    EXPECT_TRUE(driver.sees("相关文章"));
    ASSERT_TRUE(list->tableView);
    EXPECT_EQ(list->tableView->frame(), (kit::Rect{0, 64, 375, 603}));
    // The rows are spread one to a section, which is why five sections give five cells in the next
    // check.
    EXPECT_EQ(list->tableView->numberOfSections(), 5);
    EXPECT_EQ(driver.findAll(kit::testing::Query::className("ArticleCollectCell")).size(), 5u);
    // The row takes the selection, yet no other screen opens.
    ASSERT_TRUE(driver.selectRow(list->tableView, {0, 0}));
    EXPECT_EQ(driver.visibleController(), list);
}

TEST_F(ArticleListScreensTest, TheStandInArticleSwapsItsOpenerInFromTheLeft) {
    // The stand-in and its opener are children of one container screen.
    auto container = std::make_shared<kit::ViewController>();
    auto opener = std::make_shared<NewsCommonController>();
    auto page = std::make_shared<NewsDetailController>();
    page->popController = opener;
    // Only the page becomes a child here. The opener has no parent until the page's swap gives it
    // one.
    container->addChildViewController(page);
    container->view()->addSubview(page->view());
    page->view()->setFrame(container->view()->bounds());
    kit::testing::Driver driver(container);
    driver.settle();
    EXPECT_TRUE(page->imageView);
    EXPECT_EQ(page->view()->backgroundColor, kit::Color::rgb(0, 255, 255));

    ASSERT_TRUE(driver.tap(kit::testing::Query::picture("us_store_plus_normal"))) << driver.lastError();
    EXPECT_TRUE(page->isBeginTransition);
    // Stops in the middle of the swap: the opener's view is already in the container while the
    // page is still its child.
    driver.advance(0.25);
    EXPECT_EQ(opener->view()->superview(), container->view());
    // The presentation holds the position drawn at this moment of the animation; at rest the
    // centre would be 187.5.
    EXPECT_LT(opener->view()->presentation().center.x, 375.0 / 2) << "coming in from the left";
    EXPECT_EQ(page->parentViewController(), container);
    // Now 0.75 seconds after the tap, the swap is over and the opener has taken the page's place
    // as child and view.
    driver.advance(0.5);
    EXPECT_EQ(opener->parentViewController(), container);
    EXPECT_FALSE(page->parentViewController());
    EXPECT_FALSE(page->view()->superview());
    EXPECT_EQ(opener->view()->frame(), container->view()->bounds());
}

}  // namespace
}  // namespace client::news_test
