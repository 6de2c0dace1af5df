// The news list's pull-down header under the channel bar: held at a pull
// of a few points, its state and time show whole, over the list's first
// row; pulled past its height it stands in the gap the pull opened.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "src/news/HomeNewsView.h"
#include "src/ui/TugloadComponent.h"
#include "src/ui/TugloadFrameHeader.h"
#include "tests/src/news/NewsTabTest.h"

namespace client::news_test {
namespace {

class NewsPullHeaderTest : public NewsTabTest {};

bool inside(const kit::Rect& inner, const kit::Rect& outer) {
    return inner.x >= outer.x - 1e-9 && inner.y >= outer.y - 1e-9 && inner.maxX() <= outer.maxX() + 1e-9 &&
           inner.maxY() <= outer.maxY() + 1e-9;
}

TEST_F(NewsPullHeaderTest, AHeldPullShowsTheHeadersTextWholeFromItsFirstPoints) {
    launch();
    auto list = page(0);
    ASSERT_NE(list, nullptr);
    auto collection = list->collection;
    auto header = list->header;
    ASSERT_NE(header, nullptr);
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
        const auto state = header->stateLabel(), time = header->lastUpdatedTimeLabel();
        EXPECT_EQ(state->text(), p.says);
        // Both lines stand where the list shows (below the channel bar) and are seen.
        const kit::Rect shown = collection->frameInWindow();
        EXPECT_TRUE(inside(state->frameInWindow(), shown)) << state->frameInWindow().y << " above " << shown.y;
        EXPECT_TRUE(inside(time->frameInWindow(), shown));
        EXPECT_TRUE(driver->canSee(*state));
        EXPECT_TRUE(driver->canSee(*time));
        // Past its height it stands in the gap, over nothing.
        if (p.pull >= header->frame().height) {
            EXPECT_DOUBLE_EQ(header->frame().maxY(), 0);
        }
        if (const char* dir = std::getenv("VANTREL_PICTURES")) {
            kit::render::writePng(*kit::render::renderWindow(*driver->window(), 2),
                                  std::string(dir) + "/news_pull_" + std::to_string(int(p.pull)) + ".png");
        }
    }
    // Let go short of its height: nothing refreshes, and the header goes back above the list.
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
