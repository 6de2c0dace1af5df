// The exchange records: rows from the stand-in, paging, the one empty state
// and the failed state that asks again for the same page.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/Screen.h"
#include "src/credits/RecordCell.h"
#include "tests/src/credits/MallTest.h"

namespace client::credits_test {
namespace {

using kit::Value;

// Drives the records screen as a user would and checks it against the requests that the backend
// received for operation 11, 0. A test first scripts replies or injects faults, then calls
// openRecords(), since the first page is asked for on opening. After that it pulls or scrolls and
// waits with idle(), whose condition describes the busy state and must turn false. The request
// count and lastPage() belong together: the count shows that a new request arrived, the page shows
// what it asked for.
class ExchangeRecordsTest : public MallTest {
protected:
    // Returns once one request has arrived and the header has stopped refreshing, whether the load
    // brought rows, nothing or an error. The wait is an EXPECT, so after a timeout the test still
    // gets the controller and goes on.
    std::shared_ptr<RecordViewController> openRecords() {
        auto records = std::make_shared<RecordViewController>();
        nav->pushViewController(records, false);
        driver->settle();
        EXPECT_TRUE(idle([&] { return received(11, 0) == 0 || records->header->isRefreshing(); }));
        return records;
    }
    // Lays the table out first so that the cell is asked for with current data. The result is null
    // when there is no cell or it is of another class, so callers assert before they read labels.
    std::shared_ptr<RecordCell> row(RecordViewController& records, int r) {
        records.tableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<RecordCell>(records.tableView->cellForRow(kit::IndexPath::forRow(r, 0)));
    }
    std::int64_t lastPage() { return lastReceived(11, 0)["pageid"].integerValue(); }
    // An accepted reply around the given records; an empty array makes it a successful page
    // without rows, which is different from a failed load.
    static Value page(Value records) {
        return Value{{"result", Value{{"status", 1}, {"reason", ""}}}, {"exRecords", std::move(records)}};
    }
    // Adds one for each direct subview of the table that is a NoDataView, because the comparison
    // yields 0 or 1. Views nested deeper are not counted.
    std::size_t noDataViews(RecordViewController& records) {
        std::size_t n = 0;
        for (const auto& v : records.tableView->subviews()) n += std::dynamic_pointer_cast<NoDataView>(v) != nullptr;
        return n;
    }
};

TEST_F(ExchangeRecordsTest, RowsShowTheExchangesOfTheUser) {
    auto records = openRecords();
    EXPECT_TRUE(driver->sees("兑换记录"));
    EXPECT_EQ(lastPage(), 1);
    ASSERT_EQ(records->dataSource.size(), 2u);
    auto first = row(*records, 0);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->frame().height, 100);
    EXPECT_EQ(first->goodsName->text(), "车载香薰");
    EXPECT_EQ(first->goodsPrice->text(), "1200");
    EXPECT_EQ(first->goodsTime->text(), "2026-11-28");
    EXPECT_EQ(first->goodsNum->text(), "数量1个");
    EXPECT_EQ(row(*records, 1)->goodsNum->text(), "数量2个");
    EXPECT_EQ(first->selectionStyle, kit::TableViewCellSelectionStyle::None);
    // A second page without rows ends the footer and keeps the first.
    driver->scrollToBottom(records->tableView, 60);
    // The request count has to be part of the condition: before the second request goes out the
    // footer may not be refreshing yet, and the wait would end too early.
    ASSERT_TRUE(idle([&] { return received(11, 0) < 2 || records->footer->isRefreshing(); }));
    EXPECT_EQ(lastPage(), 2);
    EXPECT_EQ(records->dataSource.size(), 2u);
}

TEST_F(ExchangeRecordsTest, NoExchangesShowOneEmptyStateHoweverOftenPulled) {
    // Three empty pages cover the opening and the two pulls in the loop. The fourth request finds
    // no script left and gets the two rows the backend holds.
    for (int i = 0; i < 3; ++i) backend().script(backend::Operation(kGrowth, 11), page(Value::array()));
    auto records = openRecords();
    ASSERT_TRUE(driver->sees("您还没有兑换任何商品"));
    EXPECT_TRUE(driver->sees("快去托凡商城兑换吧"));
    ASSERT_TRUE(records->emptyView);
    EXPECT_EQ(records->emptyView->superview(), records->tableView);
    EXPECT_EQ(records->emptyView->frame(), (kit::Rect{0, 0, 375, 667 - 64}));
    // Starts at 2 because opening the screen already made request 1, so the loop variable equals
    // the total that has to have arrived.
    for (int pulls = 2; pulls <= 3; ++pulls) {
        ASSERT_TRUE(driver->pullDown(records->tableView, 120));
        ASSERT_TRUE(idle([&] { return received(11, 0) < pulls || records->header->isRefreshing(); }));
    }
    EXPECT_EQ(noDataViews(*records), 1u);
    EXPECT_FALSE(records->emptyView->hidden);
    // Rows hide it again.
    ASSERT_TRUE(driver->pullDown(records->tableView, 120));
    ASSERT_TRUE(idle([&] { return received(11, 0) < 4 || records->header->isRefreshing(); }));
    EXPECT_EQ(records->dataSource.size(), 2u);
    EXPECT_TRUE(records->emptyView->hidden);
}

TEST_F(ExchangeRecordsTest, OnTheSmallestScreenTheEmptyStateStartsAt25) {
    nav->popToRootViewController(false);
    // The old driver is destroyed before the new one is built. With the assignment alone, the new
    // driver would be constructed while the old one still existed.
    driver.reset();
    driver = std::make_unique<kit::testing::Driver>(tabs, kit::Size{320, 480});
    kit::Screen::main().scale = 2;
    backend().script(backend::Operation(kGrowth, 11), page(Value::array()));
    auto records = openRecords();
    ASSERT_TRUE(records->emptyView);
    EXPECT_DOUBLE_EQ(records->emptyView->backView->frame().y, 25);
}

TEST_F(ExchangeRecordsTest, AFailedLoadAsksAgainForTheSamePage) {
    // The fault applies to one request only, so the tap on the error text below gets a normal
    // reply.
    backend().injectFault(backend::Operation(kGrowth, 11), backend::Fault::http500(), backend::Times::Once);
    auto records = openRecords();
    ASSERT_TRUE(driver->sees("您的网络出问题了~"));
    ASSERT_TRUE(records->noDataView);
    ASSERT_TRUE(driver->tap("您的网络出问题了~"));
    ASSERT_TRUE(idle([&] { return received(11, 0) < 2 || records->dataSource.size() != 2; }));
    // Still page 1: a failed load must not move the page on, or the first rows would be skipped.
    EXPECT_EQ(lastPage(), 1);
    EXPECT_EQ(records->dataSource.size(), 2u);
    EXPECT_TRUE(records->noDataView->hidden);
    // A failed or refused pull-up is asked again by the next one.
    backend().injectFault(backend::Operation(kGrowth, 11), backend::Fault::http500(), backend::Times::Once);
    driver->scrollToBottom(records->tableView, 60);
    ASSERT_TRUE(idle([&] { return received(11, 0) < 3 || records->footer->isRefreshing(); }));
    EXPECT_EQ(lastPage(), 2);
    // This time the request gets through but its result status is -1. Requests 3, 4 and 5
    // therefore all ask for page 2: one failed, one refused, one answered.
    backend().injectFault(backend::Operation(kGrowth, 11), backend::Fault::resultStatus(-1), backend::Times::Once);
    driver->scrollToBottom(records->tableView, 60);
    ASSERT_TRUE(idle([&] { return received(11, 0) < 4 || records->footer->isRefreshing(); }));
    EXPECT_EQ(lastPage(), 2);
    driver->scrollToBottom(records->tableView, 60);
    ASSERT_TRUE(idle([&] { return received(11, 0) < 5 || records->footer->isRefreshing(); }));
    EXPECT_EQ(lastPage(), 2);
    EXPECT_EQ(records->dataSource.size(), 2u);
}

}  // namespace
}  // namespace client::credits_test
