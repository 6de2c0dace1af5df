// A topic's page against the stand-in: its header, prize row, sorts,
// collapsing header and writing a post into it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "src/forum/ForumScreens.h"
#include "src/forum/TopicHomeController.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/session/LoginViewController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/forum/TopicPageFixture.h"

namespace client {
namespace topic_home_test {

const backend::Operation kTopicDetail{"QA_platform", 24, 18};

using TopicHomeTest = testsupport::TopicPageTest;

TEST_F(TopicHomeTest, OpenedByIdTheHeaderWaitsForTheDetail) {
    backend().script(kTopicDetail, kit::Value{{"result", {{"status", -1}}}});
    open(kit::Value{{"id", 301}, {"title", ""}});
    EXPECT_EQ(page->topicID, 301);
    EXPECT_EQ(page->topicTitleLabel->text(), "");
    EXPECT_EQ(page->hotLabel->text(), "0讨论");
    EXPECT_EQ(page->discribeLabel->text(), "简介：");
    // A server error is no topic: still nothing to post into.
    EXPECT_TRUE(page->distributeBtn->hidden);
    EXPECT_FALSE(page->model);

    refresh();
    ASSERT_TRUE(page->model);
    EXPECT_EQ(page->topicTitleLabel->text(), "我的第一次自驾游");
    EXPECT_FALSE(page->distributeBtn->hidden);
    EXPECT_EQ(page->hotLabel->frame().center().x, 375.0 / 2);
    EXPECT_EQ(requestsOf(18).size(), 2U);
    // The list is asked for with the id the page was opened with, so it is right even while the
    // detail has failed and there is no model.
    for (const auto& r : requestsOf(1)) EXPECT_EQ(r.data["theme_id"].integerValue(), 301);
}

TEST_F(TopicHomeTest, ThePrizeRowFollowsTheTopicShown) {
    open(kit::Value{{"id", 301}});
    EXPECT_EQ(page->headerView->frame().height, 297);
    EXPECT_FALSE(page->noticeView()->hidden);
    EXPECT_EQ(page->noticeView()->topTitleLabel->text(), "行车记录仪");
    EXPECT_EQ(page->noticeView()->topTagLabel->text(), "活动奖品");

    // The prizes are a word where a list belongs, which has to count as no prizes. The header then
    // loses the row's 46 points, from 297 to 251.
    kit::Value bare{{"id", 301}, {"theme", "我的第一次自驾游"}, {"postcount", 12}, {"postThemePrizes", "none"}};
    backend().script(kTopicDetail, kit::Value{{"result", {{"status", 1}}}, {"postThemeDetail", bare}});
    refresh();
    EXPECT_TRUE(page->noticeView()->hidden);
    EXPECT_EQ(page->headerView->frame().height, 251);
    EXPECT_EQ(page->hotLabel->text(), "12讨论");
}

TEST_F(TopicHomeTest, AnOddTopicShowsWhole) {
    kit::Value prizes = kit::Value::array();
    prizes.push(kit::Value{{"prize", std::string(300, 'W')}, {"gid", "9"}});
    // Numbers arrive as text here, and the count is past what 32 bits hold, so it has to be read
    // as a 64-bit value to be shown whole.
    kit::Value odd{{"id", "301"},
                   {"theme", "🚗 自驾 🏔"},
                   {"postcount", "5000000000"},
                   {"prizecount", "1"},
                   {"postThemePrizes", prizes}};
    backend().script(kTopicDetail, kit::Value{{"result", {{"status", 1}}}, {"postThemeDetail", odd}});
    open(kit::Value{{"id", 301}});
    EXPECT_EQ(page->topicTitleLabel->text(), "🚗 自驾 🏔");
    EXPECT_EQ(page->hotLabel->text(), "5000000000讨论");
    // Measured with a width limit no text will reach, the label's natural size tells whether the
    // count was cut short.
    EXPECT_GE(page->hotLabel->frame().width, page->hotLabel->sizeThatFits({1e6, 20}).width) << "the whole count";
    EXPECT_EQ(page->headerView->frame().height, 297);
    // The long prize name ends inside the row, before its arrow.
    const kit::Rect name = page->noticeView()->topTitleLabel->frame();
    EXPECT_LE(name.maxX(), 375 - 20);
}

TEST_F(TopicHomeTest, SortsSendTheTopicsOrders) {
    open(kit::Value{{"id", 7}});
    ASSERT_TRUE(driver->sees("最热"));
    EXPECT_FALSE(driver->sees("精华"));
    // The order sent is the server's number for the sort, not the button's place in the row, hence
    // 0, 2, 1.
    for (const auto& [title, order] : std::vector<std::pair<std::string, std::int64_t>>{
             {"最新发帖", 0}, {"最热", 2}, {"最新回复", 1}}) {
        ASSERT_TRUE(driver->tap(title));
        ASSERT_TRUE(idle());
        EXPECT_EQ(requestsOf(1).back().data["order"].integerValue(), order) << title;
    }
}

TEST_F(TopicHomeTest, TheHeaderCollapsesIntoTheBar) {
    open(kit::Value{{"id", 301}});
    struct Case {
        double y;
        kit::Rect picture;
        double sortY, titleAlpha;
    };
    // Pulled down by 50, the picture grows by 50 both ways, 25 on either side, and its top moves
    // up to -50 so no gap opens above it. Scrolled up by 147, the sorts stand at 211 - 147 = 64,
    // right under the bar, and the bar's title is fully shown.
    for (const Case& c : std::vector<Case>{{0, {0, 0, 375, 211}, 211, 0},
                                           {-50, {-25, -50, 425, 261}, 261, 0},
                                           {147, {0, 0, 375, 211}, 64, 1}}) {
        page->scroll->setContentOffset({0, c.y});
        if (c.y <= 0) {
            EXPECT_EQ(page->topImageView->frame(), c.picture) << c.y;
        }
        EXPECT_EQ(page->sortView->frame().y, c.sortY) << c.y;
        EXPECT_DOUBLE_EQ(page->titleLabel->alpha, c.titleAlpha) << c.y;
    }
    // One point further the sorts would be at 63 if they still followed the scroll. They stay at
    // 64.
    page->scroll->setContentOffset({0, 148});
    EXPECT_EQ(page->sortView->frame().y, 64);
    EXPECT_DOUBLE_EQ(page->titleLabel->alpha, 1);
}

TEST_F(TopicHomeTest, AVisitorSignsInAndTheComposerIsKept) {
    open(kit::Value{{"id", 7}});
    ASSERT_TRUE(page->model);
    page->distribute();
    driver->settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(page->presentedViewController()));
    // No composer is made for a visitor, so nothing is held until someone has signed in.
    EXPECT_FALSE(page->distributeController);
}

TEST_F(TopicHomeTest, ComposingTwiceReusesTheTopicComposer) {
    signIn("10086");
    open(kit::Value{{"id", 7}});
    page->distribute();
    driver->settle();
    // Holding the first composer keeps it alive, so equal pointers at the end mean the same object
    // and not a new one at its old address.
    auto first = page->distributeController;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isTopicPost);
    ASSERT_TRUE(first->topicModel);
    EXPECT_EQ(first->topicModel->topicTitle, "#自驾318#");
    page->navigationController()->popViewController(false);
    driver->settle();
    page->distribute();
    driver->settle();
    EXPECT_EQ(page->distributeController, first);
}

TEST_F(TopicHomeTest, APostWrittenOnThePageJoinsTheTopic) {
    struct Case {
        std::int64_t topic;
        std::string name;
        std::size_t rowsBefore;
        bool reloads;  // only a list without posts is reloaded
    };
    signIn("10086");
    for (const Case& c : std::vector<Case>{{303, "#冬季用车小技巧#", 0, true}, {7, "#自驾318#", 6, false}}) {
        SCOPED_TRACE(c.topic);
        open(kit::Value{{"id", c.topic}});
        ASSERT_EQ(page->discussView->latestArray.size(), c.rowsBefore);
        // Counted before the composer opens, so that whatever the post sets off can be told from
        // the requests made on opening the page.
        const std::size_t lists = requestsOf(1).size();
        const std::size_t details = requestsOf(18).size();
        const std::string count = page->hotLabel->text();

        ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(page->distributeBtn)));
        auto composer = driver->visibleController<DiscussDistributeController>();
        ASSERT_TRUE(composer);
        EXPECT_TRUE(driver->sees(c.name));
        ASSERT_TRUE(driver->paste(composer->contentText, "第一次跑长途，服务区的充电桩比想象中多。"));
        ASSERT_TRUE(driver->tap("发表"));
        // The composer leaves by itself once the post is accepted. The wait for idle() then covers
        // a reload the page may start on its return.
        ASSERT_TRUE(driver->waitUntil([&] { return driver->visibleController() == page; }));
        ASSERT_TRUE(idle());

        const auto sent = requestsOf(3);
        ASSERT_FALSE(sent.empty());
        // The content travels URL-encoded. Finding the name at position 0 shows that the topic's
        // name goes before the typed text.
        EXPECT_EQ(kit::text::urlDecode(sent.back().data["content"].stringValue()).rfind(c.name, 0), 0U);
        // Both sides are booleans, so topic 7, with six posts, also proves that no new list or
        // detail was asked for.
        EXPECT_EQ(requestsOf(1).size() > lists, c.reloads);
        EXPECT_EQ(requestsOf(18).size() > details, c.reloads);
        if (c.reloads) {
            ASSERT_EQ(page->discussView->latestArray.size(), 1U);
            EXPECT_EQ(page->discussView->latestArray.get(0)["postThemeId"].integerValue(), c.topic);
            EXPECT_EQ(page->hotLabel->text(), "1讨论") << "the topic held no post before";
        } else {
            EXPECT_EQ(page->discussView->latestArray.size(), c.rowsBefore);
            EXPECT_EQ(page->hotLabel->text(), count);
        }
    }
}

TEST_F(TopicHomeTest, MyPostsSwitchTheListOnlyWhenTheKindChanges) {
    signIn("10086");
    open(kit::Value{{"id", 7}});
    const std::size_t before = requestsOf(6).size();
    page->postOfMine(true);
    ASSERT_TRUE(idle());
    ASSERT_EQ(requestsOf(6).size(), before + 1);
    EXPECT_EQ(requestsOf(6).back().data["theme_id"].integerValue(), 7);
    // The kind is the same as before, so no request may go out. Only the change back to false
    // below loads the topic's list again.
    page->postOfMine(true);
    ASSERT_TRUE(idle());
    EXPECT_EQ(requestsOf(6).size(), before + 1);
    page->postOfMine(false);
    ASSERT_TRUE(idle());
    EXPECT_EQ(requestsOf(1).back().data["theme_id"].integerValue(), 7);
}

}  // namespace topic_home_test
}  // namespace client
