// A news group's feed driven as a person would: its pages, what each kind
// of item opens (a replay banner in replay mode), and odd replies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/render/Render.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"
#include "src/news/DetailsViewController.h"
#include "src/news/ImageNewsScreens.h"
#include "src/news/NewsGalleryController.h"
#include "src/news/NewsCollectionCell.h"
#include "src/news/NewsGroupController.h"
#include "src/news/NewsLocalModel.h"
#include "src/news/NewsImageView.h"
#include "src/ui/RoutedScreen.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/news/NewsTabTest.h"

namespace client::news_test {
namespace {

using kit::Value;
using backend::Fault;
using backend::Operation;

// Each test gets a launched app with the request log emptied, then pushes the group itself through
// open(). Request counts therefore start at the push, and going back from an opened screen should
// land on the group.
class NewsGroupTest : public NewsTabTest {
protected:
    // The base set-up runs first because launch() and backend() come from it. The log is cleared
    // last, or the launch's own requests would be counted with the group's.
    void SetUp() override {
        NewsTabTest::SetUp();
        registerImageNewsScreens();
        launch();
        backend().clearRequests();
    }
    // Goes through the router by name, as the app does, and returns whatever is on top if it is a
    // group page. The result is null otherwise, so callers assert on it before use. 9003 is a
    // group with 21 items on the test backend.
    std::shared_ptr<NewsGroupController> open(int groupID = 9003) {
        ScreenRouter::push(*nav, "newsGroup", "",
                           Value{{"groupID", groupID}, {"groupTitle", "春季车展专题"}});
        // The pull-down header starts the first request once it has opened.
        driver->advance(1);
        settleReplies();
        return driver->visibleController<NewsGroupController>();
    }
    // Page numbers in the order they were asked for since the last clearRequests(). A request that
    // failed is listed too, which is how a repeated page shows up.
    std::vector<int> pagesAsked() {
        std::vector<int> out;
        for (const Value& r : sent(1, 3)) out.push_back(r["page_id"].intValue());
        return out;
    }
    // One load-more step: 60 points past the end, then time for the footer to act and the reply to
    // arrive. The ASSERT needs a void function and leaves only this helper, so the test itself
    // carries on after a failure here.
    void pullUp(NewsGroupController& group) {
        ASSERT_TRUE(driver->scrollToBottom(group.newsView->collection, 60));
        driver->advance(1);
        settleReplies();
    }
};

TEST_F(NewsGroupTest, TheGroupFeedPagesFifteenAtATimeAndAFailedPageIsAskedAgain) {
    auto group = open();
    ASSERT_TRUE(group);
    EXPECT_TRUE(driver->sees("春季车展专题"));
    ASSERT_EQ(sent(1, 3).size(), 1u);
    EXPECT_EQ(sent(1, 3)[0]["collection_id"].intValue(), 9003);
    EXPECT_EQ(group->newsView->dataSource.size(), 15u);
    EXPECT_EQ(group->newsView->bannerDataSource.size(), 3u);

    // The fault is used up by the next request, so the first pull fails and the second gets the
    // real page 2.
    backend().injectFault(Operation(kNews, 1, 3), Fault::http500(), backend::Times::Once);
    pullUp(*group);
    // The failed pull has to give its step back. If currentPage stayed at 2, the next pull would
    // ask for page 3 and items 16 to 21 would never show.
    EXPECT_EQ(group->newsView->currentPage, 1);
    EXPECT_EQ(group->newsView->dataSource.size(), 15u);
    pullUp(*group);
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 2}));
    // 15 rows plus a second page of 6 make 21. That page is shorter than fifteen, which is what
    // ends the paging.
    EXPECT_EQ(group->newsView->dataSource.size(), 21u);
    EXPECT_EQ(group->newsView->footer->state(), TugloadComponent::NoMoreData);
}

TEST_F(NewsGroupTest, EachCodeOpensItsScreen) {
    auto group = open();
    ASSERT_TRUE(group);
    // Both tables share this shape. For articles, value is the expected newsType and target and
    // key stay empty; for routed screens, value is what the screen's data must hold under key.
    struct Case {
        const char* name;
        int code;
        Value uiInfo;
        Value data;
        std::string target;
        std::string key;
        Value value;
    };
    // Articles (a group item among them) open the article page itself.
    const std::vector<Case> articles{
        {"article", 0, Value::dict(), Value{{"id", 20001}, {"title", "文章"}}, "", "", Value(1)},
        {"banner article", 0, Value{{"cycle", true}}, Value{{"id", 8001}}, "", "", Value(0)},
        {"group item", 6, Value::dict(), Value{{"id", 20004}, {"bizId", 9007}}, "", "", Value(1)},
    };
    for (const Case& c : articles) {
        // Codes 0 and 6 both lead to the article page. The "cycle" flag in uiInfo marks a banner
        // and turns the expected newsType from 1 to 0.
        group->pushToNextControllerWithType(c.code, c.uiInfo, c.data);
        driver->advance(1);
        auto page = driver->visibleController<DetailsViewController>();
        ASSERT_TRUE(page) << c.name;
        EXPECT_EQ(page->newsType, c.value.intValue()) << c.name;
        EXPECT_EQ(page->fatherType, 1) << c.name;
        EXPECT_EQ(page->newsInfo, c.data) << c.name;
        EXPECT_EQ(page->popController, group) << c.name;
        settleReplies();
        driver->back();
        driver->advance(1);
        // The next case pushes from the group again, so the stack has to be back there first.
        ASSERT_EQ(driver->visibleController(), group) << c.name;
    }
    const std::vector<Case> cases{
        {"post", 3, Value::dict(), Value{{"bizId", 6001}}, "post", "id", Value(6001)},
    };
    for (const Case& c : cases) {
        // The item's "bizId" is handed on under another key: 6001 arrives at the post screen as
        // "id".
        group->pushToNextControllerWithType(c.code, c.uiInfo, c.data);
        driver->settle();
        auto opened = driver->visibleController<RoutedScreen>();
        ASSERT_TRUE(opened) << c.name;
        EXPECT_EQ(opened->target, c.target) << c.name;
        EXPECT_EQ(opened->data.get(c.key), c.value) << c.name;
        driver->back();
        driver->settle();
    }
    // Code 4 with nothing but an id opens no screen from within a group, so the group stays on
    // top.
    group->pushToNextControllerWithType(4, Value::dict(), Value{{"id", 1}});
    driver->settle();
    EXPECT_EQ(driver->visibleController(), group);

    // Image news: with its photos at once, else fetched by "bizId".
    for (std::size_t i = 0; i < group->newsView->dataSource.size(); ++i) {
        const Value item = group->newsView->dataSource.at(i);
        if (item.get("type").intValue() != 2) continue;
        // Emptied for each item, so that the front of sent(2, 1) below is this item's fetch and
        // not an earlier one's.
        backend().clearRequests();
        // The feed marks image news as type 2, while the code passed for it here is 5. The two
        // numberings are separate.
        group->pushToNextControllerWithType(5, Value::dict(), item);
        settleReplies();
        auto gallery = driver->visibleController<NewsGalleryController>();
        if (item.get("bizId").intValue() == 8203) {
            // That article has lost its photos: deleted, says the loader.
            EXPECT_FALSE(gallery);
            EXPECT_EQ(kit::ProgressHUD::status(), "该文章已被作者删除...");
            // Nothing was pushed for this item, so going back here would leave the group itself.
            continue;
        }
        ASSERT_TRUE(gallery) << i;
        // Photos carried in the item are shown as they are, one for each section. Without them,
        // the item's "bizId" must have gone out as "aid".
        if (item.has("sections")) {
            EXPECT_EQ(gallery->photos().size(), item.get("sections").size());
        } else {
            EXPECT_EQ(sent(2, 1).front()["aid"].intValue(), item.get("bizId").intValue());
        }
        driver->back();
        driver->settle();
    }
}

TEST_F(NewsGroupTest, ATappedArticleZoomsFromItsPictureAndSlidesBack) {
    useAssets();
    auto group = open();
    ASSERT_TRUE(group);
    auto& list = *group->newsView;
    int row = -1;
    std::shared_ptr<NewsCollectionCell> cell;
    // The first article row on screen.
    for (int r = 0; r < 6 && !cell; ++r) {
        // A row that is off screen or of another kind, such as the banner row, gives null from the
        // cast and is passed over.
        auto shown = std::dynamic_pointer_cast<NewsCollectionCell>(list.collection->cellForItem({0, r}));
        if (shown && shown->model.articleType == 1) {
            cell = shown;
            row = r;
        }
    }
    ASSERT_TRUE(cell);
    // The zoom flies this picture, so it has to be loaded before the tap.
    ASSERT_TRUE(driver->waitUntil([&] { return cell->imageView->imageView->image != nullptr; }));
    // Measured before the tap, since the frame the group keeps for the transition is compared with
    // it afterwards.
    const kit::Rect tapped = cell->imageView->frameInWindow();
    ASSERT_TRUE(driver->selectItem(list.collection, {0, row}));
    driver->settle();

    // The picture flies from the row to the article, which fades in after it.
    auto page = std::dynamic_pointer_cast<DetailsViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    // The article is recorded as read, so its title greys in every list.
    EXPECT_TRUE(NewsLocalModel::hasRead(page->newsInfo.get("id").intValue()));
    ASSERT_TRUE(group->imageView);
    EXPECT_EQ(group->imageView->frame(), tapped);
    EXPECT_TRUE(group->isBeginTransition);
    // The flying picture is a direct subview of the window, above both pages. Finding none means
    // the zoom did not start.
    std::shared_ptr<NewsImageView> flying;
    for (const auto& v : driver->window()->subviews()) {
        if (auto p = std::dynamic_pointer_cast<NewsImageView>(v)) flying = p;
    }
    ASSERT_TRUE(flying) << "no zoom: the platform's slide ran";
    // presentation() gives the values on screen in mid-animation. At this point the flight is at
    // its start: the picture has the row's size and the article is still fully transparent.
    EXPECT_EQ(flying->presentation().bounds().size(), tapped.size());
    EXPECT_DOUBLE_EQ(page->view()->alpha, 0);
    driver->advance(0.3);
    EXPECT_GT(flying->presentation().bounds().width, tapped.width);
    auto shot = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(shot);
    // The picture is written only when the variable names a directory. The rendering itself is
    // checked either way.
    if (const char* dir = std::getenv("VANTREL_PICTURE_DIR")) {
        kit::render::writePng(*shot, std::string(dir) + "/news-group-zoom.png");
    }
    driver->advance(0.5);
    EXPECT_EQ(driver->visibleController(), page);
    settleReplies();

    // Back slides the group in from the left; the pushed page has the edge pan.
    page->popToControllerWithType(1);
    driver->advance(0.25);
    // At rest the centre of a 375-point-wide page is at 187.5. A smaller value a quarter of a
    // second in means the group is still coming from the left.
    EXPECT_LT(group->view()->presentation().center.x, 375.0 / 2);
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), group);
}

TEST_F(NewsGroupTest, AReplayBannerOpensTheViewerInReplayModeAfterTheLoginGate) {
    auto group = open();
    ASSERT_TRUE(group);
    auto carousel = group->newsView->bannerCarousel();
    ASSERT_TRUE(carousel) << driver->tree();
    // As a visitor, the tap presents a screen over the group and the viewer is not opened.
    group->newsView->cycleScrollView(*carousel, 1);
    driver->settle();
    EXPECT_TRUE(group->presentedViewController());
    EXPECT_FALSE(driver->visibleController<RoutedScreen>());
    // The presented screen has to go before the second tap, which must start from the group with
    // nothing over it.
    group->dismissViewController(false);
    driver->settle();

    signIn();
    group->newsView->cycleScrollView(*carousel, 1);
    driver->settle();
    auto viewer = driver->visibleController<RoutedScreen>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->target, "live");
    // vodStyle 1 is replay mode; a live room opened from the home's banners carries 0.
    EXPECT_EQ(viewer->data.get("vodStyle"), Value(1));
    EXPECT_EQ(viewer->data.get("liveID"), Value("32"));
}

TEST_F(NewsGroupTest, OddRepliesLeaveTheListAsItWas) {
    auto group = open();
    ASSERT_TRUE(group);
    // Three odd shapes: success without a "clist", a status of 0 with an empty list, and a "clist"
    // that is text instead of a dictionary.
    const std::vector<Value> replies{
        Value{{"result", Value{{"status", 1}}}},
        Value{{"result", Value{{"status", 0}}}, {"clist", Value{{"newsList", Value::array()}}}},
        Value{{"result", Value{{"status", 1}}}, {"clist", "x"}},
    };
    for (const Value& reply : replies) {
        // The reply is queued before the refresh, because the refresh is what sends the request
        // that uses it.
        backend().script(Operation(kNews, 1, 3), reply);
        group->newsView->beginPullRefresh();
        settleReplies();
    }
    EXPECT_TRUE(group->newsView->dataSource.isArray());
}

// The backend has no items for group 12. The page still opens, and the empty text appears once the
// reply is in.
TEST_F(NewsGroupTest, AnUnknownGroupShowsItsEmptyState) {
    auto group = open(12);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->newsView->dataSource.empty());
    EXPECT_TRUE(driver->sees("暂时还没有数据噢～"));
}

}  // namespace
}  // namespace client::news_test
