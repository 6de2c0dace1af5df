/*
 * Drives the two lists of collected cars on the favourites screen, series and models, against a
 * test backend that records requests and can be told to fail. A test seeds the backend's store,
 * opens the screen, waits for the lists to come to rest, then acts through gestures or direct
 * calls on a list. Results are read from three places: the list's own rows and controls, the
 * requests the backend recorded, and the collection records kept on the client. Seeding comes
 * before opening because the lists ask for their first page as the screen opens. Deletion happens
 * in two steps: choosing rows fills `deleteArr`, and `reloadData` then removes them and sends the
 * request.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "src/cars/CarCollectView.h"
#include "src/cars/CarScreens.h"
#include "src/session/CollectionData.h"
#include "src/session/Users.h"
#include "src/user/MyCollectController.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace collect_view {

using kit::Value;

// In these operations the 4 and the last number are the values `pagesAsked` and `removals` compare
// with a recorded request's `funid` and op type. A number changed here must also change in the
// calls such as `pagesAsked(4)` and `removals(8)`.
const backend::Operation kSeriesPage{"vantrel_cardata", 4, 3};
const backend::Operation kModelPage{"vantrel_cardata", 4, 4};
const backend::Operation kRemoveModels{"vantrel_cardata", 4, 8};
const backend::Operation kRemoveSeries{"vantrel_cardata", 4, 7};

// The favourites screen, keeping every select-all state its lists report.
class EditingHost : public MyCollectController {
public:
    // Kept in order of arrival, so a comparison with `{true, false}` checks the number of reports
    // as well as their values.
    std::vector<bool> selectAllCalls;
    // Records the state, then hands it on to the real screen so that its own handling still runs.
    void isSelectAll(bool all) override {
        selectAllCalls.push_back(all);
        MyCollectController::isSelectAll(all);
    }
};

// Holds one open screen at a time. Tests that loop over cases drop the driver and the screen at
// the end of each round and call `open` again.
class CarCollectViewTest : public testsupport::ClientTest {
protected:
    // The uid 501 is also the key under which `seed` writes and `serviceModels` reads, so the
    // three must change together.
    void SetUp() override {
        ClientTest::SetUp();
        Users::updateSignInRecord(Value{{"user_info", {{"uid", "501"}}}});
    }
    // Lets go of the driver before the navigation controller it was built on, and of all three
    // objects before the base fixture is torn down.
    void TearDown() override {
        driver.reset();
        nav.reset();
        screen.reset();
        ClientTest::TearDown();
    }
    // The signed-in user's collected ids on the service, newest first.
    void seed(const std::vector<std::int64_t>& series, const std::vector<std::int64_t>& models) {
        Value s = Value::array(), m = Value::array();
        for (auto id : series) s.push(id);
        for (auto id : models) m.push(id);
        backend().withStore([&](backend::Store& store) {
            // Replaces the user's whole entry, so an empty vector empties that list and a second
            // call leaves nothing of the first. The order passed in is the order the tests expect
            // the rows to have.
            store.at("car_collections")["users"]["501"] = Value{{"series", s}, {"models", m}};
        });
    }
    // Consecutive ids: `ids(50003, 18)` runs from 50003 to 50020, which is `ids(50001, 20)`
    // without its first two.
    static std::vector<std::int64_t> ids(std::int64_t first, int count) {
        std::vector<std::int64_t> out;
        for (int i = 0; i < count; ++i) out.push_back(first + i);
        return out;
    }
    // Builds a new screen, navigation controller and driver on each call, with a plain controller
    // as the root so that the screen is really pushed. It returns void because `ASSERT_TRUE`
    // requires that.
    void open() {
        screen = std::make_shared<EditingHost>();
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav);
        ASSERT_TRUE(driver->push(screen));
        driver->advance(1);
    }
    // Waits for the list's reply; a control ends its refreshing a little
    // later on the clock, so the clock moves in small steps between waits.
    bool idle(const std::shared_ptr<CarCollectView>& list) {
        // Both controls are checked because a refresh shows in the header and a further page in
        // the footer. The predicate is true while the list is still busy.
        return driver->advanceUntilIdle([&] { return list->header->isRefreshing() || list->footer->isRefreshing(); });
    }
    // Page numbers in the order the backend recorded them, failed requests included, so `{1, 2,
    // 2}` means page 2 was asked for twice. The record goes on growing until `clearRequests`.
    std::vector<std::int64_t> pagesAsked(std::int64_t op) {
        std::vector<std::int64_t> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == 4 && r.opType() == op) out.push_back(r.data["pageid"].integerValue());
        }
        return out;
    }
    // One entry per request, holding that request's whole `biz_ids` array, so the size counts
    // requests and not deleted ids.
    std::vector<Value> removals(std::int64_t op) {
        std::vector<Value> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == 4 && r.opType() == op) out.push_back(r.data["biz_ids"]);
        }
        return out;
    }
    // Reads the list's data and not its cells, so rows scrolled out of view are included.
    std::vector<std::int64_t> rowIds(const CarCollectView& list) const {
        std::vector<std::int64_t> out;
        for (const Value& r : list.dataSource.arr()) out.push_back(r["id"].integerValue());
        return out;
    }
    // What the service itself still holds in the model list, which shows whether a deletion took
    // effect there and not just on the screen.
    std::vector<std::int64_t> serviceModels() {
        std::vector<std::int64_t> out;
        backend().withStore([&](backend::Store& store) {
            for (const Value& v : store.at("car_collections")["users"]["501"]["models"].arr()) {
                out.push_back(v.integerValue());
            }
        });
        return out;
    }
    // The result tells only whether the scroll worked. The page it asks for may still be loading,
    // so callers wait with `idle` before they look at the rows.
    bool pullUp(const std::shared_ptr<CarCollectView>& list) {
        bool ok = driver->scrollToBottom(list->table, 60);
        driver->advance(0.5);
        return ok;
    }
    // The series list is the one in view after `open`, so tests call this before they scroll, pull
    // or tap in the model list.
    void showModels() {
        ASSERT_TRUE(driver->tap("车型")) << driver->lastError();
        driver->settle();
    }
    // Edit mode as the favourites screen's edit button switches it.
    void startEditing(const std::shared_ptr<CarCollectView>& list) {
        list->table->allowsMultipleSelection = true;
        list->table->allowsSelectionDuringEditing = true;
        list->table->setEditing(true);
    }
    // Each record is a section of its own with a single row, so `choose(list, 2)` taps the third
    // record. In edit mode a tap toggles the choice; outside it, the tap opens the record's page.
    bool choose(const std::shared_ptr<CarCollectView>& list, int section) {
        return driver->selectRow(list->table, kit::IndexPath::forRow(0, section));
    }
    // The view may not exist yet, hence the null check first. The text matters because the same
    // view serves both the empty and the failed state.
    bool emptyStateShows(const std::shared_ptr<CarCollectView>& list, const std::string& text) {
        return list->noDataView && !list->noDataView->hidden && list->noDataView->textLabel->text() == text;
    }

    std::shared_ptr<EditingHost> screen;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

// Both lists must load although only one is in view. Comparing the whole page record with `{1}`
// also catches a request sent twice.
TEST_F(CarCollectViewTest, EachListAsksForItsFirstPageOnceWhenTheScreenOpens) {
    seed({2001, 2002}, {30011});
    open();
    ASSERT_TRUE(idle(screen->seriesCollectView));
    ASSERT_TRUE(idle(screen->carCollectView));
    EXPECT_EQ(pagesAsked(3), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(pagesAsked(4), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(rowIds(*screen->seriesCollectView), (std::vector<std::int64_t>{2001, 2002}));
    EXPECT_EQ(rowIds(*screen->carCollectView), (std::vector<std::int64_t>{30011}));
    EXPECT_TRUE(driver->sees("我的收藏"));
    EXPECT_TRUE(driver->sees("澜岳 S5"));
    EXPECT_TRUE(driver->sees("指导价：12.98-16.58万"));
}

// A page holds 15 rows. With 14 the first page is short and ends the list after one request. With
// 15 it is full, so page 2 has to be asked for although it brings nothing. With 16, page 2 brings
// the last row.
TEST_F(CarCollectViewTest, AShortPageEndsTheListAndAFullOneKeepsPaging) {
    struct Case {
        int collected;
        std::vector<std::int64_t> pagesAfterPullUp;
        std::size_t rows;
    };
    for (const Case& c : {Case{14, {1}, 14}, Case{15, {1, 2}, 15}, Case{16, {1, 2}, 16}}) {
        SCOPED_TRACE(c.collected);
        seed({}, ids(50001, c.collected));
        // Requests from the round before would otherwise be counted in `pagesAsked`.
        backend().clearRequests();
        open();
        auto list = screen->carCollectView;
        ASSERT_TRUE(idle(list));
        EXPECT_EQ(list->dataSource.size(), std::min<std::size_t>(15, c.collected));
        EXPECT_EQ(list->footer->state() == TugloadComponent::NoMoreData, c.collected < 15);
        showModels();
        if (list->footer->state() != TugloadComponent::NoMoreData) {
            ASSERT_TRUE(pullUp(list)) << driver->lastError();
            ASSERT_TRUE(idle(list));
        }
        EXPECT_EQ(pagesAsked(4), c.pagesAfterPullUp);
        EXPECT_EQ(list->dataSource.size(), c.rows);
        // An empty page still counts: with 15 collected, `page` reaches 2 while the rows stay at
        // 15.
        EXPECT_EQ(list->page, std::int64_t(c.pagesAfterPullUp.size()));
        driver.reset();
        screen.reset();
    }
}

// Of 20 ids, page 1 brings 50001 to 50015 and page 2 the last five, a short page that ends the
// list.
TEST_F(CarCollectViewTest, PageOneReplacesTheRowsAndLaterPagesAppend) {
    seed({}, ids(50001, 20));
    open();
    auto list = screen->carCollectView;
    ASSERT_TRUE(idle(list));
    showModels();
    ASSERT_TRUE(pullUp(list));
    ASSERT_TRUE(idle(list));
    ASSERT_EQ(list->dataSource.size(), 20u);
    EXPECT_EQ(rowIds(*list).front(), 50001);
    EXPECT_EQ(rowIds(*list).back(), 50020);
    EXPECT_EQ(list->footer->state(), TugloadComponent::NoMoreData);

    // Two were removed elsewhere; a pull-down starts again from page 1.
    seed({}, ids(50003, 18));
    ASSERT_TRUE(driver->pullDown(list->table, 120));
    ASSERT_TRUE(idle(list));
    // The 18 ids left start at 50003, so page 1 is full again and replaces all 20 rows with 50003
    // to 50017. The end mark set by the earlier short page must go too, or the remaining three
    // could not be reached.
    EXPECT_EQ(pagesAsked(4), (std::vector<std::int64_t>{1, 2, 1}));
    EXPECT_EQ(list->page, 1);
    ASSERT_EQ(list->dataSource.size(), 15u);
    EXPECT_EQ(rowIds(*list).front(), 50003);
    EXPECT_NE(list->footer->state(), TugloadComponent::NoMoreData);
}

// An empty reply is not a failure: each list shows its own text, and the invitation to tap and
// refresh must stay away.
TEST_F(CarCollectViewTest, AnEmptyListSaysWhatIsMissing) {
    seed({}, {});
    open();
    ASSERT_TRUE(idle(screen->seriesCollectView));
    ASSERT_TRUE(idle(screen->carCollectView));
    EXPECT_TRUE(emptyStateShows(screen->seriesCollectView, "暂时还没有收藏的车系"));
    EXPECT_TRUE(emptyStateShows(screen->carCollectView, "暂时还没有收藏的车型"));
    EXPECT_TRUE(driver->sees("暂时还没有收藏的车系"));
    EXPECT_FALSE(driver->sees("点击刷新"));
}

TEST_F(CarCollectViewTest, AFailedFirstPageShowsTheFailedStateAndATapAsksPageOneOnce) {
    seed({2001}, {30011, 30012});
    // This fault stays in force until `clearScripts`, so the opening request and both taps in the
    // loop fail.
    backend().injectFault(kModelPage, backend::Fault::http500(), backend::Times::Always);
    open();
    auto list = screen->carCollectView;
    ASSERT_TRUE(idle(list));
    showModels();
    ASSERT_TRUE(emptyStateShows(list, "当前网络不可用，请检查"));
    EXPECT_TRUE(driver->sees("点击刷新"));
    // Several failures in a row: each tap asks once more, from page 1.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(list->noDataView)));
        // Attempts count from 2 because opening the screen already asked once. Waiting for the
        // request to be recorded keeps `idle` from passing before the tap's load has begun.
        ASSERT_TRUE(driver->waitUntil([&] { return int(pagesAsked(4).size()) == attempt; }));
        ASSERT_TRUE(idle(list));
        EXPECT_TRUE(emptyStateShows(list, "当前网络不可用，请检查"));
    }
    backend().clearScripts();
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(list->noDataView)));
    ASSERT_TRUE(driver->waitUntil([&] { return list->dataSource.size() == 2u; }));
    ASSERT_TRUE(idle(list));
    // One request from opening, two from the failed taps and one from the tap that succeeded, each
    // for page 1.
    EXPECT_EQ(pagesAsked(4), (std::vector<std::int64_t>{1, 1, 1, 1}));
    EXPECT_TRUE(list->noDataView->hidden);
    EXPECT_TRUE(driver->sees("澜岳 S5 2026款 1.5T 自动豪华型"));
}

// An HTTP error and a reply with a bad result status must be treated alike.
TEST_F(CarCollectViewTest, AFailedOrRefusedLaterPageKeepsTheRowsAndIsAskedAgain) {
    for (auto fault : {backend::Fault::http500(), backend::Fault::resultStatus(-1)}) {
        seed({}, ids(50001, 20));
        backend().clearRequests();
        open();
        auto list = screen->carCollectView;
        ASSERT_TRUE(idle(list));
        showModels();
        // Set after page 1 has arrived and for one use only, so it hits the first request for page
        // 2 and spares the second.
        backend().injectFault(kModelPage, fault, backend::Times::Once);
        ASSERT_TRUE(pullUp(list));
        ASSERT_TRUE(idle(list));
        EXPECT_EQ(list->dataSource.size(), 15u);
        EXPECT_TRUE(!list->noDataView || list->noDataView->hidden);  // rows stay in view
        // `page` moves on only with a page that arrived. Staying at 1 makes the next pull ask for
        // page 2 again, and 15 rows become 20 with none skipped.
        EXPECT_EQ(list->page, 1);
        EXPECT_NE(list->footer->state(), TugloadComponent::NoMoreData);
        ASSERT_TRUE(pullUp(list));
        ASSERT_TRUE(idle(list));
        EXPECT_EQ(pagesAsked(4), (std::vector<std::int64_t>{1, 2, 2}));
        EXPECT_EQ(list->dataSource.size(), 20u);
        driver.reset();
        screen.reset();
    }
}

// A reply for page 2 is held back while the list starts again from page 1, and is released only
// after the refresh.
TEST_F(CarCollectViewTest, AStalePageDoesNotReachTheRefreshedList) {
    seed({}, ids(50001, 20));
    open();
    auto list = screen->carCollectView;
    ASSERT_TRUE(idle(list));
    backend().injectFault(kModelPage, backend::Fault::hold(), backend::Times::Once);
    list->loadMore();
    // Page 2 must have reached the backend before the refresh starts, or the hold could catch the
    // refresh's request instead.
    ASSERT_TRUE(backend().waitForRequest([](const backend::ReceivedRequest& r) { return r.data["pageid"] == 2; }));
    list->dropView();
    ASSERT_TRUE(driver->waitUntil([&] { return pagesAsked(4).size() == 3; }));
    // The refresh's reply has to be handled while page 2 is still held. Released earlier, the old
    // reply would not meet an already refreshed list.
    ASSERT_TRUE(testsupport::repliesHandled(1));
    backend().releaseHeld();
    ASSERT_TRUE(testsupport::repliesHandled());
    // Had the late page been appended, its five rows would make this 20.
    EXPECT_EQ(list->dataSource.size(), 15u);
}

TEST_F(CarCollectViewTest, ChoosingEveryRowByHandSaysAllAndUnchoosingOneTakesItBack) {
    seed({}, {30011, 30012, 30013});
    open();
    auto list = screen->carCollectView;
    ASSERT_TRUE(idle(list));
    showModels();
    startEditing(list);
    ASSERT_TRUE(choose(list, 0));
    ASSERT_TRUE(choose(list, 2));
    // Two of three rows is a partial choice, and reaching it reports nothing. A report comes when
    // the choice becomes complete and when it stops being so.
    EXPECT_TRUE(screen->selectAllCalls.empty());
    ASSERT_TRUE(choose(list, 1));
    EXPECT_EQ(screen->selectAllCalls, (std::vector<bool>{true}));
    ASSERT_TRUE(choose(list, 2));  // a second tap unchooses
    EXPECT_EQ(screen->selectAllCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(list->deleteArr.size(), 2u);
    EXPECT_TRUE(removals(8).empty());  // choosing alone sends nothing
    EXPECT_EQ(driver->visibleController(), screen);  // and opens nothing
}

TEST_F(CarCollectViewTest, SelectAllAfterHandChoicesSendsEachIdOnceAndTheRowsGo) {
    seed({}, {30011, 30012, 30013, 30021});
    // Marks the models as collected on the client too, so that the checks below can see the
    // deletion clear those marks.
    for (auto id : {"30011", "30012", "30013", "30021"}) CollectionData::collectCarID(id);
    open();
    auto list = screen->carCollectView;
    ASSERT_TRUE(idle(list));
    showModels();
    startEditing(list);
    ASSERT_TRUE(choose(list, 2));
    ASSERT_TRUE(choose(list, 0));
    list->selectAllEditData();
    EXPECT_EQ(list->deleteArr.size(), 4u);
    EXPECT_EQ(list->table->indexPathsForSelectedRows().size(), 4u);
    // This call carries out the deletion: the rows leave at once, before the service has replied.
    list->reloadData();
    EXPECT_TRUE(list->dataSource.empty());  // gone at once
    EXPECT_TRUE(list->deleteArr.empty());
    EXPECT_TRUE(emptyStateShows(list, "暂时还没有收藏的车型"));
    ASSERT_TRUE(driver->waitUntil([&] { return removals(8).size() == 1; }));
    // The hand choices come first in the order they were made, 30013 then 30011. Select-all adds
    // only the rows not yet chosen, 30012 and 30021. The ids are sent as strings.
    EXPECT_EQ(removals(8).front(), Value::array({"30013", "30011", "30012", "30021"}));
    // The client's marks are cleared some time after the rows have gone, so this has to wait.
    ASSERT_TRUE(driver->waitUntil([] { return !CollectionData::hasCollectCar("30021"); }));
    for (auto id : {"30011", "30012", "30013"}) EXPECT_FALSE(CollectionData::hasCollectCar(id)) << id;
    EXPECT_TRUE(serviceModels().empty());
    EXPECT_TRUE(list->dataSource.empty());
}

TEST_F(CarCollectViewTest, DeletingChosenRowsSendsTheirIdsAndTheServiceListShrinks) {
    seed({2001, 2002, 2003}, {30011, 30012, 30013});
    CollectionData::collectSeriesCarID("2002");
    CollectionData::collectSeriesCarID("2003");
    open();
    auto list = screen->seriesCollectView;
    ASSERT_TRUE(idle(list));
    startEditing(list);
    ASSERT_TRUE(choose(list, 1));
    list->reloadData();
    EXPECT_EQ(rowIds(*list), (std::vector<std::int64_t>{2001, 2003}));
    ASSERT_TRUE(driver->waitUntil([] { return !CollectionData::hasCollectSeriesCar("2002"); }));
    // One request with one id. The neighbouring 2003 keeps its mark, which shows that only the
    // chosen row was dealt with.
    EXPECT_EQ(removals(7), (std::vector<Value>{Value::array({"2002"})}));
    EXPECT_TRUE(CollectionData::hasCollectSeriesCar("2003"));
    EXPECT_EQ(serviceModels().size(), 3u);  // the model list is another list
    // A later pull-down shows what the service now keeps.
    list->table->setEditing(false);
    ASSERT_TRUE(driver->pullDown(list->table, 120));
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(rowIds(*list), (std::vector<std::int64_t>{2001, 2003}));

    // Deleting the rest shows the empty text of a series list.
    startEditing(list);
    list->selectAllEditData();
    list->reloadData();
    EXPECT_TRUE(emptyStateShows(list, "暂时还没有收藏的车系"));
}

// The rows leave the list before the service answers, so each kind of failure has to bring them
// back, leave the client's marks alone and empty the choice.
TEST_F(CarCollectViewTest, AFailedOrRefusedDeletionPutsTheRowsBack) {
    struct Case {
        const char* what;
        std::function<void(backend::BackendServer&)> arrange;
    };
    // A scripted reply stands in for the service's own, which keeps its list.
    const Value removed{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 1}, {"message", "已取消收藏"}};
    const std::vector<Case> cases = {
        {"transport failure",
         [&](backend::BackendServer& b) {
             b.script(kRemoveModels, removed);
             b.injectFault(kRemoveModels, backend::Fault::http500(), backend::Times::Once);
         }},
        {"server error",
         [&](backend::BackendServer& b) {
             b.script(kRemoveModels, removed);
             b.injectFault(kRemoveModels, backend::Fault::resultStatus(-2), backend::Times::Once);
         }},
        {"refused",
         [](backend::BackendServer& b) {
             // The inner result status is 1, just as in the successful reply. The outer status of
             // 0 is what makes this a refusal, and its message is expected as the toast.
             b.script(kRemoveModels,
                      Value{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", "删除失败"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed({}, {30011, 30012, 30013});
        CollectionData::collectCarID("30012");
        backend().clearRequests();
        open();
        auto list = screen->carCollectView;
        ASSERT_TRUE(idle(list));
        showModels();
        startEditing(list);
        // Chosen in the reverse of list order, so that putting rows back in the order of choice
        // would give 30012 before 30011 and fail the check below.
        ASSERT_TRUE(choose(list, 1));
        ASSERT_TRUE(choose(list, 0));
        c.arrange(backend());
        list->reloadData();
        EXPECT_EQ(rowIds(*list), (std::vector<std::int64_t>{30013}));
        ASSERT_TRUE(driver->waitUntil([&] { return list->dataSource.size() == 3u; })) << c.what;
        EXPECT_EQ(rowIds(*list), (std::vector<std::int64_t>{30011, 30012, 30013}));  // where they were
        EXPECT_TRUE(list->deleteArr.empty());
        EXPECT_TRUE(CollectionData::hasCollectCar("30012"));
        EXPECT_EQ(serviceModels().size(), 3u);
        EXPECT_TRUE(driver->seesContaining("澜岳 S5 2026款 1.5T 自动豪华型"));
        if (std::string(c.what) == "refused") {
            EXPECT_EQ(kit::Toast::history().back(), "删除失败");
        }
        // The scripted removal reply would otherwise carry over into the next case.
        backend().clearScripts();
        driver.reset();
        screen.reset();
    }
}

// Removing the only row brings up the empty state, so the failure has to restore the row and also
// hide that view again.
TEST_F(CarCollectViewTest, AFailedDeletionOfEveryRowHidesTheEmptyStateAgain) {
    seed({2001}, {});
    open();
    auto list = screen->seriesCollectView;
    ASSERT_TRUE(idle(list));
    startEditing(list);
    ASSERT_TRUE(choose(list, 0));
    backend().injectFault(kRemoveSeries, backend::Fault::http500(), backend::Times::Once);
    list->reloadData();
    EXPECT_TRUE(emptyStateShows(list, "暂时还没有收藏的车系"));
    ASSERT_TRUE(driver->waitUntil([&] { return list->dataSource.size() == 1u; }));
    EXPECT_TRUE(list->noDataView->hidden);
}

// The choice lives in `deleteArr` and in the table's own selection, and cancelling must clear
// both. Were an id left behind, the `reloadData` below would delete a row the user no longer has
// chosen.
TEST_F(CarCollectViewTest, CancellingSelectAllOrLeavingEditModeForgetsTheChoice) {
    seed({}, {30011, 30012});
    open();
    auto list = screen->carCollectView;
    ASSERT_TRUE(idle(list));
    showModels();
    startEditing(list);
    list->selectAllEditData();
    list->cancelSelectAllEditData();
    EXPECT_TRUE(list->deleteArr.empty());
    EXPECT_TRUE(list->table->indexPathsForSelectedRows().empty());
    ASSERT_TRUE(choose(list, 0));
    list->removeEditData();
    list->reloadData();  // nothing chosen: nothing happens
    EXPECT_EQ(list->dataSource.size(), 2u);
    EXPECT_TRUE(removals(8).empty());
}

TEST_F(CarCollectViewTest, RowTapsOpenTheSeriesOrTheModelsParameters) {
    // Needed before the taps, which open screens that belong to the cars module.
    registerCarScreens();
    seed({2001}, {30012});
    open();
    ASSERT_TRUE(idle(screen->seriesCollectView));
    ASSERT_TRUE(idle(screen->carCollectView));
    // The table is not in edit mode here, so the same tap that chooses a row in other tests opens
    // its page.
    ASSERT_TRUE(choose(screen->seriesCollectView, 0));
    driver->advance(1);
    ASSERT_NE(driver->visibleController(), screen);
    EXPECT_EQ(driver->visibleController()->className(), "CarInfoViewController");
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    showModels();
    ASSERT_TRUE(choose(screen->carCollectView, 0));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController()->className(), "StyleInfoViewController");
}

TEST_F(CarCollectViewTest, ThePagerAndTheSegmentFollowEachOther) {
    seed({2001}, {30011});
    open();
    const double w = kit::Screen::main().width;
    ASSERT_TRUE(driver->tap("车型"));
    // The model list is the second page, one screen width along, so an offset of `w` corresponds
    // to a segment progress of 1.
    EXPECT_DOUBLE_EQ(screen->scroll->contentOffset().x, w);  // at once, not animated
    EXPECT_FLOAT_EQ(screen->segment->progress(), 1);
    ASSERT_TRUE(driver->drag(screen->scroll, {w / 2, 0}, 4));
    driver->advance(1);
    // Progress is the offset divided by the page width. The check holds wherever the pager comes
    // to rest after the drag, so it does not depend on which page wins.
    EXPECT_NEAR(screen->segment->progress(), screen->scroll->contentOffset().x / w, 1e-6);
    // An offset set in code must move the segment just as a drag does.
    screen->scroll->setContentOffset({0, 0});
    EXPECT_FLOAT_EQ(screen->segment->progress(), 0);
}

}  // namespace collect_view
}  // namespace client
