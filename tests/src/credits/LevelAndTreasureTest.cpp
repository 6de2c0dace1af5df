// The level page and the coin page, opened by their router targets.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kit/services/Analytics.h"
#include "kit/ui/Layer.h"
#include "src/credits/LookLVViewController.h"
#include "src/credits/MyTreasureViewController.h"
#include "src/credits/TreasureCell.h"
#include "src/ui/ColorExtensions.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/credits/CreditsTest.h"

namespace client::credits_test {
namespace {

using kit::Value;

// Opens the level page and the coin page, mostly through the router with a target name and a
// dictionary of values, and checks what they show. The level page is complete as soon as it is
// pushed, apart from its picture. The coin page first shows a fixed part and then grows when its
// records arrive, so its tests wait for the request or the data before they measure. Scripted
// replies and faults must be in place before the page is pushed.
class LevelAndTreasureTest : public CreditsTest {
protected:
    // Makes the screen by its target and casts it to the class the test expects; an unknown target
    // or another class gives null. EXPECT is used because the fatal ASSERT macros cannot be used
    // in a function that returns a value, so the null is passed on to the caller.
    template <class T>
    std::shared_ptr<T> push(const std::string& target, const Value& data = Value::dict()) {
        auto screen = std::dynamic_pointer_cast<T>(ScreenRouter::make(target, "", data));
        EXPECT_TRUE(screen);
        if (screen) nav->pushViewController(screen, false);
        driver->settle();
        return screen;
    }
    // Lays the table out before the lookup, so that rows added by a reply have their cells. Gives
    // null when the row has none.
    std::shared_ptr<TreasureCell> record(MyTreasureViewController& page, int r) {
        page.table->layoutIfNeeded();
        return std::dynamic_pointer_cast<TreasureCell>(page.table->cellForRow(kit::IndexPath::forRow(r, 0)));
    }
};

TEST_F(LevelAndTreasureTest, TheLevelPageShowsItsFourValuesWithMovingStripes) {
    auto page = push<LookLVViewController>(
        "level", Value{{"imgUrl", "http://img.vantrel.test/avatar/10086.jpg"}, {"userLv", "LV6 老司机"},
                       {"userNextLv", "距LV7还需320经验值"}, {"percentage", 0.62}});
    ASSERT_TRUE(page);
    EXPECT_TRUE(driver->sees("我的等级"));
    EXPECT_TRUE(driver->sees("LV6 老司机"));
    EXPECT_TRUE(driver->sees("距LV7还需320经验值"));
    EXPECT_TRUE(driver->sees("62%"));
    auto bar = page->progressView;
    EXPECT_DOUBLE_EQ(bar->progress(), 0.62);
    EXPECT_TRUE(bar->striped());
    EXPECT_TRUE(bar->stripesAnimated());
    EXPECT_EQ(bar->progressTintColor, colorWithHexString("#ffc800", 1));
    EXPECT_EQ(bar->trackTintColor, kit::Color::rgb(229, 229, 229));
    ASSERT_TRUE(bar->stripesView()->layer().animation(kit::LinearProgressBar::kStripesKey));
    EXPECT_EQ(bar->stripesView()->layer().animation(kit::LinearProgressBar::kStripesKey)->repeatCount,
              kit::LayerAnimation::forever);
    // Ten seconds on, the animation must still be attached: one with a finite repeat count would
    // have ended and been removed by then.
    driver->advance(10);
    EXPECT_TRUE(bar->stripesView()->layer().animation(kit::LinearProgressBar::kStripesKey));
    // A corner radius of half the height, together with clipping, makes the picture round; without
    // the clipping the image would keep its corners.
    EXPECT_DOUBLE_EQ(page->userImg->layer().cornerRadius, page->userImg->bounds().height / 2);
    EXPECT_TRUE(page->userImg->clipsToBounds());
    ASSERT_TRUE(driver->waitUntil([&] { return page->userImg->image && !page->userImg->image->isPlaceholder() &&
                                              page->userImg->image->name() != "us_headimage_default"; }));
    // Switching the stripes off has to take the animation off the layer, not just clear the flag.
    bar->setStripesAnimated(false);
    EXPECT_FALSE(bar->stripesView()->layer().animation(kit::LinearProgressBar::kStripesKey));
    ASSERT_TRUE(driver->back());
}

TEST_F(LevelAndTreasureTest, PercentagesOutsideTheBarShowAsItsNearestEnd) {
    struct Case {
        double given;
        double shown;
        const char* text;
    };
    // Values are held between 0 and 1, with infinity at the full end. NaN needs its own care,
    // because each comparison with it is false and a plain clamp may let it through; it shows as
    // 0. In the last row the bar keeps 0.005 while the text rounds 0.5% up to "1%".
    const std::vector<Case> cases = {
        {-0.5, 0, "0%"},
        {1.7, 1, "100%"},
        {std::numeric_limits<double>::quiet_NaN(), 0, "0%"},
        {std::numeric_limits<double>::infinity(), 1, "100%"},
        {0.005, 0.005, "1%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        auto page = std::make_shared<LookLVViewController>();
        // Set before the push, because the bar takes its value when the view is built. No picture
        // address is given either, so the default picture stays.
        page->percentage = c.given;
        nav->pushViewController(page, false);
        driver->settle();
        EXPECT_DOUBLE_EQ(page->progressView->progress(), c.shown);
        EXPECT_EQ(page->progressView->progressText(), c.text);
        EXPECT_EQ(page->userImg->image->name(), "us_headimage_default");
        nav->popViewController(false);
    }
}

TEST_F(LevelAndTreasureTest, TheCoinPageListsTheRecordsInATableThatOnlyGrows) {
    auto page = push<MyTreasureViewController>("treasure");
    ASSERT_TRUE(page);
    EXPECT_TRUE(driver->sees("托凡币"));
    EXPECT_TRUE(driver->sees("获得途径"));
    for (const char* text : {"分享", "＋30", "3次/日", "认证车型", "＋500", "无限制", "论坛回帖", "10次/日", "我的托凡币"}) {
        EXPECT_TRUE(driver->sees(text)) << text;
    }
    // No total was passed to the router, so the box stays blank.
    EXPECT_EQ(page->totalTreasureLabel->text(), "");
    // Before the reply the content ends at the top of the empty table.
    EXPECT_EQ(page->table->frame().y, 400);
    EXPECT_EQ(page->scroll->contentSize().height, 400);

    ASSERT_TRUE(driver->waitUntil([&] { return page->dataArray.size() == 7; }));
    driver->settle();
    EXPECT_EQ(received(7, 1), 1);
    EXPECT_EQ(lastReceived(7, 1), (Value{{"op_type", 1}, {"pageid", 1}}));
    // Seven rows of 60 make 420, and the content grows to 400 + 420 = 820. The table is always as
    // tall as its rows and does not scroll itself; the outer scroll view moves everything.
    EXPECT_EQ(page->table->frame().height, 420);
    EXPECT_FALSE(page->table->scrollEnabled);
    EXPECT_EQ(page->scroll->contentSize().height, 820);
    auto first = record(*page, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getWayLabel->text(), "每日签到");
    EXPECT_EQ(first->timeLabel->text(), "2026-12-13 08:31:02");
    EXPECT_EQ(first->awardsLabel->text(), "+5");
    EXPECT_EQ(first->awardsLabel->textColor, kit::Color::rgb(255, 130, 0));

    // The page scrolls to its end; every row is laid out in the grown table.
    ASSERT_TRUE(driver->scrollToBottom(page->scroll));
    // The visible part is 667 - 64 = 603 high, so the end is reached at 820 - 603 = 217. The
    // table's own offset stays at 0.
    EXPECT_EQ(page->scroll->contentOffset().y, 820 - (667 - 64));
    EXPECT_EQ(page->table->contentOffset().y, 0);
    auto last = record(*page, 6);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->awardsLabel->text(), "+50");
    EXPECT_TRUE(driver->canSee(*last->awardsLabel));

    bool reported = false;
    // Looks through all the analytics lines for the page name, as other events may be logged
    // around it.
    for (const auto& line : kit::Analytics::lines()) reported |= line.find(MyTreasureViewController::kPageName) != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(LevelAndTreasureTest, RepliesWithoutRecordsAndFailures) {
    struct Case {
        const char* name;
        std::optional<Value> records;  // nothing: a transport failure
        double contentHeight;
        std::size_t rows;
        std::string firstAwards;
    };
    auto records = [](Value list) { return Value{{"result", Value{{"status", 1}}}, {"get_awards", std::move(list)}}; };
    // A successful reply makes the content at least 668 high: two rows would need only 400 + 2 *
    // 60 = 520 and are raised to it. A null list and a failed request leave the height at 400, as
    // it was before the reply. A record without awards counts as 0.
    const std::vector<Case> cases = {
        {"no records", records(Value::array()), 668, 0, ""},
        {"records null (read as text)", records(Value()), 400, 0, ""},
        {"records not a list", records(Value{{"awards", 25}}), 668, 0, ""},
        {"a bare record", records(Value::array({Value::dict()})), 668, 1, "+0"},
        {"awards as text and large", records(Value::array({Value{{"awards", "25"}}, Value{{"awards", std::int64_t(5000000000)}}})),
         668, 2, "+25"},
        {"a failure", std::nullopt, 400, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.records) {
            backend().script({"experiences_scores", 7, 1}, *c.records);
        } else {
            backend().injectFault({"experiences_scores", 7, 1}, backend::Fault::http500(), backend::Times::Once);
        }
        // Clears the log so that the count of 1 below belongs to this round's page.
        backend().clearRequests();
        auto page = push<MyTreasureViewController>("treasure");
        ASSERT_TRUE(driver->waitUntil([&] { return received(7, 1) == 1; }));
        // In the cases that stay at 400 the height is right from the start, so the wait below
        // would pass at once. This second gives the reply time to take effect first.
        driver->advance(1);
        ASSERT_TRUE(driver->waitUntil([&] { return page->scroll->contentSize().height == c.contentHeight; }));
        EXPECT_EQ(page->table->numberOfRows(0), int(c.rows));
        if (c.rows > 0) {
            EXPECT_EQ(record(*page, 0)->awardsLabel->text(), c.firstAwards);
        }
        if (c.rows > 1) {
            // 5000000000 is beyond the 32-bit limit of 2147483647, so the awards must be kept in
            // 64 bits.
            EXPECT_EQ(record(*page, 1)->awardsLabel->text(), "+5000000000");
        }
        nav->popViewController(false);
        driver->advance(3);
    }
}

TEST_F(LevelAndTreasureTest, ATotalSetBeforeTheViewShowsInTheBox) {
    // The total comes as text with the router's data and is shown without waiting for the records.
    auto page = push<MyTreasureViewController>("treasure", Value{{"totalTreasure", "268"}});
    EXPECT_EQ(page->totalTreasureLabel->text(), "268");
}

}  // namespace
}  // namespace client::credits_test
