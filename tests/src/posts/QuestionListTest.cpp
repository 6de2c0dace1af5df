// The featured-question list hosted by its page: rows, counts and hearts,
// the visit's local likes and comments, paging, the fly-in and the empty
// and failed states; a row opens its question.

#include <gtest/gtest.h>

#include "kit/foundation/Screen.h"
#include "src/posts/HotCell.h"
#include "src/posts/QuestionListController.h"
#include "tests/src/posts/QuestionTest.h"

namespace client::question_test {
namespace {

using kit::Value;

// Drives the featured-question list through its hosting page, from the first load to opening a
// question. Each question is a section with a single row, so a section index stands for a
// question, and openList() and cell() hide the waiting and scrolling this takes. What a card shows
// combines three sources: the server's row, the likes kept in RankingFile, and the local likes and
// comments held by the list.
class QuestionListTest : public QuestionTest {
protected:
    // A failed push gives null: the wait then fails without touching the page, and the caller's
    // ASSERT ends the test.
    std::shared_ptr<QuestionListController> openList() {
        auto page = std::dynamic_pointer_cast<QuestionListController>(ScreenRouter::push(*nav, "questions", "", {}));
        driver->settle();
        EXPECT_TRUE(driver->waitUntil([&] { return page && !page->list->dataArray.empty(); }));
        driver->settle();
        return page;
    }
    std::shared_ptr<HotCell> cell(QuestionListController& page, int section) {
        auto& table = *page.list->questionTable;
        // Scrolls without animation and lays out first, so the lookup does not depend on where
        // earlier steps left the table.
        table.scrollToRow(kit::IndexPath::forRow(0, section), kit::TableView::ScrollPosition::Top, false);
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<HotCell>(table.cellForRow(kit::IndexPath::forRow(0, section)));
    }
};

TEST_F(QuestionListTest, RowsShowCappedCountsRaisedByTheVisit) {
    // Stored before the list opens, so the first card must pick up its filled heart from the file.
    RankingFile::zanQuestionRankingWithUID(Value("5001"));
    auto page = openList();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->list->dataArray.size(), 15u);
    EXPECT_TRUE(driver->sees("问答精选"));
    auto first = cell(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->questionTag->text(), "小鹿驾到");
    EXPECT_TRUE(first->isZan);
    EXPECT_EQ(first->zanBtn->zanImage->image->name(), "di_favourite_select");
    auto second = cell(*page, 1);
    EXPECT_EQ(second->zanBtn->number->text(), "999");
    EXPECT_EQ(second->commentBtn->number->text(), "99");
    EXPECT_FALSE(second->isZan);
    EXPECT_EQ(cell(*page, 2)->carType->text(), "未公开");

    page->list->localZanIDs.push(Value(5002));
    // Local additions go on top of the capped counts: 999 + 1 like gives 1000, and 99 + 2 comments
    // gives 101.
    page->list->localCommentIDs["5002"] = 2;
    page->list->showQuestionViewWithAnimate(false);
    // The card is fetched again, since the list was redrawn after the local counts changed.
    second = cell(*page, 1);
    EXPECT_EQ(second->zanBtn->number->text(), "1000");
    EXPECT_EQ(second->commentBtn->number->text(), "101");
    EXPECT_EQ(page->list->heightForHeader(*page->list->questionTable, 0), 9);
    // The first section has the taller gap, 9 against 5.
    EXPECT_EQ(page->list->heightForHeader(*page->list->questionTable, 1), 5);
    EXPECT_DOUBLE_EQ(page->list->rowHeight(std::string(500, 'x')), 173);

    ASSERT_TRUE(driver->scrollToBottom(page->list->questionTable, 80));
    driver->advance(1);
    ASSERT_TRUE(driver->waitUntil([&] { return page->list->dataArray.size() == 30u; }));
    EXPECT_EQ(page->list->page, 2);
}

TEST_F(QuestionListTest, CardsFlyInAndSettleInPlace) {
    auto page = openList();
    ASSERT_TRUE(page);
    page->list->showQuestionViewWithAnimate(true);
    // Taken before the clock moves, so these are the cards in flight, and the same ones are
    // checked after landing.
    auto cells = page->list->questionTable->visibleCells();
    ASSERT_GE(cells.size(), 3u);
    driver->advance(0.6);
    for (const auto& c : cells) {
        EXPECT_EQ(c->alpha, 1);
        EXPECT_EQ(c->transform().ty, 0);
    }
}

TEST_F(QuestionListTest, ARowOpensItsQuestionWithItsCounts) {
    auto page = openList();
    ASSERT_TRUE(page);
    // Section 3 is the fourth question, hence ID 5004 below.
    ASSERT_TRUE(driver->selectRow(page->list->questionTable, kit::IndexPath::forRow(0, 3)));
    driver->settle();
    auto detail = std::dynamic_pointer_cast<QuestionDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->questionID, "5004");
    EXPECT_EQ(detail->comments, "0");
    EXPECT_FALSE(detail->isZan);
}

TEST_F(QuestionListTest, AFailedFirstPageShowsTheFailedStateAndATapReloads) {
    backend().injectFault({"QA_platform", 13, 1}, backend::Fault::http500(), backend::Times::Once);
    // Pushed directly because openList() expects rows, and this first page fails.
    auto page = std::dynamic_pointer_cast<QuestionListController>(ScreenRouter::push(*nav, "questions", "", {}));
    ASSERT_TRUE(driver->waitUntil([&] { return page->list->noNetoworkVew != nullptr; }));
    driver->settle();
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    ASSERT_TRUE(driver->tap(page->list->noNetoworkVew));
    // The fault covered one request only, so the reload brings the full page of 15.
    ASSERT_TRUE(driver->waitUntil([&] { return page->list->dataArray.size() == 15u; }));
}

}  // namespace
}  // namespace client::question_test
