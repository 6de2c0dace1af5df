// The article list as the favourites screen embeds it: a small host asks
// the stand-in for the signed-in user's favourite articles and fills the
// list; a person pages, taps rows and deletes chosen favourites in edit mode.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Screen.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/news/ArticleCollectCell.h"
#include "src/news/ArticleCollectView.h"
#include "src/news/NewsScreens.h"
#include "src/net/WebService.h"
#include "src/session/CollectionData.h"
#include "src/session/Users.h"
#include "src/ui/ArticleListHook.h"
#include "tests/src/support/ClientTest.h"

namespace client::article_list {
namespace {

using kit::Value;

// The 30 and the 1 or 3 after it are the same numbers by which pagesAsked and removals pick
// requests out of the log, so a change here has to be made there too.
const backend::Operation kFavouritesPage{"QA_platform", 30, 1};
const backend::Operation kDropFavourites{"QA_platform", 30, 3};

// A favourites page as a host screen keeps it: it reaches the list only
// through the base's hook, asks the service for the pages the list wants,
// and hears the select-all state and the taps.
class FavouritesHost : public kit::ViewController, public HotViewDelegate {
public:
    // Holds the three arguments of one tap callback, so a test can check the code, the picture's
    // frame and the article separately after the tap.
    struct Push {
        std::int64_t type;
        Value uiInfo;
        Value dataInfo;
    };
    std::shared_ptr<ArticleListView> list;
    std::vector<bool> selectAllCalls;
    std::vector<Push> pushes;

    // The list starts 64 points down and takes the rest of the height. If the hook makes no list,
    // the host stays without one and open() reports it through its last assertion.
    void viewDidLoad() override {
        kit::ViewController::viewDidLoad();
        const kit::Rect b = view()->bounds();
        list = ArticleListHook::make({0, 64, b.width, b.height - 64});
        if (!list) return;
        // The cast crosses from the view controller to the delegate base. shared_from_this needs
        // the host to be owned by a shared_ptr already, which is how open() creates it.
        list->delegate = std::dynamic_pointer_cast<HotViewDelegate>(shared_from_this());
        view()->addSubview(list);
    }
    // A refresh and a load of more both end in ask(), which reads list->page. The list must
    // therefore have set its page number before it calls; the host itself changes that number only
    // in failed().
    void dropViewDidBeginRefreshing(std::int64_t) override { ask(); }
    void loadMoreData(std::int64_t) override { ask(); }
    void isSelectAll(bool all) override { selectAllCalls.push_back(all); }
    void pushToNextControllerWithType(std::int64_t type, const Value& uiInfo, const Value& dataInfo) override {
        pushes.push_back({type, uiInfo, dataInfo});
    }

private:
    // Asks for the page the list stands at. The page is captured by value, so the reply is handled
    // as the page it was asked for even if list->page has moved on since. The weak pointer lets a
    // reply that arrives after the host is gone fall away without touching it.
    void ask() {
        std::weak_ptr<FavouritesHost> weak = std::static_pointer_cast<FavouritesHost>(shared_from_this());
        const std::int64_t page = list->page;
        WebService::getCollectionListWithType(
            2, page,
            [weak, page](Value reply, Value) {
                if (auto s = weak.lock()) s->show(page, reply.get("atitle"));
            },
            [weak, page](const kit::HttpError&) {
                if (auto s = weak.lock()) s->failed(page);
            });
    }
    // Page 1 replaces the rows and later pages append to them. A reply whose rows are not an array
    // counts as an empty page: on page 1 it leaves the list empty, and on a later page it keeps
    // what is there.
    void show(std::int64_t page, const Value& rows) {
        // A list can be without a header, as removeRefreshHeader leaves it, so the header is
        // checked here while the footer is used directly.
        if (list->header) list->header->endRefreshing();
        if (page == 1) list->dataSource = Value::array();
        if (rows.isArray()) {
            for (const Value& r : rows.arr()) list->dataSource.push(r);
        }
        // A full page is 15 rows. Fifteen keep the footer ready for another page, 14 or fewer end
        // the paging. With 18 favourites, page 1 brings 15 and page 2 brings 3, which closes the
        // list.
        if (rows.isArray() && rows.size() > 14) {
            list->footer->endRefreshing();
        } else {
            list->footer->endRefreshingWithNoMoreData();
        }
        list->table->reloadData();
        // Type 0 is the state for a list without favourites, type 1 in failed() the one for a lost
        // connection. The view may not have been made yet when rows arrive, hence the check before
        // hiding it.
        if (list->dataSource.empty()) {
            list->noNetworkWithtype(0);
        } else if (list->noDataView) {
            list->noDataView->hidden = true;
        }
    }
    // A failed first page shows the retry state and leaves the rows alone. A failed later page
    // puts the number back, so the next load asks for it again: after page 2 fails the list stands
    // at 1, and loading more asks for 2 once more.
    void failed(std::int64_t page) {
        if (list->header) list->header->endRefreshing();
        list->footer->endRefreshing();
        if (page == 1) {
            list->noNetworkWithtype(1);
        } else {
            list->page = page - 1;
        }
    }
};

class ArticleCollectViewTest : public testsupport::ClientTest {
protected:
    // The uid 501 is also the key under which seed() and serviceIds() reach the store; signed in
    // as another user, the list would not show the seeded favourites.
    void SetUp() override {
        ClientTest::SetUp();
        registerNewsScreens();
        Users::updateSignInRecord(Value{{"user_info", {{"uid", "501"}}}});
    }
    // The driver was built on the navigation controller, which holds the host, so they are
    // released from the outside in, and the base class tears down after the screens are let go.
    void TearDown() override {
        driver.reset();
        nav.reset();
        host.reset();
        ClientTest::TearDown();
    }
    // The user's favourites on the service, newest first.  Feed items
    // 10100 to 10135 exist; 10103 and 10117 are image news, 10110 a group.
    void seed(const std::vector<std::int64_t>& ids) {
        // Replaces the user's whole list, so a second call in one test does not add to the first.
        // The order given is the order in which the rows come back.
        Value list = Value::array();
        for (auto id : ids) list.push(id);
        backend().withStore([&](backend::Store& store) { store.at("article_collections")["501"] = list; });
    }
    // Counts up from first: range(10100, 3) gives 10100, 10101, 10102.
    static std::vector<std::int64_t> range(std::int64_t first, int count) {
        std::vector<std::int64_t> out;
        for (int i = 0; i < count; ++i) out.push_back(first + i);
        return out;
    }
    // Builds a new host and stack on every call, which lets one test open the screen several
    // times. The host is pushed over a blank root, and the second on the clock lets the push
    // finish before the list is checked.
    void open() {
        host = std::make_shared<FavouritesHost>();
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav);
        ASSERT_TRUE(driver->push(host));
        driver->advance(1);
        ASSERT_TRUE(host->list);
    }
    ArticleListView& list() { return *host->list; }
    // Waits for the list's reply; a control ends its refreshing a little
    // later on the clock, so the clock moves in small steps between waits.
    bool idle() {
        // The condition is true while the list is busy, so both controls must have stopped before
        // the wait ends. A missing header counts as not refreshing.
        return driver->advanceUntilIdle(
            [&] { return (list().header && list().header->isRefreshing()) || list().footer->isRefreshing(); });
    }
    // Page numbers in the order asked, taken from the log since it was last cleared. Repeats are
    // kept, so a retry shows up as the same page twice.
    std::vector<std::int64_t> pagesAsked() {
        std::vector<std::int64_t> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == 30 && r.opType() == 1) out.push_back(r.data["pageid"].integerValue());
        }
        return out;
    }
    // One entry for each deletion request, holding its whole id list; this shows both how many
    // requests went out and in what order the ids were sent.
    std::vector<Value> removals() {
        std::vector<Value> out;
        for (const auto& r : backend().requests()) {
            if (r.funid == 30 && r.opType() == 3) out.push_back(r.data["ids"]);
        }
        return out;
    }
    static kit::Rect frameOf(const Value& uiInfo) {
        const Value& f = uiInfo["frame"];
        return {f["x"].doubleValue(), f["y"].doubleValue(), f["width"].doubleValue(), f["height"].doubleValue()};
    }
    // The rows as the list holds them now. A deletion takes them out here before the service has
    // answered, so compare with serviceIds() to see whether it went through.
    std::vector<std::int64_t> rowIds() {
        std::vector<std::int64_t> out;
        for (const Value& r : list().dataSource.arr()) out.push_back(r["id"].integerValue());
        return out;
    }
    std::vector<std::int64_t> serviceIds() {
        std::vector<std::int64_t> out;
        backend().withStore([&](backend::Store& store) {
            for (const Value& v : store.at("article_collections")["501"].arr()) out.push_back(v.integerValue());
        });
        return out;
    }
    // Edit mode as the favourites screen's edit button switches it.
    void startEditing() {
        // Multiple selection lets several rows stay chosen together, and selection during editing
        // makes a tap in edit mode count as a choice.
        list().table->allowsMultipleSelection = true;
        list().table->allowsSelectionDuringEditing = true;
        list().table->setEditing(true);
    }
    // Every article is a section of its own with a single row, so the index of an article is the
    // section and the row is 0.
    bool choose(int section) { return driver->selectRow(list().table, kit::IndexPath::forRow(0, section)); }
    bool emptyStateShows(const std::string& text) {
        return list().noDataView && !list().noDataView->hidden && list().noDataView->textLabel->text() == text;
    }

    std::shared_ptr<FavouritesHost> host;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(ArticleCollectViewTest, TheFavouritesPageInFifteensAndShowTheirCards) {
    seed(range(10100, 18));
    open();
    EXPECT_EQ(list().className(), "ArticleCollectView");
    ASSERT_TRUE(idle());
    // One request after opening shows that the list starts its first load by itself, and does so
    // once.
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1}));
    ASSERT_EQ(list().dataSource.size(), 15u);
    EXPECT_NE(list().footer->state(), TugloadComponent::NoMoreData);
    auto cell = std::dynamic_pointer_cast<ArticleCollectCell>(list().table->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    const std::string title = list().dataSource.at(0)["title"].stringValue();
    EXPECT_TRUE(driver->sees(title));
    EXPECT_FALSE(cell->titleLabel->hasAttributedText());  // no words to mark in the favourites
    // The day the article came out, from its "createtime".
    EXPECT_EQ(cell->timeLabel->text(), list().dataSource.at(0)["createtime"].stringValue().substr(5, 5));

    // Reaching the bottom is what makes the footer ask for the next page; the half second
    // afterwards lets that begin before idle() looks at the controls.
    ASSERT_TRUE(driver->scrollToBottom(list().table, 60));
    driver->advance(0.5);
    ASSERT_TRUE(idle());
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(list().page, 2);
    EXPECT_EQ(rowIds(), range(10100, 18));
    EXPECT_EQ(list().footer->state(), TugloadComponent::NoMoreData);
}

TEST_F(ArticleCollectViewTest, NoFavouritesSayItAndAFailedPageOffersARetry) {
    seed({});
    open();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(emptyStateShows("暂时还没有收藏的文章"));
    EXPECT_FALSE(driver->sees("点击刷新"));

    seed({10100, 10101});
    // The fault is used up by one request: the pull fails and the tap on the empty state that
    // follows succeeds. Together with the first load this makes three requests, all for page 1.
    backend().injectFault(kFavouritesPage, backend::Fault::http500(), backend::Times::Once);
    ASSERT_TRUE(driver->pullDown(list().table, 120));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(emptyStateShows("当前网络不可用，请检查"));
    EXPECT_TRUE(driver->sees("点击刷新"));
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(list().noDataView)));
    // Waits for the rows first, because the tap's request may not yet show in the controls; idle()
    // then covers the time a control takes to end.
    ASSERT_TRUE(driver->waitUntil([&] { return list().dataSource.size() == 2u; }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1, 1, 1}));
    EXPECT_TRUE(list().noDataView->hidden);
}

TEST_F(ArticleCollectViewTest, ChoosingEveryRowByHandSaysAllAndUnchoosingOneTakesItBack) {
    seed({10100, 10101, 10102});
    open();
    ASSERT_TRUE(idle());
    startEditing();
    ASSERT_TRUE(choose(0));
    ASSERT_TRUE(choose(2));
    // Two of three rows are chosen here, and the host hears nothing until the choice becomes
    // complete.
    EXPECT_TRUE(host->selectAllCalls.empty());
    ASSERT_TRUE(choose(1));
    EXPECT_EQ(host->selectAllCalls, (std::vector<bool>{true}));
    ASSERT_TRUE(choose(2));  // a second tap unchooses
    EXPECT_EQ(host->selectAllCalls, (std::vector<bool>{true, false}));
    // The rows were chosen in the order 0, 2, 1. Taking 2 back leaves 0 and 1, so the second entry
    // is 10101: the list keeps the order of choosing.
    ASSERT_EQ(list().deleteArr.size(), 2u);
    EXPECT_EQ(list().deleteArr.at(1)["id"].integerValue(), 10101);
    EXPECT_TRUE(removals().empty());  // choosing alone sends nothing
    EXPECT_TRUE(host->pushes.empty());  // and opens nothing
}

TEST_F(ArticleCollectViewTest, SelectAllAfterHandChoicesDeletesEachFavouriteOnce) {
    seed({10100, 10101, 10102, 10104});
    // The local record gets one id more than the list shows. 10200 must outlive the deletion,
    // which proves that the record loses just the ids that were sent.
    for (auto id : {"10100", "10101", "10102", "10104", "10200"}) CollectionData::collectArticleID(id);
    open();
    ASSERT_TRUE(idle());
    startEditing();
    ASSERT_TRUE(choose(2));
    ASSERT_TRUE(choose(0));
    // Selecting all on top of hand choices must add the missing rows without repeating the chosen
    // ones. The choices 10102 and 10100 stay in front, then 10101 and 10104 follow, and that is
    // the order sent below.
    list().selectAllEditData();
    EXPECT_EQ(list().deleteArr.size(), 4u);
    EXPECT_EQ(list().table->indexPathsForSelectedRows().size(), 4u);
    // This is the list's own reloadData, which carries out the deletion of the chosen rows, unlike
    // table->reloadData(), which redraws the table.
    list().reloadData();
    EXPECT_TRUE(list().dataSource.empty());  // gone at once
    EXPECT_TRUE(list().deleteArr.empty());
    EXPECT_TRUE(emptyStateShows("暂时还没有收藏的文章"));
    // The rows leave the list at once, but the local record follows later, so the test has to wait
    // before it reads the record and the service.
    ASSERT_TRUE(driver->waitUntil([] { return !CollectionData::hasCollectArticle("10104"); }));
    EXPECT_EQ(removals(), (std::vector<Value>{Value::array({"10102", "10100", "10101", "10104"})}));
    EXPECT_EQ(CollectionData::getArticleCollect(), Value::array({"10200"}));
    EXPECT_TRUE(serviceIds().empty());
}

TEST_F(ArticleCollectViewTest, DeletingSomeRowsKeepsTheOthersAndARefreshAgrees) {
    seed({10100, 10101, 10102});
    open();
    ASSERT_TRUE(idle());
    startEditing();
    ASSERT_TRUE(choose(1));
    list().reloadData();
    EXPECT_EQ(rowIds(), (std::vector<std::int64_t>{10100, 10102}));
    // The refresh below must not overtake the deletion, or the service could still return the
    // removed row.
    ASSERT_TRUE(driver->waitUntil([&] { return serviceIds().size() == 2u; }));
    EXPECT_EQ(removals(), (std::vector<Value>{Value::array({"10101"})}));
    list().table->setEditing(false);
    ASSERT_TRUE(driver->pullDown(list().table, 120));
    ASSERT_TRUE(idle());
    EXPECT_EQ(rowIds(), (std::vector<std::int64_t>{10100, 10102}));

    // Cancelling or forgetting the choice deletes nothing.
    startEditing();
    list().selectAllEditData();
    list().cancelSelectAllEditData();
    EXPECT_TRUE(list().deleteArr.empty());
    EXPECT_TRUE(list().table->indexPathsForSelectedRows().empty());
    ASSERT_TRUE(choose(0));
    // Forgetting the choice empties what reloadData would delete, so the call after it sends
    // nothing and the count of removals stays at the one from before.
    list().removeEditData();
    list().reloadData();
    EXPECT_EQ(rowIds(), (std::vector<std::int64_t>{10100, 10102}));
    EXPECT_EQ(removals().size(), 1u);
}

TEST_F(ArticleCollectViewTest, AFailedOrRefusedDeletionPutsTheRowsBack) {
    struct Case {
        const char* what;
        std::function<void(backend::BackendServer&)> arrange;
    };
    // A scripted reply stands in for the service's own, which keeps its list.
    const Value dropped{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 1}, {"message", "已取消收藏"}};
    // A success reply carries status 1 both inside "result" and outside it. The refused case below
    // changes the outer one to 0 and leaves the inner at 1, so the list has to look at the outer
    // status as well.
    const std::vector<Case> cases = {
        {"transport failure",
         [&](backend::BackendServer& b) {
             b.script(kDropFavourites, dropped);
             b.injectFault(kDropFavourites, backend::Fault::http500(), backend::Times::Once);
         }},
        {"server error",
         [&](backend::BackendServer& b) {
             b.script(kDropFavourites, dropped);
             b.injectFault(kDropFavourites, backend::Fault::resultStatus(-2), backend::Times::Once);
         }},
        {"refused",
         [](backend::BackendServer& b) {
             b.script(kDropFavourites,
                      Value{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", "取消收藏失败"}});
         }},
    };
    // Each case starts over with a new seed, an empty log and a new screen. The failure is
    // arranged after the page has loaded, and just before the deletion it is meant for.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed({10100, 10101, 10102});
        CollectionData::collectArticleID("10101");
        backend().clearRequests();
        open();
        ASSERT_TRUE(idle());
        startEditing();
        // Chosen in the order 1, 0 on purpose: if the rows came back in the order of choosing,
        // 10101 would stand before 10100 and the check on their places would fail.
        ASSERT_TRUE(choose(1));
        ASSERT_TRUE(choose(0));
        c.arrange(backend());
        list().reloadData();
        EXPECT_EQ(rowIds(), (std::vector<std::int64_t>{10102}));
        // The row count goes from 3 to 1 at the deletion and back to 3 when the failure is
        // handled, so the count tells when the rows have returned.
        ASSERT_TRUE(driver->waitUntil([&] { return list().dataSource.size() == 3u; }));
        EXPECT_EQ(rowIds(), (std::vector<std::int64_t>{10100, 10101, 10102}));  // where they were
        EXPECT_EQ(list().table->numberOfSections(), 3);
        EXPECT_TRUE(list().deleteArr.empty());
        EXPECT_TRUE(CollectionData::hasCollectArticle("10101"));
        EXPECT_EQ(serviceIds().size(), 3u);
        // Compared as std::string because what is a plain pointer, and == on two pointers would
        // compare addresses. The refusal is the case whose message comes from the service.
        if (std::string(c.what) == "refused") {
            EXPECT_EQ(kit::Toast::history().back(), "取消收藏失败");
        }
        // Scripts stay until cleared and would otherwise answer in the next case too. The driver
        // goes before the host, since it works on the stack that shows it.
        backend().clearScripts();
        driver.reset();
        host.reset();
    }
}

TEST_F(ArticleCollectViewTest, IdenticalRowsAreOneChoiceAndComeBackTogether) {
    seed({10100});
    open();
    ASSERT_TRUE(idle());
    const Value a = list().dataSource.at(0);
    const Value b{{"id", 10101}, {"title", "另一篇"}, {"type", 1}};
    // The first and last rows are equal in content. Choosing section 2 therefore counts for
    // section 0 as well, and one more tap on section 1 completes the choice.
    list().dataSource = Value::array({a, b, a});
    list().table->reloadData();
    startEditing();
    ASSERT_TRUE(choose(2));
    ASSERT_TRUE(choose(1));
    EXPECT_EQ(host->selectAllCalls, (std::vector<bool>{true}));
    list().selectAllEditData();
    // Three rows make two entries, since equal rows are one choice. The failed deletion must still
    // bring back all three in their places, although two ids were sent.
    EXPECT_EQ(list().deleteArr.size(), 2u);
    backend().injectFault(kDropFavourites, backend::Fault::http500(), backend::Times::Once);
    list().reloadData();
    EXPECT_TRUE(list().dataSource.empty());
    ASSERT_TRUE(driver->waitUntil([&] { return list().dataSource.size() == 3u; }));
    EXPECT_EQ(list().dataSource, Value::array({a, b, a}));
    EXPECT_EQ(removals(), (std::vector<Value>{Value::array({"10100", "10101"})}));
}

TEST_F(ArticleCollectViewTest, ATappedRowTellsTheHostWhatToOpenAndWhereItsPictureIs) {
    seed({10100});
    open();
    ASSERT_TRUE(idle());
    const double w = kit::Screen::main().width;
    // Builds a row whose picture address leads nowhere, so the default picture stays. Entries in
    // extra are added last and replace those of the same name.
    auto row = [](std::int64_t id, int type, Value extra = Value::dict()) {
        Value r{{"id", id}, {"title", "第" + std::to_string(id) + "篇"}, {"type", type},
                {"imageMin", "http://img.vantrel.test/nowhere/" + std::to_string(id) + ".jpg"}};
        for (const auto& [k, v] : extra.dict_()) r[k] = v;
        return r;
    };
    const Value pictures = Value::array({Value{{"image", "http://img.vantrel.test/nowhere/2-1.jpg"}}});
    // The ids of the first five rows are their section plus one, which the loop below relies on.
    // The row kept from the service stands in section 5 because its picture does load.
    list().dataSource = Value::array({row(1, 1), row(2, 2, Value{{"sections", pictures}}), row(3, 2),
                                      row(4, 4, Value{{"bizId", 9004}}), row(5, 3), list().dataSource.at(0)});
    for (int k = 7; k <= 12; ++k) list().dataSource.push(row(k, 1));  // enough to scroll
    list().table->reloadData();
    driver->settle();
    // The failed picture requests have to be over before the taps, so that the picture name passed
    // on is settled.
    driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; });
    driver->settle();

    // What a tap on each section should lead to: a code passed to the host, or -1 with the message
    // shown, which may be empty.
    struct Case {
        int section;
        std::int64_t code;  // -1: nothing is opened
        std::string hud;
    };
    // Type 1 gives code 1, type 2 with pictures gives 4, and type 4 gives 6. Type 2 without
    // pictures shows the message, and type 3 does nothing at all.
    for (const Case& c : {Case{0, 1, ""}, Case{1, 4, ""},
                          Case{2, -1, "该文章已被作者删除..."}, Case{3, 6, ""}, Case{4, -1, ""}}) {
        SCOPED_TRACE(c.section);
        host->pushes.clear();
        // Clears the message of the case before; otherwise section 4, which expects none, could
        // still see the one from section 2.
        kit::ProgressHUD::dismiss();
        ASSERT_TRUE(choose(c.section));
        // Outside edit mode a tap opens the row and must not leave it selected.
        EXPECT_TRUE(list().table->indexPathsForSelectedRows().empty());
        if (c.code < 0) {
            EXPECT_TRUE(host->pushes.empty());
            EXPECT_EQ(kit::ProgressHUD::isVisible() ? kit::ProgressHUD::status() : "", c.hud);
            continue;
        }
        ASSERT_EQ(host->pushes.size(), 1u);
        EXPECT_EQ(host->pushes[0].type, c.code);
        EXPECT_EQ(host->pushes[0].dataInfo["id"].integerValue(), c.section + 1);
        // The fourth row of a list at its top, with the first picture at 124, starts at 424.
        EXPECT_EQ(frameOf(host->pushes[0].uiInfo), (kit::Rect{w - 110, c.section * 100.0 + 124, 100, 70}));
        // A picture that did not come leaves the default one in its place.
        EXPECT_EQ(host->pushes[0].uiInfo["image"].stringValue(), "co_pic_default");
    }

    // A loaded picture goes by its address; the frame follows the scrolling
    // and the host's own first-picture y.
    list().offY = 84;
    // Twelve rows of 100 points are high enough to scroll this far, and section 5 comes into view
    // so that its picture can load.
    list().table->setContentOffset({0, 150});
    driver->settle();
    // A row outside the view has no cell, and until the picture arrives the tap would pass on the
    // default name, so both are waited for.
    ASSERT_TRUE(driver->waitUntil([&] {
        auto cell = std::dynamic_pointer_cast<ArticleCollectCell>(list().table->cellForRow(kit::IndexPath::forRow(0, 5)));
        return cell && cell->articleImage->image && cell->articleImage->image->name() != "co_pic_default";
    }));
    host->pushes.clear();
    ASSERT_TRUE(choose(5));
    ASSERT_EQ(host->pushes.size(), 1u);
    // The y is five rows of 100, plus the host's 84, minus the 150 scrolled: 500 + 84 - 150 = 434.
    // The x does not change with scrolling.
    EXPECT_EQ(frameOf(host->pushes[0].uiInfo), (kit::Rect{w - 110, 5 * 100 + 84 - 150, 100, 70}));
    EXPECT_EQ(host->pushes[0].uiInfo["image"], list().dataSource.at(5)["imageMin"]);
}

TEST_F(ArticleCollectViewTest, SearchWordsShowInRedInTheTitles) {
    seed({});
    open();
    ASSERT_TRUE(idle());
    list().dataSource = Value::array({Value{{"id", 1}, {"title", "ABC车型abc对比：ABC胜出"}, {"type", 1}},
                                      Value{{"id", 2}, {"title", "小写的abc不算"}, {"type", 1}}});
    // The key is given in small letters, yet the capitals are what gets marked: it is matched in
    // upper case against the title as written.
    list().searchKey = Value::array({"abc"});
    list().table->reloadData();
    driver->settle();
    auto first = std::dynamic_pointer_cast<ArticleCollectCell>(list().table->cellForRow({0, 0}));
    auto second = std::dynamic_pointer_cast<ArticleCollectCell>(list().table->cellForRow(kit::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->titleLabel->hasAttributedText());
    const kit::AttributedString& marked = first->titleLabel->attributedText();
    EXPECT_EQ(marked.string(), "ABC车型abc对比：ABC胜出");
    // Positions in the first title: ABC at 0, abc at 5 and ABC again at 11. Only the first match
    // in capitals turns red. In the second title abc starts at 3 and stays unmarked.
    EXPECT_EQ(marked.attributesAt(0).color, kit::Color::red());
    EXPECT_NE(marked.attributesAt(5).color, kit::Color::red());   // the small letters
    EXPECT_NE(marked.attributesAt(11).color, kit::Color::red());  // the second occurrence
    EXPECT_NE(second->titleLabel->attributedText().attributesAt(3).color, kit::Color::red());
    EXPECT_TRUE(driver->sees("ABC车型abc对比：ABC胜出"));
}

TEST_F(ArticleCollectViewTest, TheSearchListNeitherRefreshesNorEdits) {
    // Made directly, without the hook or a host, and stripped of its header before it goes on the
    // screen, so that nothing can start a refresh there.
    auto searchList = ArticleCollectView::initWithFrame({0, 64, 375, 603});
    searchList->removeRefreshHeader();
    searchList->canEdit = false;
    auto screen = std::make_shared<kit::ViewController>();
    kit::testing::Driver d(screen);
    screen->view()->addSubview(searchList);
    d.advance(1);
    EXPECT_FALSE(searchList->header);
    // The list has been on the screen for a second without asking for a page; its rows are put in
    // from outside.
    EXPECT_TRUE(pagesAsked().empty());
    searchList->dataSource = Value::array({Value{{"id", 1}, {"title", "一篇"}, {"type", 1}}});
    searchList->table->reloadData();
    // There is a row at this path, so the refusal comes from canEdit and not from an empty table.
    EXPECT_FALSE(searchList->canEditRow(*searchList->table, {0, 0}));
}

TEST_F(ArticleCollectViewTest, BadRowsShowAsWellAsTheyCanAndNeverStopTheList) {
    seed({10100});
    open();
    ASSERT_TRUE(idle());
    std::string huge;
    // Mixes Chinese, an emoji outside the basic plane and a full-width letter, 8000 characters in
    // all, so that a cut or miscounted position would show in the title.
    for (int i = 0; i < 2000; ++i) huge += "标题😀Ａ";
    const Value good = list().dataSource.at(0);
    // The first four rows are not articles at all: a number, a text, a null and an array. The next
    // two are articles with fields of the wrong kind, and the last is a good one to show that the
    // list still works.
    list().dataSource = Value::array({1, "文章", Value(), Value::array({good}),
                                      Value{{"id", "12abc"}, {"title", huge}, {"type", "2"}, {"sections", "none"}},
                                      Value{{"id", Value::array()}, {"title", 7}, {"type", 4}}, good});
    // The search words are as odd as the rows: an empty one, a null, an emoji and one as long as
    // the whole title. Marking must cope with each and leave the text whole.
    list().searchKey = Value::array({"", Value(), "😀", huge});
    list().table->reloadData();
    driver->settle();
    for (int section = 0; section < 7; ++section) {
        SCOPED_TRACE(section);
        ASSERT_TRUE(choose(section));
    }
    EXPECT_EQ(kit::ProgressHUD::status(), "该文章已被作者删除...");  // the image news without pictures
    // Only the group and the good article open anything.
    ASSERT_EQ(host->pushes.size(), 2u);
    // The type 4 row opens its group despite an array for an id and a number for a title, and the
    // good article behind it still opens with code 1.
    EXPECT_EQ(host->pushes[0].type, 6);
    EXPECT_EQ(host->pushes[1].type, 1);
    auto cell = std::dynamic_pointer_cast<ArticleCollectCell>(list().table->cellForRow(kit::IndexPath::forRow(0, 4)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel->attributedText().string(), huge);

    startEditing();
    list().selectAllEditData();
    // All seven rows differ in content, so each is an entry of its own; they shrink to three when
    // the ids are gathered for the request.
    EXPECT_EQ(list().deleteArr.size(), 7u);
    list().reloadData();
    EXPECT_TRUE(list().dataSource.empty());
    ASSERT_TRUE(driver->waitUntil([&] { return !removals().empty(); }));
    // Rows without a usable id send "0", which five of them share, "12abc" is read as 12, and the
    // good row gives 10100.
    const Value sent = removals().front();
    // Each id once, whatever the rows held.
    EXPECT_EQ(sent, Value::array({"0", "12", "10100"}));
    // The store held 10100 alone, so the ids that match nothing do not keep the good one from
    // being removed.
    ASSERT_TRUE(driver->waitUntil([&] { return serviceIds().empty(); }));
}

}  // namespace
}  // namespace client::article_list
