// The news tab driven as a person would: the feed of 最新 with banners at
// launch, menu taps and swipes, paging and its failures, the cache, read
// titles, and the tap codes reaching their screens.

#include <gtest/gtest.h>

#include "backend/server/Operation.h"
#include "kit/foundation/Clock.h"
#include "src/news/NewsCollectionCell.h"
#include "src/news/NewsLocalModel.h"
#include "src/news/TopNewsCollectionCell.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/news/NewsTabTest.h"

namespace client::news_test {
namespace {

using kit::Value;

class NewsHomeTest : public NewsTabTest {};

TEST_F(NewsHomeTest, LaunchShowsTheFirstChannelWithItsBanners) {
    launch();
    auto first = sent(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["op_type"].intValue(), 1);
    EXPECT_EQ(first[0]["tag_id"].intValue(), 39);
    EXPECT_EQ(first[0]["page_id"].intValue(), 1);
    EXPECT_EQ(sent(3, 1).size(), 1u);  // a visitor reads the channels
    EXPECT_EQ(channelNames(), (std::vector<std::string>{"最新", "原创", "10万以内", "10-15万", "15-20万", "20-30万", "30万以上"}));
    auto p0 = page(0);
    ASSERT_TRUE(p0);
    EXPECT_EQ(p0->bannerDataSource.size(), 6u);
    EXPECT_EQ(p0->dataSource.size(), 15u);
    EXPECT_TRUE(driver->first<TopNewsCollectionCell>());
    EXPECT_TRUE(driver->seesContaining("评论"));
    EXPECT_TRUE(NewsLocalModel::getNewsOfTag(39).isDict());
}

}  // namespace
}  // namespace client::news_test
