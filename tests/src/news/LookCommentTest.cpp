// The comment list of an article driven as a person would: its two
// sections, paging to an empty page, failures, floor likes and replies.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/RequestParams.h"
#include "src/news/CommentFavorites.h"
#include "src/news/LookCommentController.h"
#include "src/ui/AwardHook.h"
#include "tests/src/news/NewsTabTest.h"

namespace client::news_test {
namespace {

using kit::Value;
using backend::Fault;
using backend::Operation;

// Used as a number for the built floors and the opened controller. The like store takes the same
// id as the string "8000", so the two must change together.
constexpr int kAid = 8000;

// Most fields derive from n, and the tests count on it: floor 5 is written by uid "10205" and
// starts with 5 likes. Odd floors name a car and even ones leave it empty, which decides the row
// height.
Value floorOf(int n) {
    return Value{{"icon", "http://img.vantrel.test/avatar/" + std::to_string(200 + n) + ".jpg"},
                 {"nickname", "车友" + std::to_string(n)},
                 {"carType", n % 2 ? "澜岳 S5" : ""},
                 {"timeGap", 600000},
                 {"uid", std::to_string(10200 + n)},
                 {"aid", kAid},
                 {"content", "第" + std::to_string(n) + "楼的话"},
                 {"favorites", n},
                 {"floorNum", n},
                 {"refFloorNum", 0},
                 {"refNickname", ""},
                 {"refContent", ""}};
}
// Takes the mark as a Value because the tests send it both as the number -1 and as the string
// "-1"; either form has to drop the floor.
Value deleted(int n, Value statas) {
    Value f = floorOf(n);
    f["statas"] = std::move(statas);
    return f;
}
Value listOf(std::initializer_list<Value> items) { return Value::array(items); }

// Fixture for one article's comment list. Operation (2, 1) answers the hot floors and (2, 2) the
// latest ones, and a test scripts both before open(), because opening the list already asks for
// them. Section 0 shows the hot floors and section 1 the latest.
class LookCommentTest : public NewsTabTest {
protected:
    void SetUp() override {
        NewsTabTest::SetUp();
        launch();
        // Forgets what the launch sent, so that sent() and pagesAsked() start with the test's own
        // requests.
        backend().clearRequests();
    }
    // Stays in force for repeated requests, so a test that opens the list twice scripts the hot
    // floors once.
    void hot(Value comments) {
        backend().script(Operation(kNews, 2, 1), Value{{"result", Value{{"status", 1}}}, {"hotComments", comments}},
                         backend::Times::Always);
    }
    // Calls queue up: the first scripted page answers the first request, the next one the request
    // after it.
    void latestPage(Value comments) {
        backend().script(Operation(kNews, 2, 2), Value{{"result", Value{{"status", 1}}}, {"comments", comments}});
    }
    // Sets the article id before the push, so the list knows its article when it loads. On return
    // the first replies have been handled and the arrays can be read.
    std::shared_ptr<LookCommentController> open() {
        auto list = std::make_shared<LookCommentController>();
        list->articleID = kAid;
        nav->pushViewController(list, false);
        settleReplies();
        return list;
    }
    std::vector<int> floors(const Value& list) const {
        std::vector<int> out;
        for (const Value& c : list.arr()) out.push_back(c.get("floorNum").intValue());
        return out;
    }
    std::vector<int> pagesAsked() {
        std::vector<int> out;
        for (const Value& r : sent(2, 2)) out.push_back(r["page_id"].intValue());
        return out;
    }
    // Drags 80 past the bottom, which asks for the next page, and waits for its reply. It returns
    // void because the fatal ASSERT macros need that; a failure leaves this helper but not the
    // calling test.
    void pullUp(LookCommentController& list) {
        ASSERT_TRUE(driver->scrollToBottom(list.tableView, 80));
        driver->advance(1);
        settleReplies();
    }
    // Arguments are row then section, while the index path is built section first: cell(list, 0,
    // 1) is the first of the latest floors. The result is null when there is no such cell or it
    // has another type, so callers assert it before use.
    std::shared_ptr<DiscussDetailCell> cell(LookCommentController& list, int row, int section) {
        return std::dynamic_pointer_cast<DiscussDetailCell>(list.tableView->cellForRow({section, row}));
    }
};

TEST_F(LookCommentTest, TwoSectionsWithoutDeletedFloorsPageUntilAnEmptyPage) {
    hot(listOf({floorOf(1), deleted(2, -1), floorOf(3)}));
    // Ten floors of which one is deleted, so nine remain.
    latestPage(listOf({floorOf(1), floorOf(3), deleted(4, "-1"), floorOf(5), floorOf(6), floorOf(7), floorOf(8),
                       floorOf(9), floorOf(10), floorOf(11)}));
    // One floor is left of this page. A short page does not end the paging; the empty one after it
    // does.
    latestPage(listOf({floorOf(12), deleted(13, -1)}));
    latestPage(Value::array());
    auto list = open();
    EXPECT_EQ(floors(list->hotDataArray), (std::vector<int>{1, 3}));
    EXPECT_EQ(floors(list->dataArray), (std::vector<int>{1, 3, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(list->tableView->numberOfRows(0), 2);
    EXPECT_TRUE(driver->sees("热门评论"));
    EXPECT_TRUE(driver->sees("最新评论"));
    EXPECT_TRUE(driver->sees("第1楼的话"));

    pullUp(*list);
    EXPECT_EQ(floors(list->dataArray).back(), 12);
    pullUp(*list);
    // Opening asks for page 1 and the two pulls for pages 2 and 3.
    EXPECT_EQ(pagesAsked(), (std::vector<int>{1, 2, 3}));
    // Nine floors from page 1 and one from page 2; the empty page adds nothing and removes
    // nothing.
    EXPECT_EQ(floors(list->dataArray).size(), 10u);
    EXPECT_EQ(list->footer->state(), TugloadComponent::NoMoreData);
}

// Both sections are empty here, yet they differ: the hot header shrinks to 0.0001, while the
// latest one keeps its height of 30 and merely has no view.
TEST_F(LookCommentTest, WithoutHotFloorsItsHeaderCollapses) {
    hot(Value::array());
    latestPage(Value::array());
    auto list = open();
    EXPECT_EQ(list->heightForHeader(*list->tableView, 0), 0.0001);
    EXPECT_EQ(list->heightForHeader(*list->tableView, 1), 30);
    EXPECT_FALSE(list->viewForHeader(*list->tableView, 1));
    EXPECT_FALSE(driver->sees("热门评论"));
}

TEST_F(LookCommentTest, RowHeightsFollowTextQuoteAndCar) {
    Value plain = floorOf(2);
    plain["content"] = "";
    // The base height: no text, no quote, and no car because floor 2 is even.
    EXPECT_EQ(LookCommentController::heightForComment(plain), 88);
    Value quoting = floorOf(2);
    quoting["content"] = kit::Value();  // null reads as empty
    // A string here, where floorOf gives a number; a quote has to be recognised in this form too.
    quoting["refFloorNum"] = "3";
    quoting["refNickname"] = "车友3";
    quoting["refContent"] = "第3楼的话";
    EXPECT_GT(LookCommentController::heightForComment(quoting), 88 + 10);
    // Measuring also writes to the floor passed in: its null content is an empty string
    // afterwards.
    EXPECT_EQ(quoting["content"], Value(""));
    Value withCar = floorOf(1);
    Value noCar = floorOf(1);
    noCar["carType"] = "";
    // The two floors differ in the car alone, so text and base height cancel out and 15 is what
    // the car line adds.
    EXPECT_EQ(LookCommentController::heightForComment(withCar) - LookCommentController::heightForComment(noCar), 15);
}

TEST_F(LookCommentTest, AFailedPageIsAskedForAgainAndCoversOnlyAnEmptyList) {
    hot(listOf({floorOf(1)}));
    latestPage(listOf({floorOf(1), floorOf(3)}));
    auto list = open();
    ASSERT_EQ(floors(list->dataArray).size(), 2u);
    // Fails a single request, so the next attempt reaches the page scripted below.
    backend().injectFault(Operation(kNews, 2, 2), Fault::http500(), backend::Times::Once);
    list->loadMoreData();
    settleReplies();
    // The page number moves on with a successful reply, not with the request. After the failure it
    // is still 1, so the next load asks for page 2 again and no floors are skipped.
    EXPECT_EQ(list->page(), 1);
    // The view may not exist yet or may exist hidden; both mean that the two loaded floors stay
    // visible.
    EXPECT_TRUE(!list->noDataView || list->noDataView->hidden);
    EXPECT_EQ(floors(list->dataArray).size(), 2u);
    latestPage(listOf({floorOf(4)}));
    list->loadMoreData();
    settleReplies();
    EXPECT_EQ(pagesAsked().back(), 2);
    EXPECT_EQ(floors(list->dataArray).back(), 4);
    driver->back();
    driver->settle();

    // Nothing shown yet: the failed state covers the list, and a tap asks again.
    backend().clearScripts();
    // Clearing the scripts also dropped the standing hot answer, so it is set again.
    hot(Value::array());
    backend().injectFault(Operation(kNews, 2, 2), Fault::http500(), backend::Times::Once);
    auto empty = open();
    ASSERT_TRUE(empty->noDataView);
    EXPECT_FALSE(empty->noDataView->hidden);
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    latestPage(listOf({floorOf(1)}));
    ASSERT_TRUE(driver->tap(empty->noDataView));
    settleReplies();
    EXPECT_TRUE(empty->noDataView->hidden);
    EXPECT_EQ(floors(empty->dataArray), (std::vector<int>{1}));
}

TEST_F(LookCommentTest, ALikeRaisesTheFloorInBothSectionsAndAddsToTheStoredFloors) {
    CommentFavorites::getCommentFavoritesPlistExist();
    // Floor 7 counts as liked before the list opens, which is why its button is already disabled
    // when first shown.
    CommentFavorites::insertCommentFavoritesWithArticleID("8000", Value::array({7}));
    hot(listOf({floorOf(1)}));
    latestPage(listOf({floorOf(7), floorOf(1), floorOf(3)}));
    auto list = open();
    auto floor7 = cell(*list, 0, 1);
    ASSERT_TRUE(floor7);
    EXPECT_FALSE(floor7->zanBtn->userInteractionEnabled);

    auto floor1 = cell(*list, 0, 0);
    ASSERT_TRUE(floor1);
    ASSERT_TRUE(driver->tap(floor1->zanBtn));
    settleReplies();
    // Floor 1 is in both arrays, and one tap takes both copies from 1 to 2. Floor 3 keeps its 3.
    EXPECT_EQ(list->hotDataArray.at(0)["favorites"].intValue(), 2);
    EXPECT_EQ(list->dataArray.at(1)["favorites"].intValue(), 2);
    EXPECT_EQ(list->dataArray.at(2)["favorites"].intValue(), 3);
    // The request carries the newly liked floor alone; floor 7 from the store is not sent again.
    EXPECT_EQ(sent(5, 2).back()["favor_ids"], Value::array({1}));
    const Value stored = CommentFavorites::getCommentFavoritesWithAid("8000");
    // The new like is appended behind the stored one, so earlier likes survive.
    EXPECT_EQ(stored, Value::array({7, 1}));
    driver->back();
    driver->settle();

    // Opened again: both floors show as liked.
    latestPage(listOf({floorOf(7), floorOf(1), floorOf(3)}));
    auto again = open();
    auto liked = cell(*again, 0, 0);
    ASSERT_TRUE(liked);
    EXPECT_FALSE(liked->zanBtn->userInteractionEnabled);
    EXPECT_EQ(liked->zanBtn->number->textColor, kit::Color::rgb(255, 55, 55));
    EXPECT_FALSE(cell(*again, 0, 1)->zanBtn->userInteractionEnabled);
    // Floor 3 was never liked and stays tappable, which shows that the store is matched floor by
    // floor.
    ASSERT_TRUE(cell(*again, 2, 1));
    EXPECT_TRUE(cell(*again, 2, 1)->zanBtn->userInteractionEnabled);
}

TEST_F(LookCommentTest, AReplySendsTheFloorAndAnArticleCommentItsReward) {
    signIn();
    // Shared with the hook by value, so the counter stays alive for as long as the hook holds it,
    // even past the end of the test.
    auto popups = std::make_shared<int>(0);
    AwardHook::install([popups](const std::shared_ptr<kit::View>&, const kit::Value&,
                                std::weak_ptr<GetAchivementViewDelegate>) { ++*popups; },
                       nullptr);
    // These floors are made up here, so the stand-in is told to take the
    // reply; both answers carry coins, experience and an achievement.
    backend().script(Operation(kNews, 4),
                     Value{{"result", Value{{"status", 1}}},
                           {"status", 1},
                           {"awards", Value{{"assets", 5}, {"experiences", 10}, {"achievementTitle", "评论新星"}}}},
                     backend::Times::Always);
    hot(Value::array());
    latestPage(listOf({floorOf(1), floorOf(5)}));
    auto list = open();
    auto floor5 = cell(*list, 1, 1);
    ASSERT_TRUE(floor5);
    ASSERT_TRUE(driver->tap(floor5->commentBtn));
    driver->advance(0.5);
    // Type 2 is a reply to a floor, type 1 a comment on the article. The same number goes out as
    // ctype.
    EXPECT_EQ(list->commentType(), 2);
    ASSERT_TRUE(driver->type(list->commentView->textView->textView, "同意"));
    // Scripted before the tap on send, because a reply that succeeds reloads the latest floors at
    // once.
    latestPage(listOf({floorOf(1), floorOf(5), floorOf(6)}));
    ASSERT_TRUE(driver->tap(list->commentView->send));
    settleReplies();
    ASSERT_EQ(sent(4).size(), 1u);
    const Value reply = sent(4)[0];
    EXPECT_EQ(reply["ctype"].intValue(), 2);
    EXPECT_EQ(reply["comments"]["aid"].intValue(), kAid);
    EXPECT_EQ(reply["comments"]["refFloorNum"].intValue(), 5);
    // The quoted and the typed text travel percent-escaped, while uid and floor number go as they
    // are.
    EXPECT_EQ(reply["comments"]["refComment"].stringValue(), RequestParams::percentEscaped("第5楼的话"));
    EXPECT_EQ(reply["comments"]["refUid"].stringValue(), "10205");
    EXPECT_EQ(reply["comments"]["comment"].stringValue(), RequestParams::percentEscaped("同意"));
    // The latest floors come again from page 1.
    EXPECT_EQ(pagesAsked().back(), 1);
    EXPECT_EQ(floors(list->dataArray).back(), 6);
    // A reply earns no toast and no pop-up, whatever its answer carries.
    driver->advance(1);
    EXPECT_FALSE(driver->seesContaining("评论成功,托凡币+"));
    EXPECT_EQ(*popups, 0);
    driver->advance(3);

    // The list's own button, not a floor's, so the input switches from replying to commenting on
    // the article.
    ASSERT_TRUE(driver->tap(list->commentBtn));
    driver->advance(0.5);
    EXPECT_EQ(list->commentType(), 1);
    ASSERT_TRUE(driver->type(list->commentView->textView->textView, "好文"));
    ASSERT_TRUE(driver->tap(list->commentView->send));
    settleReplies();
    EXPECT_EQ(sent(4).back()["ctype"].intValue(), 1);
    EXPECT_EQ(sent(4).back()["comments"]["aid"].intValue(), kAid);
    driver->advance(1);
    // The same scripted answer as for the reply: assets 5 and experiences 10 become the +5 and +10
    // of the toast.
    EXPECT_TRUE(driver->seesContaining("评论成功,托凡币+5,经验值+10"));
    // Counted over the whole test, so the single pop-up belongs to the article comment.
    EXPECT_EQ(*popups, 1);
}

TEST_F(LookCommentTest, TheAvatarOpensItsWritersPage) {
    hot(listOf({floorOf(3)}));
    latestPage(Value::array());
    auto list = open();
    auto floor3 = cell(*list, 0, 0);
    ASSERT_TRUE(floor3);
    ASSERT_TRUE(driver->tap(floor3->photoImage));
    // Compares controllers by identity: the list must no longer be the one on top.
    EXPECT_NE(driver->visibleController(), list);
}

}  // namespace
}  // namespace client::news_test
