// The news list's pull-down header stands above the list's content: a pull
// moves the banner down and uncovers the header in the gap it opens, below
// the channel bar, with nothing drawn over its texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "kit/render/ScreenCheck.h"
#include "kit/testing/ScreenScope.h"
#include "src/news/HomeNewsView.h"
#include "src/news/WKPageView.h"
#include "src/ui/TugloadComponent.h"
#include "src/ui/TugloadFrameHeader.h"
#include "tests/src/news/NewsTabTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace client::news_test {
namespace {

class NewsPullHeaderTest : public NewsTabTest {};

TEST_F(NewsPullHeaderTest, APullUncoversTheHeaderAboveTheBannerAndBelowTheChannelBar) {
    launch();
    auto list = page(0);
    ASSERT_NE(list, nullptr);
    auto collection = list->collection;
    auto header = list->header;
    ASSERT_NE(header, nullptr);
    auto banner = collection->cellForItem({0, 0});
    ASSERT_NE(banner, nullptr);
    auto menu = home->pageView.lock()->menuView.lock();
    ASSERT_NE(menu, nullptr);
    const double height = header->frame().height;
    ASSERT_TRUE(collection->beginDragging());
    const struct {
        double pull;
        const char* says;
    } pulls[] = {{10, "下拉刷新"}, {30, "下拉刷新"}, {60, "松开立即刷新"}};
    for (const auto& p : pulls) {
        SCOPED_TRACE(p.pull);
        // Past its top the list follows the finger at half its pace.
        collection->dragTo({0, 2 * p.pull});
        driver->settle();
        ASSERT_DOUBLE_EQ(collection->contentOffset().y, -p.pull);
        EXPECT_EQ(header->stateLabel()->text(), p.says);

        // What shows of the header is the strip the pull opened: its bottom
        // meets the banner's top, its top is below the channel bar.
        const auto shown = kit::testing::ScreenScope(driver->window()).visibleRect(*header);
        ASSERT_TRUE(shown);
        const kit::Rect top = banner->frameInWindow();
        EXPECT_NEAR(shown->maxY(), top.y, 0.01);
        EXPECT_NEAR(shown->height, std::min(p.pull, height), 0.01);
        EXPECT_GE(shown->y, menu->frameInWindow().maxY() - 0.01);

        // Nothing opaque is drawn over its texts.
        for (const auto& f : kit::render::ScreenCheck::run(driver->window())) {
            if (f.kind == "covered" || f.kind == "overlap") {
                EXPECT_FALSE(f.frame.intersects(*shown)) << f.line();
            }
        }
        auto picture = kit::render::renderWindow(*driver->window(), 2);
        ASSERT_TRUE(picture);
        if (const char* dir = std::getenv("VANTREL_PICTURES")) {
            kit::render::writePng(*picture, std::string(dir) + "/news_pull_" + std::to_string(int(p.pull)) + ".png");
        }
        // Uncovered whole, the time line's grey text is drawn in the strip.
        const kit::Rect time = header->lastUpdatedTimeLabel()->frameInWindow();
        if (time.y >= shown->y) {
            EXPECT_GT(testsupport::countLike(*picture, time, {168, 168, 168}, 30), 10);
        }
    }
    // Let go short of its height: nothing refreshes, and the banner covers the top again.
    collection->dragTo({0, 40});
    collection->endDragging({0, 0});
    driver->advance(1);
    EXPECT_EQ(header->state(), TugloadComponent::Idle);
    EXPECT_DOUBLE_EQ(collection->contentOffset().y, 0);
    EXPECT_DOUBLE_EQ(header->frame().maxY(), 0);
    EXPECT_FALSE(driver->canSee(*header->stateLabel()));
}

}  // namespace
}  // namespace client::news_test
