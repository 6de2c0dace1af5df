// The favourites screen against the stand-in: four first pages at once,
// paging of the post tab, the edit bar with choosing, select-all, paging
// out of edit mode, deleting through the lists and the favourites store,
// refused deletions, and what a row opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/ui/Image.h"
#include "src/cars/CarScreens.h"
#include "src/media/ZHRecordTool.h"
#include "src/news/DetailsViewController.h"
#include "src/news/NewsScreens.h"
#include "src/posts/DiscussDetailController.h"
#include "src/posts/PostScreens.h"
#include "src/session/CollectionData.h"
#include "src/ui/RoutedScreen.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/MyCollectController.h"
#include "src/user/UserScreens.h"
#include "tests/src/posts/ComposerTest.h"

namespace client::user_test {
namespace {

using kit::Value;

// The three parts here are what sent() compares. Series and models share prefix and funid and
// differ by op, 7 or 8, while articles and posts are both deleted through kCollectionsOp, so a
// test has to read the body's "type" to see which of the two was meant.
const backend::Operation kRemoveSeriesOp{"vantrel_cardata", 4, 7};
const backend::Operation kRemoveModelsOp{"vantrel_cardata", 4, 8};
const backend::Operation kCollectionsOp{"QA_platform", 30, 3};

// Fixture for the favourites screen. A test seeds the store first, because open() loads all four
// lists at once, then drives the screen through the driver and reads the lists' public state or
// the recorded requests. The request log keeps growing through a test, so those that count
// removals clear it or rely on none having been sent before.
class MyCollectTest : public testsupport::ComposerTest {
protected:
    // The registrations come after the base set-up and before any test body, since open() goes
    // through the router by name and rows lead on to post, car and news screens.
    void SetUp() override {
        ComposerTest::SetUp();
        registerUserScreens();
        registerPostScreens();
        registerCarScreens();
        registerNewsScreens();
    }
    void TearDown() override {
        // Without this the member would hold the controller until the fixture object is destroyed,
        // which is after the base TearDown has run.
        screen.reset();
        ComposerTest::TearDown();
    }
    void open() {
        // The cast gives null when the router hands back nothing or a controller of another class,
        // so the check below covers both.
        screen = std::dynamic_pointer_cast<MyCollectController>(ScreenRouter::push(*nav, "myCollect", "", Value::dict()));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(settled());
    }
    bool busy() const {
        // Both ends of each list count: the header runs for a refresh and the footer for loading
        // more. Tabs that are not on screen are included, so one slow list keeps the whole screen
        // busy.
        for (auto* c : std::initializer_list<TugloadComponent*>{
                 screen->seriesCollectView->header.get(), screen->seriesCollectView->footer.get(),
                 screen->carCollectView->header.get(), screen->carCollectView->footer.get(),
                 screen->articleCollectView->header.get(), screen->articleCollectView->footer.get(),
                 screen->myPostView->header.get(), screen->myPostView->footer.get()}) {
            if (c->isRefreshing()) return true;
        }
        return false;
    }
    // Lets the driver run until busy() is false. Callers assert the result before they read row
    // counts or page lists, which would otherwise be taken halfway through a load.
    bool settled() { return driver->advanceUntilIdle([&] { return busy(); }, {0.2, 20, 0.3}); }
    // The community's favourites requests of a type: their page numbers.
    std::vector<std::int64_t> collectionPages(std::int64_t type) {
        std::vector<std::int64_t> out;
        for (const auto& r : backend().requests()) {
            // Op 1 is the page load; deletions use the same prefix and funid with op 3 and must
            // not be counted. Repeats are kept, so a retried second page reads as {1, 2, 2}.
            if (r.prefix == "QA_platform" && r.funid == 30 && r.opType() == 1 && r.data["type"].integerValue() == type) {
                out.push_back(r.data["pageid"].integerValue());
            }
        }
        return out;
    }
    std::vector<std::int64_t> carPages(std::int64_t op) {
        std::vector<std::int64_t> out;
        for (const auto& r : backend().requests()) {
            // Funid 4 with the op is enough to pick these out, as the community's favourites go
            // under funid 30.
            if (r.funid == 4 && r.opType() == op) out.push_back(r.data["pageid"].integerValue());
        }
        return out;
    }
    // Gives the bodies of the requests that match all three parts of the operation. An empty
    // result proves nothing was sent, and a size of one proves several rows went in a single
    // request.
    std::vector<Value> sent(const backend::Operation& op) {
        std::vector<Value> out;
        for (const auto& r : backend().requests()) {
            if (r.prefix == op.prefix && r.funid == op.funid && r.opType() == op.opType) out.push_back(r.data);
        }
        return out;
    }
    // The first n of the demo account's own favourites: 5001..5003, 6002..6018.
    void seedPosts(int n) {
        backend().withStore([&](backend::Store& store) {
            Value ids = Value::array();
            // The jump in ids falls after the third: i = 2 gives 5003, i = 3 gives 6002 and i = 19
            // gives 6018. The array replaces what the account had, so n = 0 leaves it without
            // favourites.
            for (int i = 0; i < n; ++i) ids.push(i < 3 ? 5001 + i : 6002 + (i - 3));
            store.at("post_collections")["10086"] = ids;
        });
    }
    // Taps the title in the tab strip and waits for the pager to come to rest, so that the tab's
    // rows can be tapped or scrolled next.
    void showTab(const char* title) {
        ASSERT_TRUE(driver->tap(title)) << driver->lastError();
        driver->settle();
    }
    // The same button enters and leaves edit mode, so a second call ends it. The half second lets
    // the bar finish its move before a test looks at its frame.
    bool tapEdit() {
        bool ok = driver->tap(screen->editBtn);
        driver->advance(0.5);
        return ok;
    }
    // Each item is a section of its own with a single row 0, so the section number picks the item.
    // In the post table the posts start at section 1. In edit mode the call toggles the choice;
    // outside it the row opens.
    bool chooseRow(const std::shared_ptr<kit::TableView>& table, int section) {
        return driver->selectRow(table, kit::IndexPath::forRow(0, section));
    }
    // Flag and picture must agree with the asked state. A button whose picture lags behind its
    // flag fails for true and for false alike, so this is stricter than looking at isSelected().
    bool selectAllShows(bool on) const {
        return screen->selectAllBtn->isSelected() == on &&
               screen->selectAllBtn->zanImage->image == kit::Image::named(on ? "us_collect_select" : "us_collect_unselect");
    }
    // Ids in the order the rows stand, so a comparison checks the order as well as the set.
    std::vector<std::int64_t> postIds() const {
        std::vector<std::int64_t> out;
        for (const Value& p : screen->myPostView->latestArray.arr()) out.push_back(p["id"].integerValue());
        return out;
    }
    // Shown means the bar's top is one bar height above the screen's lower edge; hidden, its top
    // lies on the edge itself.
    bool barShown() const {
        return screen->bottomView->frame().y == kit::Screen::main().height - MyCollectController::kEditBarHeight;
    }

    std::shared_ptr<MyCollectController> screen;
};

TEST_F(MyCollectTest, OpeningAsksForTheFourFirstPagesOnceAndFillsTheTabs) {
    open();
    EXPECT_EQ(carPages(3), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(carPages(4), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(collectionPages(2), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(collectionPages(1), (std::vector<std::int64_t>{1}));
    for (const char* title : {"我的收藏", "车系", "车型", "文章", "帖子", "编辑"}) EXPECT_TRUE(driver->sees(title)) << title;
    EXPECT_EQ(screen->scroll->frame().y, 104);
    EXPECT_DOUBLE_EQ(screen->scroll->contentSize().width, 4 * kit::Screen::main().width);
    // A page holds 15 rows. The 6 series fall short of it, while the other three lists get a full
    // first page.
    EXPECT_EQ(screen->seriesCollectView->dataSource.size(), 6u);
    EXPECT_EQ(screen->carCollectView->dataSource.size(), 15u);
    EXPECT_EQ(screen->articleCollectView->dataSource.size(), 15u);
    EXPECT_EQ(screen->myPostView->latestArray.size(), 15u);
    // 6 series end their list; 15 articles keep it open, and the next page ends it.
    EXPECT_EQ(screen->seriesCollectView->footer->state(), TugloadComponent::NoMoreData);
    EXPECT_NE(screen->articleCollectView->footer->state(), TugloadComponent::NoMoreData);
    showTab("文章");
    // Loading more hangs on the footer of the table being scrolled, which is why the article tab
    // is brought on screen first. Page two adds the last 3 rows, 15 + 3 = 18, and being short it
    // closes the list.
    ASSERT_TRUE(driver->scrollToBottom(screen->articleCollectView->table, 80));
    ASSERT_TRUE(settled());
    EXPECT_EQ(collectionPages(2), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(screen->articleCollectView->dataSource.size(), 18u);
    EXPECT_EQ(screen->articleCollectView->footer->state(), TugloadComponent::NoMoreData);
    // The bar waits below the screen.
    EXPECT_EQ(screen->bottomView->frame().y, kit::Screen::main().height);
}

// A full page cannot tell whether more rows follow. With exactly 15 stored the footer therefore
// stays open although nothing is left, and with 14 or none it closes straight away.
TEST_F(MyCollectTest, FavouritePostsPageOnAFullPageAndEndOnAShortOne) {
    struct Case {
        int stored;
        bool more;
    };
    for (const Case& c : {Case{15, true}, Case{14, false}, Case{0, false}}) {
        SCOPED_TRACE(c.stored);
        seedPosts(c.stored);
        backend().clearRequests();
        open();
        auto& list = *screen->myPostView;
        EXPECT_EQ(list.latestArray.size(), std::size_t(c.stored));
        EXPECT_EQ(list.footer->state() != TugloadComponent::NoMoreData, c.more);
        if (c.stored == 0) {
            showTab("帖子");
            EXPECT_TRUE(driver->sees("暂时还没有收藏的帖子"));
        }
        // Each pass leaves the screen and lets the transition end, so the next open() builds a new
        // controller from the newly seeded store.
        ASSERT_TRUE(driver->back());
        driver->advance(1);
    }
}

TEST_F(MyCollectTest, AFailedLoadMoreOfArticlesOrPostsIsAskedForAgain) {
    struct Case {
        const char* tab;
        std::int64_t type;
        std::size_t all;
    };
    for (const Case& c : {Case{"文章", 2, 18}, Case{"帖子", 1, 20}}) {
        SCOPED_TRACE(c.tab);
        seedPosts(20);
        backend().clearRequests();
        open();
        showTab(c.tab);
        // Articles keep rows and page number in their own view, while the posts' page number lives
        // on the controller as myPostPage. The flag chooses the matching table, rows and counter.
        const bool articles = c.type == 2;
        auto table = articles ? screen->articleCollectView->table : screen->myPostView->discussTable;
        auto rows = [&] {
            return articles ? screen->articleCollectView->dataSource.size() : screen->myPostView->latestArray.size();
        };
        // Set after open(), so the first page has already arrived, and for one request, so the
        // second scroll gets a real answer.
        backend().injectFault(backend::Operation{"QA_platform", 30, 1}, backend::Fault::http500(), backend::Times::Once);
        ASSERT_TRUE(driver->scrollToBottom(table, 80));
        ASSERT_TRUE(settled());
        // The counter must stay on 1 after the failure. Had it moved to 2, the next scroll would
        // ask for page 3 and the rows of page 2 would be missing for good.
        EXPECT_EQ(articles ? std::int64_t(screen->articleCollectView->page) : std::int64_t(screen->myPostPage), 1);
        EXPECT_EQ(rows(), 15u);
        ASSERT_TRUE(driver->scrollToBottom(table, 80));
        ASSERT_TRUE(settled());
        // First page, the failed second page, the second page again. The row count then reaches
        // the whole list, 18 articles or 20 posts, with no row doubled.
        EXPECT_EQ(collectionPages(c.type), (std::vector<std::int64_t>{1, 2, 2}));
        EXPECT_EQ(rows(), c.all);
        ASSERT_TRUE(driver->back());
        driver->advance(1);
    }
}

TEST_F(MyCollectTest, TheClipStopsOnAPagerMoveARefreshAndLeaving) {
    seedPosts(3);
    open();
    auto player = ZHRecordTool::shareZHRecordTool();
    // Hands the screen the shared player, as if a clip in a row had been started. isPlaying is
    // then set by hand before each of the three steps, because the step before has cleared it.
    screen->getCurrentVoiceView(player);
    player->isPlaying = true;
    showTab("帖子");
    EXPECT_FALSE(player->isPlaying);
    player->isPlaying = true;
    ASSERT_TRUE(driver->pullDown(screen->myPostView->discussTable, 120));
    ASSERT_TRUE(settled());
    // The second 1 shows that the pull really refreshed the list, so the stop checked next belongs
    // to a refresh and not to a mere scroll.
    EXPECT_EQ(collectionPages(1), (std::vector<std::int64_t>{1, 1}));
    EXPECT_FALSE(player->isPlaying);
    player->isPlaying = true;
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    EXPECT_FALSE(player->isPlaying);
}

TEST_F(MyCollectTest, EditingPutsOnlyTheCurrentTableInChoosingModeAndDeleteWithNothingChosenSendsNothing) {
    open();
    showTab("文章");
    ASSERT_TRUE(tapEdit());
    EXPECT_EQ(screen->editBtn->currentTitle(), "完成");
    EXPECT_TRUE(screen->articleCollectView->table->isEditing());
    EXPECT_FALSE(screen->seriesCollectView->table->isEditing());
    EXPECT_FALSE(screen->carCollectView->table->isEditing());
    EXPECT_FALSE(screen->myPostView->discussTable->isEditing());
    // Choosing mode is for the current table alone, but bouncing is switched off on all four.
    for (auto table : {screen->seriesCollectView->table, screen->carCollectView->table,
                       screen->articleCollectView->table, screen->myPostView->discussTable}) {
        EXPECT_FALSE(table->bounces);
    }
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(driver->sees("全选"));

    backend().clearRequests();
    // With nothing chosen the delete button acts like "完成": edit mode ends, bouncing returns, the
    // bar goes down, the rows stay and no removal is sent.
    ASSERT_TRUE(driver->tap("删除"));
    driver->advance(0.5);
    EXPECT_EQ(screen->editBtn->currentTitle(), "编辑");
    EXPECT_FALSE(screen->articleCollectView->table->isEditing());
    EXPECT_TRUE(screen->articleCollectView->table->bounces);
    EXPECT_EQ(screen->bottomView->frame().y, kit::Screen::main().height);
    EXPECT_TRUE(sent(kCollectionsOp).empty());
    EXPECT_EQ(screen->articleCollectView->dataSource.size(), 15u);
}

TEST_F(MyCollectTest, ChoosingEveryRowByHandTurnsSelectAllOnAndGivingOneUpTurnsItOff) {
    open();
    ASSERT_TRUE(tapEdit());
    auto table = screen->seriesCollectView->table;
    // The sixth choice makes the chosen rows equal in number to the list, and that alone must
    // light select-all without its button being tapped.
    for (int s = 0; s < 6; ++s) ASSERT_TRUE(chooseRow(table, s)) << driver->lastError();
    EXPECT_TRUE(selectAllShows(true));
    ASSERT_TRUE(chooseRow(table, 2));  // a second tap gives the row up
    EXPECT_TRUE(selectAllShows(false));
    // Six chosen less the one given up. Select-all going off must not drop the other five.
    EXPECT_EQ(screen->seriesCollectView->deleteArr.size(), 5u);

    // "全选" takes every row and, tapped again, gives every one up.
    ASSERT_TRUE(driver->tap("全选"));
    EXPECT_TRUE(selectAllShows(true));
    EXPECT_EQ(screen->seriesCollectView->deleteArr.size(), 6u);
    ASSERT_TRUE(driver->tap("全选"));
    EXPECT_TRUE(selectAllShows(false));
    EXPECT_TRUE(screen->seriesCollectView->deleteArr.empty());

    // Leaving by "完成" drops the choice and turns select-all off.
    ASSERT_TRUE(driver->tap("全选"));
    // The button reads "完成" at this point, so this tap leaves edit mode. The six chosen rows are
    // forgotten, not deleted, as the row count below shows.
    ASSERT_TRUE(tapEdit());
    EXPECT_TRUE(selectAllShows(false));
    EXPECT_TRUE(screen->seriesCollectView->deleteArr.empty());
    EXPECT_EQ(screen->seriesCollectView->dataSource.size(), 6u);
}

TEST_F(MyCollectTest, MovingThePagerWhileEditingLeavesEditModeAndDropsEveryChoice) {
    open();
    showTab("车型");
    ASSERT_TRUE(tapEdit());
    ASSERT_TRUE(chooseRow(screen->carCollectView->table, 0));
    ASSERT_TRUE(driver->tap("全选"));
    // Makes sure there is a choice to lose; otherwise the empty array expected after the drag
    // would prove nothing.
    ASSERT_FALSE(screen->carCollectView->deleteArr.empty());
    const double w = kit::Screen::main().width;
    ASSERT_TRUE(driver->drag(screen->scroll, {-w / 3, 0}, 4));
    // Read right after the drag, before any time is advanced, so edit mode has to end with the
    // movement itself and not when the pager comes to rest.
    EXPECT_EQ(screen->editBtn->currentTitle(), "编辑");
    EXPECT_EQ(screen->bottomView->frame().y, kit::Screen::main().height);  // at once
    EXPECT_FALSE(screen->carCollectView->table->isEditing());
    EXPECT_TRUE(screen->carCollectView->table->bounces);
    EXPECT_TRUE(screen->carCollectView->deleteArr.empty());
    EXPECT_TRUE(screen->seriesCollectView->deleteArr.empty());
    EXPECT_TRUE(selectAllShows(false));
    driver->advance(1);
    // The strip follows the pager wherever it stops: an offset of two screen widths must give a
    // progress of 2.
    EXPECT_NEAR(screen->segment->progress(), screen->scroll->contentOffset().x / w, 1e-6);
}

TEST_F(MyCollectTest, DeletingTwoSeriesSendsBothIdsAndDropsThemFromTheFavouritesStore) {
    // Three ids are put in the favourites store but two rows are chosen, so 2102 shows that the
    // deletion removes the chosen ids and does not empty the store.
    for (const char* id : {"2001", "2107", "2102"}) CollectionData::collectSeriesCarID(id);
    open();
    ASSERT_TRUE(tapEdit());
    ASSERT_TRUE(chooseRow(screen->seriesCollectView->table, 0));
    ASSERT_TRUE(chooseRow(screen->seriesCollectView->table, 1));
    backend().clearRequests();
    ASSERT_TRUE(driver->tap("删除"));
    EXPECT_EQ(screen->seriesCollectView->dataSource.size(), 4u);  // at once
    // The rows leave at the tap, while the store is waited for, since it drops the ids later.
    ASSERT_TRUE(driver->waitUntil([&] { return !CollectionData::hasCollectSeriesCar("2001"); }));
    const auto removals = sent(kRemoveSeriesOp);
    ASSERT_EQ(removals.size(), 1u);
    // One request carries both ids, as strings and in row order.
    EXPECT_EQ(removals[0]["biz_ids"], Value::array({"2001", "2107"}));
    EXPECT_FALSE(CollectionData::hasCollectSeriesCar("2107"));
    EXPECT_TRUE(CollectionData::hasCollectSeriesCar("2102"));
    EXPECT_EQ(screen->editBtn->currentTitle(), "编辑");
}

TEST_F(MyCollectTest, DeletingFavouritePostsAsksTheServerAndTheStoreForgetsThem) {
    for (const char* id : {"5001", "5002", "5003"}) CollectionData::collectPostID(id);
    // Rows come from the back end and hasCollectPost() reads the client's own store, so both are
    // filled with the same three posts before the screen opens.
    seedPosts(3);
    open();
    showTab("帖子");
    ASSERT_TRUE(tapEdit());
    // Posts start at section 1, so sections 1 and 3 are 5001 and 5003, and 5002 between them
    // stays.
    ASSERT_TRUE(chooseRow(screen->myPostView->discussTable, 1));
    ASSERT_TRUE(chooseRow(screen->myPostView->discussTable, 3));
    ASSERT_TRUE(driver->tap("删除"));
    EXPECT_EQ(postIds(), (std::vector<std::int64_t>{5002}));
    ASSERT_TRUE(driver->waitUntil([&] { return !CollectionData::hasCollectPost("5001"); }));
    const auto removals = sent(kCollectionsOp);
    ASSERT_EQ(removals.size(), 1u);
    // Type 1 marks the removal as one of posts; articles go through the same operation.
    EXPECT_EQ(removals[0]["type"].integerValue(), 1);
    EXPECT_FALSE(CollectionData::hasCollectPost("5003"));
    EXPECT_TRUE(CollectionData::hasCollectPost("5002"));
    // The server forgot them too: a pull-down brings back only the one kept.
    ASSERT_TRUE(driver->pullDown(screen->myPostView->discussTable, 120));
    ASSERT_TRUE(settled());
    EXPECT_EQ(postIds(), (std::vector<std::int64_t>{5002}));
}

TEST_F(MyCollectTest, ARefusedDeletionPutsTheRowsBackOnEveryTab) {
    struct Case {
        const char* tab;
        backend::Operation op;
    };
    // The inner status is 1 and the outer one 0: an answer does arrive, and it is a refusal, not a
    // request that failed.
    const Value refused{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", "删除失败"}};
    for (const Case& c : {Case{"车系", kRemoveSeriesOp}, Case{"车型", kRemoveModelsOp}, Case{"文章", kCollectionsOp},
                          Case{"帖子", kCollectionsOp}}) {
        SCOPED_TRACE(c.tab);
        seedPosts(3);
        open();
        showTab(c.tab);
        const int tab = screen->currentTab();
        // Reads the current tab's rows afresh on each call, so the same function serves for the
        // copy taken before, the count after the tap and the wait for the rows to return.
        auto rows = [&]() -> Value {
            if (tab == MyCollectController::kSeriesTab) return screen->seriesCollectView->dataSource;
            if (tab == MyCollectController::kModelsTab) return screen->carCollectView->dataSource;
            if (tab == MyCollectController::kArticlesTab) return screen->articleCollectView->dataSource;
            return screen->myPostView->latestArray;
        };
        auto table = tab == MyCollectController::kSeriesTab     ? screen->seriesCollectView->table
                     : tab == MyCollectController::kModelsTab   ? screen->carCollectView->table
                     : tab == MyCollectController::kArticlesTab ? screen->articleCollectView->table
                                                                : screen->myPostView->discussTable;
        // The posts' first section is not a post, so choosing starts one further down there.
        const int first = tab == MyCollectController::kPostsTab ? 1 : 0;
        const Value before = rows();
        ASSERT_TRUE(tapEdit());
        ASSERT_TRUE(chooseRow(table, first));
        ASSERT_TRUE(chooseRow(table, first + 1));
        backend().script(c.op, refused);
        ASSERT_TRUE(driver->tap("删除"));
        // Both rows are gone before the refusal has come back. Only then can the next wait show
        // that they were put back and not that they never left.
        EXPECT_EQ(rows().size(), before.size() - 2);
        // The whole list is compared, so the two rows must return unchanged and to their old
        // places.
        ASSERT_TRUE(driver->waitUntil([&] { return rows() == before; }));
        // Articles and posts are deleted through the same operation, so a script left over from
        // one pass could answer in the next.
        backend().clearScripts();
        ASSERT_TRUE(driver->back());
        driver->advance(1);
    }
}

TEST_F(MyCollectTest, RowsOpenTheirPostSeriesModelOrBoard) {
    seedPosts(3);
    open();
    ASSERT_TRUE(chooseRow(screen->seriesCollectView->table, 0));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController()->className(), "CarInfoViewController");
    ASSERT_TRUE(driver->back());
    driver->advance(1);

    showTab("帖子");
    // Section 1 is the first post. Outside edit mode the same call that chooses a row opens it.
    ASSERT_TRUE(chooseRow(screen->myPostView->discussTable, 1));
    driver->advance(1);
    auto post = std::dynamic_pointer_cast<DiscussDetailController>(nav->topViewController());
    ASSERT_TRUE(post);
    EXPECT_EQ(post->postID, 5001);
    EXPECT_FALSE(post->isFinePost);  // never the fine badge from here
    ASSERT_TRUE(driver->back());
    driver->advance(1);

    // A board tag opens the board, as on my posts.
    ASSERT_TRUE(driver->tap("提车作业")) << driver->lastError();
    driver->advance(1);
    // The board comes up as a RoutedScreen that holds the target's name and its data, so the route
    // itself can be checked without a board's contents.
    auto board = std::dynamic_pointer_cast<RoutedScreen>(nav->topViewController());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->target, "carPlate");
    EXPECT_EQ(board->data, (Value{{"tagID", 105}, {"platename", "提车作业"}}));
}

TEST_F(MyCollectTest, AnArticleRowOpensItsPageAndAnImageArticleItsGallery) {
    open();
    showTab("文章");
    const Value& rows = screen->articleCollectView->dataSource;
    int article = -1, gallery = -1;
    // Looks up the first row of either kind by its "type" instead of fixing positions in the
    // seeded list. An index still at -1 means the kind is absent, and the assertions below stop
    // the test.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::int64_t type = rows.at(i)["type"].integerValue();
        if (type == 1 && article < 0) article = int(i);
        if (type == 2 && gallery < 0) gallery = int(i);
    }
    ASSERT_GE(article, 0);
    ASSERT_GE(gallery, 0);

    ASSERT_TRUE(chooseRow(screen->articleCollectView->table, article));
    driver->advance(1);
    auto page = std::dynamic_pointer_cast<DetailsViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    // The whole row travels to the page, not just its id.
    EXPECT_EQ(page->newsInfo, rows.at(std::size_t(article)));
    EXPECT_EQ(page->newsType, 1);
    EXPECT_EQ(page->fatherType, 2);
    ASSERT_TRUE(screen->imageView);
    EXPECT_TRUE(screen->imageView->hidden);
    ASSERT_TRUE(driver->back());
    driver->advance(1);
    // The second row can be chosen only from this screen, so the way back is confirmed first.
    ASSERT_EQ(nav->topViewController(), screen);

    ASSERT_TRUE(chooseRow(screen->articleCollectView->table, gallery));
    driver->advance(1);
    EXPECT_EQ(nav->topViewController()->className(), "NewsGalleryController");
}

TEST_F(MyCollectTest, TheRouterOpensTheScreenAndAnArticleKindWithoutAPageOpensNothing) {
    open();
    EXPECT_EQ(driver->visibleController(), screen);
    // Calls the method directly with an article of type 4, a kind that has no page, where 1 opens
    // the details and 2 the gallery. The call must leave the favourites screen on top.
    screen->pushToNextControllerWithType(6, Value::dict(), Value{{"id", 1}, {"type", 4}});
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), screen);
}

TEST_F(MyCollectTest, BadPostPagesNeitherCrashNorBendIds) {
    // Posts and articles both load through this operation. One scripted reply therefore carries
    // the keys of both, "postDetail" and "atitle", and it is scripted for always because the two
    // first loads each ask.
    const backend::Operation page{"QA_platform", 30, 1};
    const Value ok{{"status", 1}, {"reason", ""}};
    // A dictionary where the rows belong: empty tabs.
    backend().script(page, Value{{"result", ok}, {"postDetail", {{"id", 5001}}}, {"atitle", {{"id", 10100}}}},
                     backend::Times::Always);
    open();
    showTab("帖子");
    EXPECT_TRUE(screen->myPostView->latestArray.empty());
    EXPECT_TRUE(driver->sees("暂时还没有收藏的帖子"));
    showTab("文章");
    EXPECT_TRUE(screen->articleCollectView->dataSource.empty());
    EXPECT_TRUE(driver->sees("暂时还没有收藏的文章"));
    ASSERT_TRUE(driver->back());
    driver->advance(1);

    // 500 rows with ids past 32 bits, one row without an id: every id goes whole, the row without one stays.
    constexpr std::int64_t kBig = (std::int64_t(1) << 40) + 5;
    // kBig is 1099511627781, that is 2^40 + 5. Cut to 32 bits it would become 5, so a narrowed id
    // would show at once in the removal.
    Value rows = Value::array();
    for (int i = 0; i < 500; ++i) {
        Value row{{"id", kBig + i}, {"uid", "10234"}, {"nickname", "小鹿驾到"}, {"topic", "帖子" + std::to_string(i)},
                  {"content", "内容"}, {"postImages", Value::array()}, {"postRefTags", Value::array()}};
        if (i == 7) row.erase("id");
        rows.push(row);
    }
    backend().clearScripts();
    backend().script(page, Value{{"result", ok}, {"postDetail", rows}}, backend::Times::Always);
    backend().clearRequests();
    open();
    showTab("帖子");
    ASSERT_EQ(screen->myPostView->latestArray.size(), 500u);
    ASSERT_TRUE(tapEdit());
    ASSERT_TRUE(driver->tap("全选"));
    backend().clearScripts();
    ASSERT_TRUE(driver->tap("删除"));
    // The row without an id cannot be named in a removal, so it is kept though select-all had
    // taken it.
    ASSERT_EQ(screen->myPostView->latestArray.size(), 1u);
    EXPECT_FALSE(screen->myPostView->latestArray.at(0).has("id"));
    ASSERT_TRUE(driver->waitUntil([&] { return !sent(kCollectionsOp).empty(); }));
    const auto removals = sent(kCollectionsOp);
    ASSERT_EQ(removals.size(), 1u);
    const Value& ids = removals[0]["ids"];
    ASSERT_EQ(ids.size(), 499u);
    EXPECT_EQ(ids.at(0), Value(std::to_string(kBig)));
    // Leaving out row 7 moves the later rows up by one: index 7 holds kBig + 8, and the last
    // index, 498, holds kBig + 499.
    EXPECT_EQ(ids.at(498), Value(std::to_string(kBig + 499)));
}

}  // namespace
}  // namespace client::user_test
