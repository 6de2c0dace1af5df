// The search screen driven as a person would against the stand-in: the
// tabs' search buttons, each kind's search with its HUD and paging, the
// empty state, late and failed pages, and what a tapped result opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarInfoViewController.h"
#include "src/cars/CarSearchList.h"
#include "src/ui/TugloadComponent.h"
#include "tests/src/news/SearchScreenTest.h"

namespace client::news_test {
namespace {

using backend::Fault;
using backend::Operation;
using kit::Value;

// Runs searches through the search screen and checks both ends: the requests that reach the
// backend, and the rows, footer, HUD and empty view left on screen. The fixture pushes the screen,
// startSearch or searchFor fills the field and presses the search key, and loadMore scrolls a list
// until its footer asks for another page. A test has to open the screen first, because the field
// and the lists are reached through the pointer that opening fills in. Replies and faults are set
// up before the search or scroll that will meet them.
std::vector<int> pagesOf(const std::vector<Value>& requests) {
    std::vector<int> out;
    for (const Value& r : requests) out.push_back(r["pageid"].intValue());
    return out;
}

// Counts in the HUD's history rather than its present state, so a spinner that has already been
// dismissed still counts.
int hudShows() {
    int n = 0;
    for (const std::string& s : kit::ProgressHUD::history()) n += s == "spinner:搜索中..." ? 1 : 0;
    return n;
}

TEST_F(SearchScreenTest, TheNewsTabsButtonOpensArticleSearchAndCancelGoesBack) {
    openFromNewsTab();
    // The screen's searchType runs one ahead of the header's index: 1 here stands for index 0, and
    // 3 in the other tests for index 2.
    EXPECT_EQ(screen->searchType, 1);
    EXPECT_EQ(screen->search->selectedIndex(), 0);
    EXPECT_EQ(field()->placeholder, "搜索汽车资讯");
    EXPECT_TRUE(field()->isFirstResponder());
    EXPECT_TRUE(shownLists().empty());
    ASSERT_TRUE(driver->tap("取消"));
    driver->settle();
    EXPECT_EQ(driver->visibleController(), home);
}

TEST_F(SearchScreenTest, ABlankSearchIsRefusedAndSendsNothing) {
    openWithType(3);
    startSearch("车型", "   ");
    EXPECT_EQ(kit::ProgressHUD::status(), "搜索内容不能为空");
    // Gives a request sent by mistake the time to arrive; without the wait the empty log would
    // prove little.
    settleReplies();
    EXPECT_TRUE(searches().empty());
    EXPECT_TRUE(shownLists().empty());
}

TEST_F(SearchScreenTest, QuotesBackslashesAndPlusGoOutEscapedAndTheWordsBesideThemStillFind) {
    openWithType(3);
    searchFor("车型", "澜岳 +\"\\");
    ASSERT_EQ(searches().size(), 1u);
    // Looks for a raw quote, plus or space in the decoded request. The backslash is not among the
    // characters looked for.
    EXPECT_EQ(searches()[0]["text"].stringValue().find_first_of("\"+ "), std::string::npos);
    // The screen keeps the words as typed; the escaping touches only what is sent.
    EXPECT_EQ(screen->searchContent, "澜岳 +\"\\");
    // Three rows is also what the plain word 澜岳 finds, so the added characters cost no match.
    EXPECT_EQ(screen->carList->rowCount(), 3u);
}

TEST_F(SearchScreenTest, CarSeriesComeFifteenAPageAndOnlyTheFirstPageShowsTheHud) {
    openWithType(3);
    EXPECT_EQ(screen->search->selectedIndex(), 2);
    EXPECT_EQ(field()->placeholder, "搜索车型");
    ASSERT_TRUE(screen->carList);

    // Every made-up brand's id holds a 1, so every series is found: 15, 15, 5.
    searchFor("车型", "1");
    // One spinner in the history and none visible now: it was shown for the first page and taken
    // down once the reply came.
    EXPECT_EQ(hudShows(), 1);
    EXPECT_FALSE(kit::ProgressHUD::isVisible());
    ASSERT_EQ(searches().size(), 1u);
    EXPECT_EQ(searches()[0]["op_type"].intValue(), 3);
    EXPECT_EQ(searches()[0]["text"].stringValue(), "1");
    EXPECT_EQ(shownLists(), (std::vector<std::string>{"cars"}));
    SearchResultList& cars = *screen->carList;
    EXPECT_EQ(cars.rowCount(), 15u);
    // A full page of 15 cannot tell whether more rows exist, so the footer has to stay ready to
    // ask.
    EXPECT_NE(cars.footer()->state(), TugloadComponent::NoMoreData);
    EXPECT_TRUE(driver->seesContaining("澜岳汽车-澜岳 S5"));

    loadMore(cars);
    loadMore(cars);
    EXPECT_EQ(pagesOf(searches()), (std::vector<int>{1, 2, 3}));
    // 15 + 15 + 5 rows. The third page is short, and that is what ends the paging.
    EXPECT_EQ(cars.rowCount(), 35u);
    EXPECT_EQ(cars.page(), 3);
    EXPECT_EQ(cars.footer()->state(), TugloadComponent::NoMoreData);
    // Still the one spinner of page 1, after two more pages were loaded.
    EXPECT_EQ(hudShows(), 1);

    // Emptying the field uncovers the history, where the word now stands.
    ASSERT_TRUE(driver->clearText(field()));
    EXPECT_TRUE(shownLists().empty());
    EXPECT_TRUE(driver->sees("1"));
}

TEST_F(SearchScreenTest, FullShortEmptyAndOddPages) {
    // One search and the state it should leave. moreToCome is whether the footer may still ask,
    // and emptyState whether the no-result view shows.
    struct Case {
        const char* name;
        std::vector<Value> replies;  // page 1, then the next pages
        std::size_t rows;
        bool moreToCome;
        bool emptyState;
    };
    // A successful reply whose row key holds a string instead of an array; it must count as no
    // rows.
    Value notRows = rowsOf("cartypes", 0);
    notRows["cartypes"] = "没有";
    // Two proper rows followed by a string and a number, so four entries must yield two rows.
    Value mixed = rowsOf("cartypes", 2);
    mixed["cartypes"].push("一行字");
    mixed["cartypes"].push(7);
    const std::vector<Case> cases{
        {"15 keeps the footer", {rowsOf("cartypes", 15)}, 15, true, false},
        {"14 ends it", {rowsOf("cartypes", 14)}, 14, false, false},
        {"an empty second page keeps the rows", {rowsOf("cartypes", 15), rowsOf("cartypes", 0)}, 15, false, false},
        {"nothing found", {rowsOf("cartypes", 0)}, 0, false, true},
        {"rows that are not a list", {notRows}, 0, false, true},
        {"only dictionaries are rows", {mixed}, 2, false, false},
    };
    // The same screen serves the whole table, so a case also proves that the rows, footer and
    // empty view of the case before it are replaced.
    openWithType(3);
    for (const Case& c : cases) {
        backend().script(Operation(kQA, 31, 3), c.replies[0]);
        searchFor("车型", "巡峰");
        SearchResultList& cars = *screen->carList;
        for (std::size_t i = 1; i < c.replies.size(); ++i) {
            // Scripted just before the scroll, so that this page answers the request the scroll
            // sends.
            backend().script(Operation(kQA, 31, 3), c.replies[i]);
            loadMore(cars);
        }
        EXPECT_EQ(cars.rowCount(), c.rows) << c.name;
        EXPECT_EQ(cars.footer()->state() != TugloadComponent::NoMoreData, c.moreToCome) << c.name;
        // The view may not exist when nothing has needed it; a null one counts as not showing.
        auto empty = std::dynamic_pointer_cast<CarSearchList>(screen->carList)->list->noDataView;
        const bool emptyShows = empty && !empty->hidden;
        EXPECT_EQ(emptyShows, c.emptyState) << c.name;
        if (c.emptyState) {
            EXPECT_TRUE(driver->sees("无相关搜索")) << c.name;
            EXPECT_EQ(empty->imageView->image->name(), "search_no_result");
            const kit::Rect picture = empty->imageView->frame();
            // The text begins exactly at the picture's lower edge.
            EXPECT_EQ(empty->textLabel->frame().y, picture.y + picture.height);
            EXPECT_EQ(empty->textLabel->frame().height, 20);
        }
        // A new search must leave the table at its top. Cases with a second page are left out
        // because loadMore has scrolled them down. The case after the two-page one starts from
        // that scrolled table.
        if (c.replies.size() == 1) {
            EXPECT_EQ(cars.table().contentOffset().y, cars.table().minimumContentOffset().y) << c.name;
        }
    }
}

TEST_F(SearchScreenTest, ALateReplyOfAnEarlierSearchIsDropped) {
    openWithType(3);
    searchFor("车型", "1");
    SearchResultList& cars = *screen->carList;
    // The next page is on its way when the person searches for something else.
    backend().injectFault(Operation(kQA, 31, 3), Fault::hold(), backend::Times::Once);
    // Scrolls by hand instead of through loadMore, which would also settle the replies while this
    // one has to stay held.
    ASSERT_TRUE(driver->scrollToBottom(std::static_pointer_cast<kit::ScrollView>(cars.table().shared_from_this()), 60));
    driver->advance(1);
    ASSERT_TRUE(driver->waitUntil([&] { return searches().size() == 2; }));
    startSearch("车型", "澜岳");
    // The new search's three rows must be in before the held page is released; otherwise the old
    // reply would not be the late one.
    ASSERT_TRUE(driver->waitUntil([&] { return cars.rowCount() == 3; }));
    backend().releaseHeld();
    settleReplies();
    EXPECT_EQ(pagesOf(searches()), (std::vector<int>{1, 2, 1}));
    // Had the late page been appended, its 15 rows would make this 18.
    EXPECT_EQ(cars.rowCount(), 3u);
    EXPECT_EQ(cars.page(), 1);
    EXPECT_TRUE(driver->seesContaining("澜岳 S5"));
    EXPECT_FALSE(driver->seesContaining("北辰"));
}

TEST_F(SearchScreenTest, AFailedOrRefusedPageIsAskedForAgain) {
    struct Case {
        const char* name;
        Fault fault;
    };
    const std::vector<Case> cases{{"HTTP 500", Fault::http500()}, {"status 0", Fault::resultStatus(0)}};
    openWithType(3);
    for (const Case& c : cases) {
        searchFor("车型", "1");
        // Forgets the request for page 1, so the log below holds only the tries for page 2.
        backend().clearRequests();
        SearchResultList& cars = *screen->carList;
        // The fault strikes once, which lets the second scroll reach a normal reply.
        backend().injectFault(Operation(kQA, 31, 3), c.fault, backend::Times::Once);
        loadMore(cars);
        // The page number moves on only with a page that arrived. If it moved on failure, the
        // retry would ask for page 3 and leave a gap.
        EXPECT_EQ(cars.page(), 1) << c.name;
        // The footer must have left its loading state, or the next scroll could not make it ask
        // again.
        EXPECT_FALSE(cars.footer()->isRefreshing()) << c.name;
        EXPECT_EQ(cars.rowCount(), 15u) << c.name;
        kit::ProgressHUD::dismiss();
        loadMore(cars);
        EXPECT_EQ(pagesOf(searches()), (std::vector<int>{2, 2})) << c.name;
        // 15 + 15: the retried page is added once.
        EXPECT_EQ(cars.rowCount(), 30u) << c.name;
    }
}

TEST_F(SearchScreenTest, ACarSeriesResultOpensTheSeriesPage) {
    openWithType(3);
    searchFor("车型", "澜岳");
    ASSERT_TRUE(driver->seesContaining("澜岳汽车-澜岳 S7"));
    auto table = std::static_pointer_cast<kit::TableView>(screen->carList->table().shared_from_this());
    ASSERT_TRUE(driver->selectRow(table, {1, 0}));
    driver->settle();
    auto series = driver->visibleController<CarInfoViewController>();
    ASSERT_TRUE(series);
    EXPECT_EQ(series->carID, "2002");
    // The row is titled with brand and series together, but the opened page receives the series
    // name alone.
    EXPECT_EQ(series->car_seriesNameStr, "澜岳 S7");
}

}  // namespace
}  // namespace client::news_test
