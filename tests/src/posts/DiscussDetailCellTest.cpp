// The floor cell: the row height hosts compute is where the laid out cell
// puts its bar, for floors of every shape (text, car line, clip, pictures,
// quotes with and without pictures, a voice mark alone); and a floor like
// as a person gives it, accepted, refused and failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/posts/DiscussDetailCell.h"
#include "src/session/RankingFile.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"
#include "src/ui/DiscussImageView.h"

namespace client {
namespace discuss_detail_cell_test {

// Text that does not parse becomes a default value without a report, so a typing slip in a row
// shows up only in later checks.
kit::Value json(const std::string& text) { return kit::json::parse(text).value_or(kit::Value()); }

// Builds a JSON list of n pictures with numbered names: pictures(2) holds s0, m0, o0 and s1, m1,
// o1, and pictures(0) is "[]".
std::string pictures(int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
        out += std::string(i ? "," : "") + R"({"image":"s)" + std::to_string(i) + R"(","imageMid":"m)" +
               std::to_string(i) + R"(","imageOriginal":"o)" + std::to_string(i) + R"("})";
    }
    return out + "]";
}

class DiscussDetailCellTest : public testsupport::ClientTest {
protected:
    // The driver, and the screen it runs, go before the base class takes down what they were set
    // up on.
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    std::shared_ptr<DiscussDetailCell> show(const std::string& row) {
        auto root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
        auto cell = std::make_shared<DiscussDetailCell>();
        // The post has to be set before the frame, since the height on the next line is computed
        // from cell->post().
        cell->setPost(std::make_shared<DiscussCommentPost>(DiscussCommentPost::initWithData(json(row))));
        cell->setFrame({0, 64, 375, DiscussDetailCell::rowHeight(*cell->post())});
        root->view()->addSubview(cell);
        driver->settle();
        return cell;
    }
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(DiscussDetailCellTest, RowHeightIsWhereTheCellPutsItsBar) {
    const double W = kit::Screen::main().width;
    // The side of a picture when two stand next to each other; on a 375 wide screen it is (375 -
    // 86) / 2 = 144.5.
    const double s = (W - 86) / 2;
    const std::string longText(400, 'x');
    const struct {
        std::string row;
        // The text starts at 52, or at 67 when a car line above it takes 15 more.
        double textTop;
        // The negative values mark shapes, not heights. The box of a voice mark alone is looked at
        // after the loop.
        double quoteBox;  // 0: no box; -1: a box with quoted pictures; -2: a voice mark alone
    } cases[] = {
        {R"({"content":"好"})", 52, 0},
        {R"({"content":"好","car_type":"宝骏 510"})", 67, 0},
        {R"({"content":")" + longText + R"(","voice":"a.amr","vlength":10})", 52, 0},
        {R"({"content":"","voice":"","car_type":"x"})", 67, 0},
        {R"({"content":"五张","postFollowImages":)" + pictures(5) + "}", 52, 0},
        {R"({"content":"回","qIndex":2,"qNickname":"A","qContent":"ok","qDisplay":1})", 52, 40},
        {R"({"content":"回","qIndex":2,"qContent":"ok","qDisplay":1,"qPostFollowImages":)" + pictures(2) + "}",
         52, -1},
        {R"({"content":"回","qVoice":"v.amr","voice":"b.amr","vlength":3,"postFollowImages":)" + pictures(1) + "}",
         52, -2},
    };
    for (const auto& c : cases) {
        auto cell = show(c.row);
        const auto& p = *cell->post();
        const double bar = cell->bottomView->frame().y;
        // The height hosts reserve must agree with the layout the cell really makes: the bar's top
        // plus 30.
        EXPECT_DOUBLE_EQ(DiscussDetailCell::rowHeight(p), bar + 30) << c.row;
        EXPECT_DOUBLE_EQ(cell->contentLabel->frame().y, c.textTop) << c.row;
        // Gathers the lowest edge of text, clip, pictures and quote box, whichever the floor has,
        // to show that nothing runs into the bar.
        double bottom = cell->contentLabel->frame().maxY();
        // A clip view may exist without being on screen, so it counts only while it has a
        // superview.
        if (cell->playView && cell->playView->superview()) bottom = std::max(bottom, cell->playView->frame().maxY());
        int shown = 0;
        for (const auto& v : cell->contentView()->subviews()) {
            if (!std::dynamic_pointer_cast<DiscussImageView>(v)) continue;
            bottom = std::max(bottom, v->frame().maxY()), ++shown;
        }
        // Only the floor's own pictures lie directly in the content view. The row with two quoted
        // pictures must therefore count 0 here.
        EXPECT_EQ(shown, int(p.midImages.size())) << c.row;
        // A box without a quote line is left out, because the bar does not make room for a voice
        // mark alone.
        if (cell->lineView && !p.responseString.empty()) bottom = std::max(bottom, cell->lineView->frame().maxY());
        EXPECT_LE(bottom, bar) << c.row;
        if (c.quoteBox > 0) {
            EXPECT_DOUBLE_EQ(cell->lineView->frame().height, c.quoteBox) << c.row;
        }
        if (c.quoteBox == -1) {
            // Quoted pictures are half the size of the floor's own: at a width of 375 they add
            // 72.25, plus 25 of spacing, to the label's height.
            EXPECT_DOUBLE_EQ(cell->lineView->frame().height,
                             cell->responseLabel->frame().height + (W - 86) / 4 + 25);
        }
        if (c.quoteBox == 0) {
            // Without a quote the box is not merely hidden but never created.
            EXPECT_FALSE(cell->lineView) << c.row;
        }
    }

    // A clip under text: 80 wide, 14 below it; five pictures: three rows.
    auto voiced = show(R"({"content":"好","voice":"a.amr","vlength":10})");
    EXPECT_EQ(voiced->playView->frame(), kit::Rect(61, voiced->contentLabel->frame().maxY() + 14, 80, 27));
    auto five = show(R"({"content":"","postFollowImages":)" + pictures(5) + "}");
    // Five pictures, two to a row, fill three rows with the last one half empty: at a width of 375
    // that is 3 * 144.5 + 40 = 473.5.
    EXPECT_DOUBLE_EQ(DiscussDetailCell::stack(*five->post()).pictureBlock, 3 * s + 40);
    // A voice mark alone: a box, but the bar stands as without a quote.
    auto mark = show(R"({"content":"好","qVoice":"v.amr"})");
    ASSERT_TRUE(mark->lineView);
    EXPECT_FALSE(mark->voiceReply->hidden);
    EXPECT_DOUBLE_EQ(mark->bottomView->frame().y, mark->contentLabel->frame().maxY() + 10);
}

// A list hands a cell that showed one floor to the next: pictures follow the
// floor it shows now, none left from before.
TEST_F(DiscussDetailCellTest, AReusedCellShowsOnlyItsNewFloorsPictures) {
    auto cell = show(R"({"content":"五张","postFollowImages":)" + pictures(5) + "}");
    auto pictureCount = [&] {
        int n = 0;
        // The cast gives null for other views, so only picture views add 1.
        for (const auto& v : cell->contentView()->subviews()) n += bool(std::dynamic_pointer_cast<DiscussImageView>(v));
        return n;
    };
    ASSERT_EQ(pictureCount(), 5);
    // The same cell goes from five pictures to two and then to none, so both a shorter list and a
    // missing one have to clear what was there. The count is read straight after setPost, with no
    // time for a later clean-up.
    for (const auto& [row, count] : std::vector<std::pair<std::string, int>>{
             {R"({"content":"两张","postFollowImages":)" + pictures(2) + "}", 2},
             {R"({"content":"车机慢是通病，等升级吧。"})", 0}}) {
        cell->setPost(std::make_shared<DiscussCommentPost>(DiscussCommentPost::initWithData(json(row))));
        EXPECT_EQ(pictureCount(), count) << row;
    }
}

TEST_F(DiscussDetailCellTest, FloorLikeAcceptedRefusedAndFailed) {
    // One like takes 999 to 1000, where the label changes to its short form "1.0k", so the raise
    // and the format are checked together.
    const std::string row = R"({"pid":77,"index":3,"uid":"u5","favourites":999,"content":"好"})";
    auto cell = show(row);
    EXPECT_EQ(cell->zanBtn->number->text(), "999");
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(cell->zanBtn)));
    // Off at once, raised before the answer.
    EXPECT_FALSE(cell->zanBtn->userInteractionEnabled);
    EXPECT_EQ(cell->zanBtn->number->text(), "1.0k");
    EXPECT_EQ(cell->zanBtn->number->textColor, kit::Color::rgb(255, 55, 55));
    // The record is written only for an accepted like, so its entry shows that the answer has been
    // handled.
    ASSERT_TRUE(driver->waitUntil([] { return RankingFile::hasLikedPost(77, 3); }));
    const auto sent = backend().requests().back();
    EXPECT_EQ(sent.data["op_type"].intValue(), 5);
    EXPECT_EQ(sent.data["pid"].intValue(), 77);
    EXPECT_EQ(sent.data["index"].intValue(), 3);
    // The answer must not raise the count a second time.
    EXPECT_EQ(cell->zanBtn->number->text(), "1.0k");

    // The same like again is refused; a failed one too: the raised count, its
    // colour, the liked heart and the disabled button stay, nothing more is kept.
    for (int round = 0; round < 2; ++round) {
        // Round 0 is refused because the backend already has this like; round 1 is made to fail
        // with an HTTP 500.
        if (round == 1) backend().injectFault({"QA_platform", 24, 5}, backend::Fault::http500());
        // A fresh cell from the same row starts at 999 with its button on, so the like can be sent
        // again although it is already recorded.
        auto again = show(row);
        // Taken before the tap, since the log already holds earlier likes. The test then waits for
        // the request to go out and for its reply to be handled, or the checks below would only
        // see the state before the answer.
        const std::size_t before = backend().requests().size();
        ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(again->zanBtn)));
        ASSERT_TRUE(driver->waitUntil([&] { return backend().requests().size() > before; })) << round;
        ASSERT_TRUE(testsupport::repliesHandled()) << round;
        driver->advance(1);
        EXPECT_FALSE(again->zanBtn->userInteractionEnabled) << round;
        EXPECT_EQ(again->zanBtn->number->text(), "1.0k") << round;
        EXPECT_EQ(again->zanBtn->number->textColor, kit::Color::rgb(255, 55, 55)) << round;
        EXPECT_EQ(again->zanBtn->zanImage->image->name(), "di_favourite_select") << round;
    }
    // After three likes sent, the record holds index "3" once: neither the refusal nor the failure
    // added or removed an entry.
    EXPECT_EQ(RankingFile::returnPostIDs(), kit::Value({{"77", kit::Value::array({"3"})}}));
}

// Joins the three arguments into one string, so one comparison covers them all and an empty string
// means no call came.
struct CarTaps : FavouritesSuccess {
    void selectAsociateCarID(std::int64_t id, const std::string& name, std::int64_t type) override {
        told = std::to_string(id) + " " + name + " " + std::to_string(type);
    }
    std::string told;
};

TEST_F(DiscussDetailCellTest, ATappedCarMentionOpensTheCar) {
    // The mention covers characters 2 to 6, from "@" to the final "5". Character 0 lies outside it
    // and character 4 inside, and the delegate gets the name without the "@".
    auto cell = show(R"({"content":"我的@澜岳S5","postRefCars":[{"cid":2001,"type":1,"cstart":2,"clength":5}]})");
    auto taps = std::make_shared<CarTaps>();
    cell->delegate = taps;
    EXPECT_FALSE(cell->contentLabel->tapCharacter(0));
    EXPECT_EQ(taps->told, "");
    EXPECT_TRUE(cell->contentLabel->tapCharacter(4));
    EXPECT_EQ(taps->told, "2001 澜岳S5 1");
}

}  // namespace discuss_detail_cell_test
}  // namespace client
