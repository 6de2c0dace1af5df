// The replay's comment sheet: the viewer's first page shared, later pages,
// the empty state with its own header, replies with their index, refused
// comments kept, and the sheet's closing.

#include <gtest/gtest.h>

#include <optional>

#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "src/live/LiveCommentView.h"
#include "src/posts/DiscussCommentPost.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/ui/NoDataView.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "tests/src/live/LiveViewerTest.h"
#include "tests/src/posts/CommentBarKeys.h"

namespace client::live_test {
namespace {

class LiveCommentSheetTest : public LiveViewerTest {
protected:
    std::shared_ptr<LiveCommentView> openSheet(const std::string& room) {
        open(room, 1);
        EXPECT_TRUE(waitFor([&] { return viewer->commentDataSource != nullptr; }));
        EXPECT_TRUE(driver->tap(kit::testing::Query::identifier("vodComment")));
        driver->advance(0.5);
        return viewer->commentSheet();
    }
    std::size_t rows(const LiveCommentView& sheet) const {
        return sheet.dataSource() ? sheet.dataSource()->arr().size() : 0;
    }
    // The row of the floor with that index, scrolled into sight; null when
    // the sheet has none.
    std::shared_ptr<DiscussDetailCell> floorCell(LiveCommentView& sheet, int index) {
        std::size_t row = 0;
        while (row < rows(sheet) && sheet.dataSource()->at(row)["index"].intValue() != index) ++row;
        if (row == rows(sheet)) return nullptr;
        const kit::IndexPath ip{0, int(row)};
        sheet.table->scrollToRow(ip, kit::TableView::ScrollPosition::Middle, false);
        driver->settle();
        return std::dynamic_pointer_cast<DiscussDetailCell>(sheet.table->cellForRow(ip));
    }
};

TEST_F(LiveCommentSheetTest, TheSheetSharesTheFirstPageAndLoadsTheRest) {
    auto sheet = openSheet("31");
    EXPECT_EQ(sheet->dataSource(), viewer->commentDataSource);
    EXPECT_EQ(rows(*sheet), 15u);
    EXPECT_EQ(sheet->backView->frame().y, LiveCommentView::kSheetTop);
    EXPECT_NE(sheet->refreshFooter()->state(), TugloadComponent::NoMoreData);

    // A failed page is asked for again, not skipped.
    backend().injectFault({"QA_platform", 27, 7}, backend::Fault::http500(), backend::Times::Once);
    sheet->loadMore();
    ASSERT_TRUE(waitFor([&] { return sheet->page == 1; }));
    sheet->loadMore();
    ASSERT_TRUE(waitFor([&] { return rows(*sheet) == 30; }));
    EXPECT_EQ(backend().requests().back().data["pageid"].intValue(), 2);
    sheet->loadMore();
    ASSERT_TRUE(waitFor([&] { return rows(*sheet) == 37; }));
    EXPECT_EQ(sheet->refreshFooter()->state(), TugloadComponent::NoMoreData);

    // A tap on the dimmed area above the sheet closes it; one inside does not.
    ASSERT_TRUE(driver->tapAt({187, 200}));
    driver->advance(0.5);
    EXPECT_FALSE(sheet->hidden);
    ASSERT_TRUE(driver->tapAt({187, 60}));
    driver->advance(0.5);
    EXPECT_TRUE(sheet->hidden);
}

TEST_F(LiveCommentSheetTest, AReplyCarriesTheIndexAndReloadsTheFirstPage) {
    editRoom(33, [](kit::Value& room) { room["status"] = 5; });
    auto sheet = openSheet("33");
    auto cell = floorCell(*sheet, 12);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->zanBtn->hidden);
    ASSERT_TRUE(driver->tap(cell->commentBtn));
    // The composer rises with the keys before its send button takes a tap.
    driver->advance(0.5);
    EXPECT_EQ(sheet->commentView->textView->placeholder->text(), "回复 " + cell->post()->nickname);
    EXPECT_EQ(sheet->commentIndex, 12);
    ASSERT_TRUE(driver->type(sheet->commentView->textView->textView, "聚会在哪里办的？"));
    const int pages = received("QA_platform", 27, 7);
    ASSERT_TRUE(driver->tap(sheet->commentView->send));
    ASSERT_TRUE(waitFor([&] { return received("QA_platform", 27, 7) > pages && sheet->commentIndex == 0; }));
    const auto sent = [&] {
        for (const auto& r : backend().requests()) {
            if (r.funid == 27 && r.data["op_type"].intValue() == 8) return r.data;
        }
        return kit::Value();
    }();
    EXPECT_EQ(sent["index"].intValue(), 12);
    EXPECT_EQ(sent["id"], kit::Value("33"));
    ASSERT_TRUE(waitFor([&] { return sheet->dataSource()->at(0)["content"] == kit::Value("聚会在哪里办的？"); }));
    EXPECT_EQ(sheet->dataSource()->at(0)["qindex"].intValue(), 12);
    EXPECT_EQ(sheet->page, 1);
    driver->advance(0.5);

    // The bottom button writes on the room: index 0, no hint.
    ASSERT_TRUE(driver->tap(sheet->commentButton));
    driver->advance(0.5);
    EXPECT_EQ(sheet->commentIndex, 0);
    EXPECT_EQ(sheet->commentView->textView->placeholder->text(), "");

    // A refused comment says why and stays for another try.
    backend().script({"QA_platform", 27, 8}, kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}},
                                                        {"status", 0},
                                                        {"message", "评论太频繁，请稍后再试"}});
    ASSERT_TRUE(driver->type(sheet->commentView->textView->textView, "再来一条"));
    ASSERT_TRUE(driver->tap(sheet->commentView->send));
    ASSERT_TRUE(waitFor([&] { return kit::ProgressHUD::status() == "评论太频繁，请稍后再试"; }));
    EXPECT_EQ(sheet->commentView->textView->textView->text(), "再来一条");
    EXPECT_TRUE(sheet->commentView->send->userInteractionEnabled);
    EXPECT_FALSE(sheet->commentView->hidden);
}

// A reply begun and given up: 发表评论 then writes on the room, not on
// the floor the abandoned reply named.
TEST_F(LiveCommentSheetTest, ACommentAfterAnAbandonedReplyGoesToTheRoom) {
    editRoom(33, [](kit::Value& room) { room["status"] = 5; });
    auto sheet = openSheet("33");
    auto cell = floorCell(*sheet, 12);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->tap(cell->commentBtn));
    driver->advance(0.5);
    ASSERT_EQ(sheet->commentView->textView->placeholder->text(), "回复 " + cell->post()->nickname);
    ASSERT_TRUE(driver->back()) << driver->lastError();
    driver->advance(0.5);
    ASSERT_TRUE(sheet->commentView->hidden);

    ASSERT_TRUE(driver->tap(sheet->commentButton));
    driver->advance(0.5);
    EXPECT_EQ(sheet->commentView->textView->placeholder->text(), "");
    ASSERT_TRUE(driver->type(sheet->commentView->textView->textView, "直播什么时候再开？"));
    ASSERT_TRUE(driver->tap(sheet->commentView->send));
    const auto sent = [&]() -> std::optional<kit::Value> {
        for (const auto& r : backend().requests()) {
            if (r.funid == 27 && r.data["op_type"].intValue() == 8) return r.data;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return sent().has_value(); }));
    EXPECT_EQ(sent()->get("index").intValue(), 0);
}

// A second tap 0.1 s after the replay's comment button lands where the
// sheet's 发表评论 comes to rest: the panel still slides in and takes no
// touch, so the finger meets the dimmed room around it, which closes the
// sheet as any tap there does; no composer opens.  Opened again, once the
// panel rests, 发表评论 under the same finger takes the tap.
TEST_F(LiveCommentSheetTest, ATapOnTheSheetWhileItSlidesInOpensNoComposer) {
    editRoom(33, [](kit::Value& room) { room["status"] = 5; });
    open("33", 1);
    ASSERT_TRUE(waitFor([&] { return viewer->commentDataSource != nullptr; }));
    auto button = driver->find(kit::testing::Query::identifier("vodComment"));
    ASSERT_TRUE(button) << driver->tree();
    const kit::Point at = button->frameInWindow().center();

    // Looking for the sheet before it is shown leaves the screen as it is:
    // the first tap reaches the button and slides the sheet up.
    EXPECT_EQ(viewer->commentSheet(), nullptr);
    ASSERT_TRUE(driver->tapAt(at)) << driver->lastError();
    auto sheet = viewer->commentSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->hidden);
    driver->advance(0.1);
    ASSERT_TRUE(driver->tapAt(at)) << driver->lastError();
    driver->advance(0.5);
    EXPECT_TRUE(sheet->commentView->hidden);
    EXPECT_FALSE(kit::Keyboard::isVisible());
    EXPECT_TRUE(sheet->hidden);

    ASSERT_TRUE(driver->tapAt(at)) << driver->lastError();
    driver->advance(0.5);
    ASSERT_FALSE(sheet->hidden);
    ASSERT_TRUE(sheet->commentButton->frameInWindow().contains(at)) << "发表评论 rests under the finger";
    ASSERT_TRUE(driver->tapAt(at)) << driver->lastError();
    driver->advance(0.5);
    EXPECT_FALSE(sheet->commentView->hidden);
    EXPECT_TRUE(kit::Keyboard::isVisible());
}

// The room's tap does not end editing: the emoji key of the sheet's bar
// tapped while writing changes the keys without putting them away.
TEST_F(LiveCommentSheetTest, AKeyOfTheBarTappedWhileWritingKeepsTheKeysUp) {
    editRoom(33, [](kit::Value& room) { room["status"] = 5; });
    auto sheet = openSheet("33");
    ASSERT_TRUE(driver->tap(sheet->commentButton));
    driver->advance(0.5);
    auto bar = sheet->commentView;
    ASSERT_TRUE(driver->type(bar->textView->textView, "好看"));
    testsupport::expectEmojiKeyKeepsTheKeysUp(*driver, *bar);
}

TEST_F(LiveCommentSheetTest, ARoomWithoutCommentsShowsItsOwnEmptyState) {
    auto sheet = openSheet("36");
    EXPECT_EQ(rows(*sheet), 0u);
    ASSERT_TRUE(sheet->noDataView);
    EXPECT_FALSE(sheet->noDataView->hidden);
    EXPECT_TRUE(driver->sees("暂时还没有评论噢～"));
    auto backs = driver->findAll(kit::testing::Query::identifier("liveCommentBack"));
    ASSERT_EQ(backs.size(), 2u);
    ASSERT_TRUE(driver->tap(backs.back()));
    driver->advance(0.5);
    EXPECT_TRUE(sheet->hidden);
}

TEST_F(LiveCommentSheetTest, OpenedBeforeTheFirstPageTheSheetAsksForItself) {
    backend().injectFault({"QA_platform", 27, 7}, backend::Fault::hold(), backend::Times::Always);
    open("33", 1);
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("vodComment")));
    driver->advance(0.5);
    auto sheet = viewer->commentSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->noDataView->hidden);
    EXPECT_TRUE(waitFor([&] { return backend().heldCount() == 2; }));
    backend().clearScripts();
    backend().releaseHeld();
    ASSERT_TRUE(waitFor([&] { return rows(*sheet) == 15; }));
    EXPECT_EQ(received("QA_platform", 27, 7), 2);
    EXPECT_TRUE(sheet->noDataView->hidden);
}

TEST(LiveCommentRows, HeightFollowsTextQuoteAndCar) {
    const double w = 375;
    EXPECT_EQ(LiveCommentView::rowHeight(kit::Value::dict(), w), 90);
    EXPECT_EQ(LiveCommentView::rowHeight(kit::Value{{"carType", "澜岳S5"}}, w), 105);
    EXPECT_EQ(LiveCommentView::rowHeight(kit::Value{{"carType", ""}, {"qindex", 0}}, w), 90);
    const double oneLine = LiveCommentView::rowHeight(kit::Value{{"content", "好"}}, w);
    EXPECT_GT(oneLine, 95);
    const double quoted =
        LiveCommentView::rowHeight(kit::Value{{"content", "好"}, {"qindex", 3}, {"qnickname", "阿远"}, {"qcontent", "油耗多少"}}, w);
    EXPECT_GT(quoted, oneLine + 34);
    // Wrong types read as nothing rather than failing.
    EXPECT_EQ(LiveCommentView::rowHeight(kit::Value{{"content", kit::Value::array()}, {"qindex", "x"}}, w), 90);
}

// back closes the composer over the sheet; a second back while the composer
// still goes closes the sheet under it, as it goes on past any cover that goes.
TEST_F(LiveCommentSheetTest, ASecondBackWhileTheComposerGoesClosesTheSheet) {
    editRoom(33, [](kit::Value& room) { room["status"] = 5; });
    auto sheet = openSheet("33");
    ASSERT_TRUE(driver->tap(sheet->commentButton));
    driver->advance(0.5);
    ASSERT_FALSE(sheet->commentView->hidden);
    ASSERT_TRUE(driver->back()) << driver->lastError();
    driver->advance(0.04);
    ASSERT_TRUE(driver->back()) << driver->lastError();
    driver->advance(1);
    EXPECT_TRUE(sheet->commentView->hidden);
    EXPECT_TRUE(sheet->hidden);
    EXPECT_EQ(driver->visibleController(), viewer);
}

}  // namespace
}  // namespace client::live_test
