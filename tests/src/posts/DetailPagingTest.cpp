// The post detail's page arithmetic as tables: the page a floor opens,
// page counts from the reply count (none, many, a lower one, nonsense), the
// end of the list, a failed load that leaves the shown page current, and no
// page past the post's last.

#include <gtest/gtest.h>

#include <cstdint>

#include "src/posts/DetailPaging.h"

namespace client {
namespace {

TEST(DetailPagingTest, FirstRequestHoldsTheFloor) {
    const struct {
        std::int32_t index;
        std::int32_t firstRequest;
    } cases[] = {{0, 1}, {1, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}};
    for (const auto& c : cases) EXPECT_EQ(DetailPaging(c.index).previousPage(), c.firstRequest) << c.index;
}

TEST(DetailPagingTest, PageCountsNeverGoDown) {
    const struct {
        std::int64_t followCounts[3];
        std::int32_t pages;
        std::int32_t count;
    } cases[] = {
        {{0, 0, 0}, 1, 0},
        {{31, 31, 31}, 3, 31},
        {{31, 10, 10}, 3, 10},  // a lower count keeps the pages known
        {{-5, -5, -5}, 1, 0},
        {{1'000'000'000, 1'000'000'000, 1'000'000'000}, 66'666'667, 1'000'000'000},
        {{45, 46, 20}, 4, 20},
    };
    for (const auto& c : cases) {
        DetailPaging paging;
        for (std::int64_t followCount : c.followCounts) paging.loaded(paging.previousPage(), followCount);
        EXPECT_EQ(paging.commentsPages, c.pages) << c.followCounts[0];
        EXPECT_EQ(paging.commentCount, c.count) << c.followCounts[0];
    }
}

TEST(DetailPagingTest, PagingThroughAndAFailedLoad) {
    DetailPaging paging(0);
    paging.loaded(paging.previousPage(), 40);
    EXPECT_EQ(paging.currentPage, 1);
    EXPECT_FALSE(paging.atEnd());
    paging.loaded(paging.nextPage(), 40);
    EXPECT_EQ(paging.currentPage, 2);
    // The request for page 3 fails: nothing arrives, page 2 stays current,
    // so the next pull asks for page 1 and the next load-more for page 3.
    const std::int32_t asked = paging.nextPage();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(paging.currentPage, 2);
    EXPECT_EQ(paging.previousPage(), 1);
    paging.loaded(asked, 40);
    EXPECT_TRUE(paging.atEnd());
    // A pull on page 1 asks for page 1 again.
    paging.loaded(1, 40);
    EXPECT_EQ(paging.previousPage(), 1);
}

TEST(DetailPagingTest, NoPagePastThePostsLastIsShown) {
    const struct {
        std::int32_t page;
        std::int64_t followCount;
        bool heldFloors;
        std::int32_t instead;
    } cases[] = {
        {2, 3, false, 1},    // floor 20 of a post of 3 floors
        {3, 6, false, 1},    // floor 31 of a post of 6
        {3, 16, false, 2},   // the floor's page gone, another still there
        {2, 0, false, 1},    // every floor gone
        {1, 0, false, 0},    // the first page is always shown
        {2, 16, false, 0},   // an empty page the post still has
        {2, 3, true, 0},     // floors arrived: the count is behind them
        {2, -5, false, 1},   // nonsense counts as none
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetailPaging::lastPageInstead(c.page, c.followCount, c.heldFloors), c.instead)
            << c.page << " of " << c.followCount;
    }
    // A page that held floors counts among the pages even when the count lags.
    DetailPaging paging(20);
    paging.loaded(paging.previousPage(), 3);
    EXPECT_EQ(paging.currentPage, 2);
    EXPECT_EQ(paging.commentsPages, 2);
}

}  // namespace
}  // namespace client
