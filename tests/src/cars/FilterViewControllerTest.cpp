/*
 * These tests run the filtered car list inside a real navigation controller and check it from both
 * sides: what the screen shows and which pages it asked the back end for. A test opens the screen
 * with a price range and condition groups, waits for its header and footer to settle, then pulls,
 * taps or calls the screen directly. Faults are injected on the page request before the action
 * that sends it. The last test is separate and checks how a model's name is shortened on its card.
 */
#include "src/cars/FilterViewController.h"

#include <gtest/gtest.h>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "src/cars/CarInfoViewController.h"
#include "src/cars/CarScreens.h"
#include "src/cars/FilterTableViewCell.h"
#include "src/cars/SelectCarCell.h"
#include "src/cars/StyleInfoViewController.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client {
namespace filtertest {

using kit::Value;

// Only the type "2" group can carry ids here; types "1" and "3" stay empty. So
// filterGroups(Value::array({"13"})) sets one id in the second group, while an empty array leaves
// all three groups without a condition.
Value filterGroups(Value country) {
    return Value::array({Value{{"type", "1"}, {"ids", Value::array()}}, Value{{"type", "2"}, {"ids", std::move(country)}},
                         Value{{"type", "3"}, {"ids", Value::array()}}});
}

class FilterViewControllerTest : public testsupport::ClientTest {
protected:
    // The driver works on nav, so it goes before the base fixture takes down what the tests ran
    // on.
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }
    // The price range and conditions are set before the push, so they are in place when the screen
    // is shown. The empty root controller below it gives later tests something to push from and
    // pop back to. The push is checked with EXPECT because a function that returns a value cannot
    // use ASSERT.
    std::shared_ptr<FilterViewController> open(const std::string& min, const std::string& max, Value conds) {
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav);
        auto screen = std::make_shared<FilterViewController>();
        screen->minPrice = min;
        screen->maxPrice = max;
        screen->condsArr = std::move(conds);
        EXPECT_TRUE(driver->push(screen));
        driver->advance(1);
        return screen;
    }
    // Gives true once neither the header nor the footer is refreshing, and false if the wait gives
    // up. Idle does not mean success: it also holds after a failed load, so callers check the list
    // or the empty state themselves.
    bool waitIdle(const std::shared_ptr<FilterViewController>& s) {
        // Real time for the reply; the manual clock only moves after it, so
        // the transport's time-out never runs out while the back end answers.
        driver->advance(0.6);  // a footer calls the screen once its short animation is over
        bool idle = driver->waitUntil([&] { return !s->header->isRefreshing() && !s->footer->isRefreshing(); });
        driver->advance(0.5);
        return idle;
    }
    // Page numbers in the order the requests arrived, repeats included: a failed page 2 that is
    // asked again gives {1, 2, 2}. The funid and op type tested here are those of page_, so the
    // two must change together.
    std::vector<std::int64_t> pagesAsked() const {
        std::vector<std::int64_t> out;
        for (const auto& r : const_cast<FilterViewControllerTest*>(this)->backend().requests()) {
            if (r.funid == 2 && r.opType() == 3) out.push_back(r.data["pageid"].integerValue());
        }
        return out;
    }
    // The result only tells whether the scroll worked. The reply may still be on its way, so
    // callers wait for the list, the footer or the empty state afterwards.
    bool pullUp(const std::shared_ptr<FilterViewController>& s) {
        bool ok = driver->scrollToBottom(s->tableView, 60);
        driver->advance(0.5);
        return ok;
    }
    // A missing view counts as not shown, so this can be asked at any time after the screen is
    // opened.
    bool emptyStateShown(const std::shared_ptr<FilterViewController>& s) const {
        return s->noDataView && !s->noDataView->hidden;
    }

    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
    // The page request that the faults are aimed at; other requests are answered as usual.
    const backend::Operation page_{"vantrel_cardata", 2, 3};
};

// Page 1 must bring exactly 8 rows, which is also how the pull-down at the end tells a replaced
// list from an appended one.
TEST_F(FilterViewControllerTest, PageOneFillsLaterPagesAppendAndAnEmptyPageEndsTheList) {
    auto s = open("0", "160", filterGroups(Value::array()));
    ASSERT_TRUE(waitIdle(s));
    ASSERT_EQ(s->dataSource.size(), 8u);
    EXPECT_TRUE(driver->seesContaining("款车型符合要求 >"));
    std::size_t before = 0;
    // Each turn pulls once and waits for either more rows or the end of the list. On the empty
    // last page the size stays at the value saved in before, which the check after the loop relies
    // on. The limit of ten requests ends the loop if the end never comes; the last pull has then
    // added rows, and that check fails.
    while (s->footer->state() != TugloadComponent::NoMoreData && pagesAsked().size() < 10) {
        before = s->dataSource.size();
        ASSERT_TRUE(pullUp(s)) << driver->lastError();
        ASSERT_TRUE(driver->waitUntil([&] {
            return s->dataSource.size() > before || s->footer->state() == TugloadComponent::NoMoreData;
        }));
        driver->advance(0.5);
    }
    EXPECT_EQ(s->dataSource.size(), before);  // the last page added nothing
    EXPECT_GT(s->dataSource.size(), 8u);
    auto asked = pagesAsked();
    // Request i must ask for page i + 1, so a skipped page, a repeated one or a wrong start all
    // fail here.
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], std::int64_t(i + 1)) << ::testing::PrintToString(asked);
    EXPECT_FALSE(emptyStateShown(s));
    // A pull-down starts again from page 1 and replaces the list.
    ASSERT_TRUE(driver->pullDown(s->tableView, 120));
    ASSERT_TRUE(waitIdle(s));
    EXPECT_EQ(pagesAsked().back(), 1);
    EXPECT_EQ(s->dataSource.size(), 8u);
    // The end mark set by the earlier empty page has to go, or the new list could not load its
    // second page.
    EXPECT_NE(s->footer->state(), TugloadComponent::NoMoreData);
}

// An empty result is a successful reply. It ends the list through the footer, while the network
// message and its view are kept for failures.
TEST_F(FilterViewControllerTest, NoMatchShowsAnEmptyListWithoutTheEmptyState) {
    auto s = open("150万", "160", filterGroups(Value::array({"13"})));
    ASSERT_TRUE(waitIdle(s));
    EXPECT_EQ(s->dataSource.size(), 0u);
    EXPECT_EQ(s->footer->state(), TugloadComponent::NoMoreData);
    EXPECT_FALSE(emptyStateShown(s));
    EXPECT_FALSE(driver->sees("当前网络不可用，请检查"));
}

TEST_F(FilterViewControllerTest, AFailureShowsTheEmptyStateAndATapReloadsPageOne) {
    // Opening the screen sends the first request, so the fault must be in place before it. It
    // applies once, which lets the reload after the tap succeed.
    backend().injectFault(page_, backend::Fault::http500(), backend::Times::Once);
    auto s = open("0", "160", filterGroups(Value::array()));
    ASSERT_TRUE(driver->waitUntil([&] { return emptyStateShown(s); }));
    EXPECT_TRUE(driver->sees("当前网络不可用，请检查"));
    EXPECT_TRUE(driver->sees("点击刷新"));
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(s->noDataView)));
    ASSERT_TRUE(driver->waitUntil([&] { return s->dataSource.size() == 8u; }));
    EXPECT_FALSE(emptyStateShown(s));
}

TEST_F(FilterViewControllerTest, AFailedLoadMoreAsksTheSamePageAgain) {
    auto s = open("0", "160", filterGroups(Value::array()));
    ASSERT_TRUE(waitIdle(s));
    backend().injectFault(page_, backend::Fault::http500(), backend::Times::Once);
    ASSERT_TRUE(pullUp(s));
    ASSERT_TRUE(driver->waitUntil([&] { return emptyStateShown(s); }));
    EXPECT_EQ(s->dataSource.size(), 8u);  // the loaded list stays
    // The page counter moves only when a page has loaded. It is still 1 after page 2 failed, so
    // the next load asks for page 2 again.
    EXPECT_EQ(s->page, 1);
    ASSERT_TRUE(waitIdle(s));
    s->loadMoreData();
    ASSERT_TRUE(driver->waitUntil([&] { return s->dataSource.size() > 8u; }));
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1, 2, 2}));
}

// Here the transport succeeds and the error is a status inside the reply. Taking such a reply for
// an empty page would mark the list as finished, so the footer, the page counter and the 8 rows
// are all checked.
TEST_F(FilterViewControllerTest, AServerErrorReplyIsAFailureNotTheLastPage) {
    for (int status : {-1, -2}) {
        SCOPED_TRACE(status);
        auto s = open("0", "160", filterGroups(Value::array()));
        ASSERT_TRUE(waitIdle(s));
        backend().injectFault(page_, backend::Fault::resultStatus(status), backend::Times::Once);
        s->loadMoreData();
        ASSERT_TRUE(driver->waitUntil([&] { return emptyStateShown(s); }));
        EXPECT_NE(s->footer->state(), TugloadComponent::NoMoreData);
        EXPECT_EQ(s->page, 1);
        EXPECT_EQ(s->dataSource.size(), 8u);
        backend().clearRequests();
    }
}

TEST_F(FilterViewControllerTest, AStaleLoadMoreReplyDoesNotReachTheNewList) {
    auto s = open("0", "160", filterGroups(Value::array()));
    ASSERT_TRUE(waitIdle(s));
    backend().injectFault(page_, backend::Fault::hold(), backend::Times::Once);
    s->loadMoreData();
    // Page 2 must have reached the back end before the list is asked again; otherwise the held
    // reply might not be the older one.
    ASSERT_TRUE(backend().waitForRequest([](const backend::ReceivedRequest& r) { return r.data["pageid"] == 2; }));
    // The conditions' list is asked again from the top while page 2 is on its way.
    s->upLoadData();
    ASSERT_TRUE(driver->waitUntil([&] { return pagesAsked().size() == 3; }));
    // One reply is still held at this point, hence the 1. The new first page is handled first, and
    // only then is the old page 2 let go; if it were appended, the list would grow past 8.
    ASSERT_TRUE(testsupport::repliesHandled(1));
    backend().releaseHeld();
    ASSERT_TRUE(testsupport::repliesHandled());
    EXPECT_EQ(s->dataSource.size(), 8u);
}

TEST_F(FilterViewControllerTest, TheModelsPanelOpensFromACardAndClosesOnScroll) {
    auto s = open("0", "160", filterGroups(Value::array()));
    ASSERT_TRUE(waitIdle(s));
    const std::string series = s->dataSource.at(0)["series"].stringValue();
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("selectCar"))) << driver->lastError();
    driver->advance(0.5);
    EXPECT_TRUE(s->panelOpen());
    EXPECT_FALSE(s->closeBtn->hidden);
    EXPECT_TRUE(driver->sees(series));
    EXPECT_GT(s->rightTab->numberOfSections(), 0);
    // Dragged left from its place it stays; released 80 points right it closes.
    s->panRightTab(kit::GestureRecognizer::State::Changed, -40);
    EXPECT_DOUBLE_EQ(s->rightTab->center().x, s->rightCenter);
    // The movements are steps that add up, not totals. A step of 50 and then 0 stays under 80, so
    // the panel returns to its place; 60 and then 30 make 90, and it closes.
    s->panRightTab(kit::GestureRecognizer::State::Changed, 50);
    s->panRightTab(kit::GestureRecognizer::State::Ended, 0);
    EXPECT_TRUE(s->panelOpen());
    EXPECT_DOUBLE_EQ(s->rightTab->center().x, s->rightCenter);
    s->panRightTab(kit::GestureRecognizer::State::Changed, 60);
    s->panRightTab(kit::GestureRecognizer::State::Ended, 30);
    EXPECT_FALSE(s->panelOpen());

    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("selectCar")));
    driver->advance(0.5);
    ASSERT_TRUE(s->panelOpen());
    ASSERT_TRUE(driver->drag(s->tableView, {0, -100}));
    driver->advance(0.5);
    EXPECT_FALSE(s->panelOpen());
    EXPECT_TRUE(s->closeBtn->hidden);
    EXPECT_TRUE(driver->sees("筛选结果"));
}

TEST_F(FilterViewControllerTest, ASeriesAndAModelOpenWithThePricesTheResultsShow) {
    registerCarScreens();
    auto s = open("0", "160", filterGroups(Value::array()));
    ASSERT_TRUE(waitIdle(s));
    const Value first = s->dataSource.at(0);
    // Without this check, two empty prices would compare equal below and the test would prove
    // nothing. The model's price is guarded in the same way.
    ASSERT_FALSE(first["priceRange"].stringValue().empty());

    auto card = std::dynamic_pointer_cast<FilterTableViewCell>(s->tableView->cellForRow(kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(card);
    ASSERT_TRUE(driver->tap(card->carInfo)) << driver->lastError();
    // The cast gives null if the tap opened some other screen, so the check after it also proves
    // which screen is on top.
    auto series = std::dynamic_pointer_cast<CarInfoViewController>(nav->topViewController());
    ASSERT_TRUE(series);
    EXPECT_EQ(series->carID, first["id"].stringValue());
    EXPECT_EQ(series->car_seriesPriceStr, first["priceRange"].stringValue());
    nav->popViewController(false);
    driver->settle();

    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("selectCar")));
    driver->advance(0.5);
    // The panel can be open before its models are there, so the test waits for them before it
    // reads the first one.
    ASSERT_TRUE(driver->waitUntil([&] { return !s->carStyleData.empty(); }));
    driver->settle();
    const Value model = s->carStyleData.at(0)["models"].at(0);
    ASSERT_TRUE(driver->selectRow(s->rightTab, kit::IndexPath::forRow(0, 0)));
    auto params = std::dynamic_pointer_cast<StyleInfoViewController>(nav->topViewController());
    ASSERT_TRUE(params);
    EXPECT_EQ(params->carNameStr, model["name"].stringValue());
    EXPECT_FALSE(model["price"].stringValue().empty());
    EXPECT_EQ(params->carPriceStr, model["price"].stringValue());
    // The screen asks for that model and lists its parameters.
    driver->settle();
    ASSERT_TRUE(testsupport::repliesHandled());
    driver->settle();
    std::vector<std::int64_t> asked;
    for (const auto& r : backend().requests()) {
        if (r.prefix == "vantrel_cardata" && r.funid == 3 && r.opType() == 2) {
            asked.push_back(r.data["biz_id"].integerValue());
        }
    }
    // Comparing the whole list proves that the model was asked for exactly once, and by the id of
    // the chosen row.
    EXPECT_EQ(asked, std::vector<std::int64_t>{model["id"].integerValue()});
    ASSERT_FALSE(params->dataSource.empty());
    const Value firstRow = params->dataSource.at(0)["details"].at(0);
    EXPECT_TRUE(driver->sees(firstRow["name"].stringValue())) << driver->tree();
    EXPECT_TRUE(driver->sees(model["name"].stringValue()));
}

// In the first case the series occurs once and goes together with the space after it. A name
// without the series, or with it twice, stays whole. So does a name that is nothing but the
// series, since dropping it would leave an empty label.
TEST(SelectCarCellTest, ShortNameDropsTheSeriesOnlyWhenItOccursOnce) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"澜岳 S5 2026款 1.5T", "澜岳 S5", "2026款 1.5T"},
        {"2026款 1.5T", "澜岳 S5", "2026款 1.5T"},
        {"澜岳 S5 澜岳 S5 2026款", "澜岳 S5", "澜岳 S5 澜岳 S5 2026款"},
        {"澜岳 S5", "澜岳 S5", "澜岳 S5"},
    };
    for (auto [name, series, shown] : cases) EXPECT_EQ(SelectCarCell::shortName(name, series), shown) << name;
}

}  // namespace filtertest
}  // namespace client
