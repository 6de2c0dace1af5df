// The hot topics list: the opener's topics first, then pages from the
// stand-in; its rows' counts and tags.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/CommunityTopicCell.h"
#include "src/forum/ForumScreens.h"
#include "src/forum/TopicBaseController.h"
#include "src/forum/TopicHomeController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace topic_list_test {

// Opens the "topicList" screen through the router with topics handed over under postTheme, then
// checks its paging, the layout of its rows and the page a row leads to. open must come first in a
// test, because it creates both the screen and the driver that the other helpers use. loadMore
// pulls the footer and settles, and pagesAsked then reads the recorded backend requests, so paging
// is judged by what was sent as well as by what the list holds.
const backend::Operation kTopicList{"QA_platform", 24, 17};

kit::Value someTopics(std::size_t n) {
    kit::Value list = kit::Value::array();
    for (std::size_t i = 0; i < n; ++i) {
        list.push(kit::Value{{"id", std::int64_t(900 + i)}, {"theme", "话题" + std::to_string(i)}, {"postcount", 3}});
    }
    return list;
}

class TopicListTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        registerForumScreens();
    }
    // The driver goes first because its navigation controller shares ownership of the list. Both
    // are let go before the base fixture tears down what they ran on.
    void TearDown() override {
        driver.reset();
        list.reset();
        ClientTest::TearDown();
    }
    void open(const kit::Value& handed) {
        list = std::dynamic_pointer_cast<TopicBaseController>(
            ScreenRouter::make("topicList", "热门话题", kit::Value{{"postTheme", handed}}));
        ASSERT_TRUE(list);
        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::NavigationController>(list),
                                                        kit::Size{375, 667});
        settle();
    }
    // The first half second lets a delayed step send its request before the in-flight count is
    // looked at. The second lets the screen work through the replies.
    void settle() {
        driver->advance(0.5);
        driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; });
        driver->advance(0.5);
    }
    // Keeps the order of sending and any repeats, so a page asked for twice appears twice, as in
    // {2, 2}.
    std::vector<std::int64_t> pagesAsked() {
        std::vector<std::int64_t> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == 24 && r.opType() == 17) out.push_back(r.data["pageid"].integerValue());
        }
        return out;
    }
    void loadMore() {
        list->footer->beginRefreshing();
        settle();
    }

    std::shared_ptr<TopicBaseController> list;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(TopicListTest, HandedOverTopicsArePageOne) {
    open(someTopics(15));
    // Fifteen topics make a full page, so opening sends no request and the first load asks for
    // page 2.
    EXPECT_EQ(list->dataSource.size(), 15U);
    EXPECT_TRUE(pagesAsked().empty());
    loadMore();
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{2}));
    // The stand-in's 20 topics: 5 more, and no more pages.
    EXPECT_EQ(list->dataSource.size(), 20U);
    // The second page brought 5 topics, fewer than 15, which closes the footer.
    EXPECT_EQ(list->footer->state(), TugloadFooter::NoMoreData);
}

TEST_F(TopicListTest, FewerThanAPageHandedOverEndsPaging) {
    // One topic short of the 15 that make a page.
    open(someTopics(14));
    EXPECT_EQ(list->footer->state(), TugloadFooter::NoMoreData);
    list->refreshHeader->beginRefreshing();
    settle();
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1}));
    // A refresh replaces the handed topics with page 1: 15 rows remain, not 14 + 15 = 29, and the
    // full page opens the footer again.
    EXPECT_EQ(list->dataSource.size(), 15U);
    EXPECT_NE(list->footer->state(), TugloadFooter::NoMoreData);
}

TEST_F(TopicListTest, ARefusedLoadMoreIsAskedForAgain) {
    open(someTopics(15));
    backend().script(kTopicList, kit::Value{{"result", {{"status", -1}}}});
    loadMore();
    // The page number moves on only with a successful reply. Staying at 1 is what makes the retry
    // ask for page 2 instead of skipping to 3.
    EXPECT_EQ(list->page, 1);
    EXPECT_EQ(list->dataSource.size(), 15U);
    loadMore();
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{2, 2}));
    EXPECT_EQ(list->dataSource.size(), 20U);
}

TEST_F(TopicListTest, RowsShowTheCountAndOnlyTheirOwnTags) {
    open(kit::Value::array());
    auto cell = std::make_shared<CommunityTopicCell>(CommunityTopicCell::kReuseId);
    // Collects the title and left edge of each button in subview order. The same cell takes three
    // models in turn, so a tag left over from an earlier one would show up here.
    auto tags = [&] {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& v : cell->contentView()->subviews()) {
            if (auto b = std::dynamic_pointer_cast<kit::Button>(v)) out.emplace_back(b->currentTitle(), b->frame().x);
        }
        return out;
    };
    cell->setModel(TopicModel::initWithData(kit::Value{{"postcount", 1234}, {"prizecount", 3}, {"anonymous", 1}}));
    EXPECT_EQ(cell->discussNumberLabel->text(), "1234 讨论");
    const auto& runs = cell->discussNumberLabel->attributedText().runs();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().text, "1234 ");
    EXPECT_EQ(runs.front().attributes.color, kit::Color::rgb(255, 130, 0));
    const double right = cell->discussNumberLabel->frame().x + cell->discussNumberLabel->frame().width;
    // Tags start 6 points after the count label, and the second stands 50 further on. Without a
    // prize the anonymous tag moves up from right + 56 to right + 6.
    EXPECT_EQ(tags(), (std::vector<std::pair<std::string, double>>{{"有奖品", right + 6}, {"匿名", right + 56}}));

    cell->setModel(TopicModel::initWithData(kit::Value{{"postcount", 1234}, {"anonymous", 1}}));
    EXPECT_EQ(tags(), (std::vector<std::pair<std::string, double>>{{"匿名", right + 6}}));
    // The count comes as text and is too large for 32 bits, yet it must be shown in full.
    cell->setModel(TopicModel::initWithData(kit::Value{{"postcount", "5000000000"}}));
    EXPECT_TRUE(tags().empty());
    EXPECT_EQ(cell->discussNumberLabel->text(), "5000000000 讨论");
}

TEST_F(TopicListTest, ARowOpensItsTopic) {
    open(kit::Value::array());
    // Nothing was handed over, so the row tapped below comes from the page this refresh fetches.
    list->refreshHeader->beginRefreshing();
    settle();
    ASSERT_TRUE(driver->tap("晒晒你的爱车"));
    settle();
    auto page = std::dynamic_pointer_cast<TopicHomeController>(list->navigationController()->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->model);
    EXPECT_EQ(page->topicID, 302);
}

}  // namespace topic_list_test
}  // namespace client
