/*
 * Walks the car choosing flow from a receiver through brands, series and models, and checks what
 * comes back. openFrom() builds the stack and opens the flow through the screen router,
 * walkToModels() taps down to one model list, and the test then picks a row or the series bar. The
 * choice style given at the start travels with the flow and decides which receiver a pick may
 * return to. Other tests put a single list screen at the root and script its reply, to look at row
 * texts, incomplete groups, failures and hints without the walk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarChooseCarController.h"
#include "src/cars/CarChooseController.h"
#include "src/cars/CarChooseInfoCell.h"
#include "src/cars/CarChooseSeriesController.h"
#include "src/cars/CarScreens.h"
#include "src/session/CompareData.h"
#include "src/session/LoginViewController.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/cars/ChoiceReceiverScreen.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace car_choose_flow {

using testsupport::ChoiceReceiverScreen;

// One operation for each level of the flow. They serve both to script or break a reply and to find
// the matching requests afterwards.
const backend::Operation kBrandsOp{"vantrel_cardata", 1, 1};
const backend::Operation kSeriesOfBrandOp{"vantrel_cardata", 1, 2};
const backend::Operation kModelsOp{"vantrel_cardata", 3, 1};

// Holds the pieces of one run of the flow. SetUp registers the screens because the flow is opened
// by name, but it builds no stack, so a test can arrange the session, scripts and faults
// beforehand.
class CarChooseFlowTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        registerCarScreens();
    }
    void TearDown() override {
        // The driver goes first as it works on the navigation controller, and the receiver goes
        // after the stack that it sits in.
        driver.reset();
        nav.reset();
        receiver.reset();
        ClientTest::TearDown();
    }

    // A receiver of the style at the bottom of a stack, which opens the flow.
    void openFrom(int receiverStyle, int chooseStyle) {
        // The two styles are separate arguments so that a test can open the flow with a style the
        // receiver does not have.
        receiver = std::make_shared<ChoiceReceiverScreen>(receiverStyle);
        nav = std::make_shared<kit::NavigationController>(receiver);
        driver = std::make_unique<kit::testing::Driver>(nav);
        ScreenRouter::push(*nav, "carChoose", "选择车型", kit::Value{{"chooseStyle", chooseStyle}});
        driver->advance(1);
        // A failed assertion in a void helper leaves just that helper. Callers that must not go on
        // wrap the longer helpers in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(driver->visibleController<CarChooseController>());
    }
    void waitForBrands() {
        auto index = driver->visibleController<CarChooseController>();
        ASSERT_TRUE(index);
        // The lambda captures the controller by reference, which is fine because the wait ends
        // before this function returns.
        ASSERT_TRUE(driver->waitUntil([&] { return !index->indexArr.empty(); }));
        driver->settle();
    }
    // From the brand index to the model list of 澜岳 S5.
    void walkToModels() {
        waitForBrands();
        ASSERT_TRUE(tapBrand("澜岳"));
        driver->advance(1);
        auto series = driver->visibleController<CarChooseSeriesController>();
        ASSERT_TRUE(series);
        // The wait is for the data and the settle for the rows made from it; tapping between the
        // two could miss the row.
        ASSERT_TRUE(driver->waitUntil([&] { return !series->carInfoArr.empty(); }));
        driver->settle();
        ASSERT_TRUE(driver->tap("澜岳 S5"));
        driver->advance(1);
        // Kept in a member so that tests can check later whether this same screen is still on top.
        models = driver->visibleController<CarChooseCarController>();
        ASSERT_TRUE(models);
        ASSERT_TRUE(driver->waitUntil([&] { return !models->yearArr.empty(); }));
        driver->settle();
    }
    // Scrolls the brand to view, as a finger on the letter strip would, and taps it.
    bool tapBrand(const std::string& name) {
        auto index = driver->visibleController<CarChooseController>();
        for (std::size_t s = 0; s < index->carBrandListArr.size(); ++s) {
            const kit::Value& group = index->carBrandListArr.at(s);
            for (std::size_t r = 0; r < group.size(); ++r) {
                if (group.at(r)["name"].stringValue() == name) {
                    return driver->selectRow(index->carTableView->tableView, kit::IndexPath::forRow(int(r), int(s)));
                }
            }
        }
        return false;
    }
    // Counts requests whatever became of them, so a failed load and its retry are two.
    int requestsOf(const backend::Operation& op) {
        int n = 0;
        for (const auto& r : backend().requests()) n += op.matches(r);
        return n;
    }
    std::vector<backend::ReceivedRequest> requestsMatching(const backend::Operation& op) {
        std::vector<backend::ReceivedRequest> out;
        for (const auto& r : backend().requests()) {
            if (op.matches(r)) out.push_back(r);
        }
        return out;
    }

    std::shared_ptr<ChoiceReceiverScreen> receiver;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<CarChooseCarController> models;
};

TEST_F(CarChooseFlowTest, AModelRowHandsTheFullNameBackAndPopsPastEveryPicker) {
    openFrom(CarChooseStyle::postCompose, CarChooseStyle::postCompose);
    ASSERT_NO_FATAL_FAILURE(walkToModels());

    // The ids show the chain of the walk: brand 101 was asked for its series, and series 2001 for
    // its models.
    EXPECT_EQ(requestsMatching(kSeriesOfBrandOp).back().data["biz_id"], kit::Value(101));
    EXPECT_EQ(requestsMatching(kModelsOp).back().data["biz_id"], kit::Value(2001));
    EXPECT_TRUE(driver->sees("车系：澜岳 S5"));
    EXPECT_TRUE(driver->sees("2026款"));
    ASSERT_TRUE(driver->sees("2026款 1.5T 自动豪华型"));
    // The row leaves the series name out because the bar above already shows it. The record handed
    // back must have it again, as the check on the receiver shows.
    EXPECT_FALSE(driver->sees("澜岳 S5 2026款 1.5T 自动豪华型"));
    EXPECT_TRUE(driver->sees("14.58万"));

    ASSERT_TRUE(driver->tap("2026款 1.5T 自动豪华型"));
    driver->advance(1);

    EXPECT_EQ(driver->visibleController(), receiver);
    // The model, series and brand screens are gone in one step, leaving the receiver alone.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    ASSERT_EQ(receiver->read.size(), 1u);
    EXPECT_EQ(receiver->read[0],
              (kit::Value{{"type", 2}, {"name", "澜岳 S5 2026款 1.5T 自动豪华型"}, {"id", "30012"}}));
}

TEST_F(CarChooseFlowTest, TheSeriesBarHandsTheSeriesBack) {
    openFrom(CarChooseStyle::postDetailReply, CarChooseStyle::postDetailReply);
    ASSERT_NO_FATAL_FAILURE(walkToModels());
    ASSERT_TRUE(driver->tap("车系：澜岳 S5"));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), receiver);
    ASSERT_EQ(receiver->read.size(), 1u);
    // The series bar gives type 1 with the series id, where a model row gives type 2 with the
    // model id.
    EXPECT_EQ(receiver->read[0], (kit::Value{{"type", 1}, {"name", "澜岳 S5"}, {"id", "2001"}}));
}

TEST_F(CarChooseFlowTest, WithoutAReceiverOfTheStyleOnTheStackAPickChangesNothing) {
    // The first is a named style that the receiver on the stack does not have, the second a bare
    // number. Both must end the same way.
    for (int style : {CarChooseStyle::messageReply, 7}) {
        openFrom(CarChooseStyle::postCompose, style);
        ASSERT_NO_FATAL_FAILURE(walkToModels());
        ASSERT_TRUE(driver->tap("车系：澜岳 S5")) << style;
        // Possible straight after the first tap, because that one must have left the model list in
        // place.
        ASSERT_TRUE(driver->tap("2026款 1.5T 自动豪华型")) << style;
        driver->advance(1);
        EXPECT_EQ(driver->visibleController(), models) << style;
        // Receiver, brands, series and models are all still there.
        EXPECT_EQ(nav->viewControllers().size(), 4u) << style;
        EXPECT_TRUE(receiver->carChooseData.isNull()) << style;
        // Releases the old stack before openFrom() replaces it in the next round.
        driver.reset();
    }
}

TEST_F(CarChooseFlowTest, ForTheCompareListTheSeriesBarDoesNothingAndAListedModelIsRefused) {
    // Signing in comes before the write, so the compare list is stored and later read with the
    // same user signed in.
    Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
    // The stored id is text, whereas the model record handed over further down has a number for
    // its id. The listed model has to be recognised all the same.
    CompareData::writeCompareListData(kit::Value::array({kit::Value{{"id", "30011"}, {"name", "澜岳 S5 2026款 1.5T 手动舒适型"}}}));
    openFrom(CarChooseStyle::compareList, CarChooseStyle::compareList);
    ASSERT_NO_FATAL_FAILURE(walkToModels());

    ASSERT_TRUE(driver->tap("车系：澜岳 S5"));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), models);

    ASSERT_TRUE(driver->tap("2026款 1.5T 手动舒适型"));
    driver->advance(1);
    // The refusal keeps the list open, so another model can be picked without walking the flow
    // again.
    EXPECT_EQ(driver->visibleController(), models);
    EXPECT_EQ(kit::ProgressHUD::history().back(), "error:该车型已在对比列表中");
    EXPECT_TRUE(receiver->carChooseData.isNull());

    ASSERT_TRUE(driver->tap("2026款 1.5T 自动豪华型"));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), receiver);
    ASSERT_EQ(receiver->read.size(), 1u);
    const kit::Value& picked = receiver->read[0];
    // The id is a number here, while the choice record of the other styles carries it as text.
    EXPECT_EQ(picked["id"], kit::Value(30012));
    EXPECT_EQ(picked["name"], kit::Value("澜岳 S5 2026款 1.5T 自动豪华型"));
    EXPECT_EQ(picked["brief"], kit::Value("1.5T 双离合 5座"));
    EXPECT_FALSE(picked.has("type")) << "the model record goes over as the reply gave it";
}

// The results fit a split at the series name followed by a space, where the second part is shown
// if there are exactly two. Text before the name is therefore dropped as well: "新款 澜岳 S5 运动版"
// gives "运动版". Two occurrences make three parts, so the name stays whole. It also stays whole
// without a match, as in "澜岳S5 2026款" or in "澜岳 S5" with no space after it. With the space the
// second part is empty, and so is the row.
TEST_F(CarChooseFlowTest, RowsShowTheNameWithoutTheSeriesOnlyWhenItLeadsOnce) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"澜岳 S5 2026款 1.5T", "2026款 1.5T"},
        {"新款 澜岳 S5 运动版", "运动版"},
        {"澜岳 S5 澜岳 S5 双车", "澜岳 S5 澜岳 S5 双车"},
        {"澜岳S5 2026款", "澜岳S5 2026款"},
        {"澜岳 S5", "澜岳 S5"},
        {"澜岳 S5 ", ""},
    };
    kit::Value rows = kit::Value::array();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Ids run from 40000 so that each row is a distinct model; brief and price are fillers
        // that no check looks at.
        rows.push(kit::Value{{"id", int(40000 + i)}, {"name", cases[i].name}, {"brief", "b"}, {"price", "1万"}});
    }
    backend().script(kModelsOp, kit::Value{{"result", {{"status", 1}}},
                                           {"datas", {{"yearOfModels", kit::Value::array({kit::Value{
                                                                           {"yearOfModel", "2026款"}, {"models", rows}}})}}}});
    // The title is the series name that the rows are shortened by, so it is set before the screen
    // is shown, like the series id.
    auto screen = std::make_shared<CarChooseCarController>();
    screen->setTitleString("澜岳 S5");
    screen->setSeriesID("2001");
    nav = std::make_shared<kit::NavigationController>(screen);
    // A screen 1200 high leaves room for six rows at once, as the loop below needs a cell for each
    // of them without scrolling.
    driver = std::make_unique<kit::testing::Driver>(nav, kit::Size{375, 1200});
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->yearArr.empty(); }));
    driver->settle();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto cell = std::dynamic_pointer_cast<CarChooseInfoCell>(screen->rightTab->cellForRow(kit::IndexPath::forRow(int(i), 0)));
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->carName->text(), cases[i].shown) << cases[i].name;
    }
}

TEST_F(CarChooseFlowTest, GroupsWithoutTheirListAreLeftOutAndAYearWithoutTextKeepsItsModels) {
    // Three groups, each incomplete in its own way or not at all: a year without models, models
    // without a year, and a full one. The first is dropped together with its heading, the second
    // is kept under an empty year.
    backend().script(kModelsOp,
                     kit::Value{{"result", {{"status", 1}}},
                                {"datas",
                                 {{"yearOfModels",
                                   kit::Value::array({kit::Value{{"yearOfModel", "2027款"}},
                                                      kit::Value{{"models", kit::Value::array({kit::Value{
                                                                                {"id", 1}, {"name", "无年款车型"}}})}},
                                                      kit::Value{{"yearOfModel", "2025款"},
                                                                 {"models", kit::Value::array({kit::Value{
                                                                                {"id", 2}, {"name", "老款车型"}}})}}})}}}});
    auto screen = std::make_shared<CarChooseCarController>();
    screen->setTitleString("澜岳 S5");
    screen->setSeriesID("2001");
    nav = std::make_shared<kit::NavigationController>(screen);
    driver = std::make_unique<kit::testing::Driver>(nav);
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->yearArr.empty(); }));
    driver->settle();
    // The years stay in the order of the reply, and the empty text holds the place of the second
    // group. Were it left out, the headings would no longer line up with their models.
    EXPECT_EQ(screen->yearArr, (std::vector<std::string>{"", "2025款"}));
    EXPECT_FALSE(driver->sees("2027款"));
    EXPECT_TRUE(driver->sees("无年款车型"));
    EXPECT_TRUE(driver->sees("老款车型"));
}

TEST_F(CarChooseFlowTest, AFailedModelListStaysEmptyWithoutHint) {
    backend().injectFault(kModelsOp, backend::Fault::http500(), backend::Times::Once);
    auto screen = std::make_shared<CarChooseCarController>();
    screen->setTitleString("澜岳 S5");
    screen->setSeriesID("2001");
    nav = std::make_shared<kit::NavigationController>(screen);
    driver = std::make_unique<kit::testing::Driver>(nav);
    // Seen running first, since otherwise the wait for it to stop could end before the load had
    // even begun.
    ASSERT_TRUE(screen->activityView->isAnimating());
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->activityView->isAnimating(); }));
    driver->settle();
    EXPECT_EQ(screen->rightTab->numberOfSections(), 0);
    // This is the hint of the series screen, which the model screen must not borrow for its own
    // empty state.
    EXPECT_FALSE(driver->sees("暂无车系"));
    EXPECT_EQ(requestsOf(kModelsOp), 1) << "no retry";
}

// Opens the series screen directly at the root, without a receiver or the brand index. Faults and
// scripts must be set before openSeries(), because the load starts once the screen is shown.
class ChooseSeriesHintTest : public CarChooseFlowTest {
protected:
    std::shared_ptr<CarChooseSeriesController> openSeries(const std::string& brandId) {
        auto screen = std::make_shared<CarChooseSeriesController>();
        screen->setBrandID(brandId);
        nav = std::make_shared<kit::NavigationController>(screen);
        driver = std::make_unique<kit::testing::Driver>(nav);
        return screen;
    }
    // True as long as the hint is visible on screen, not merely present in the view tree of the
    // controller.
    bool hintShown() { return driver->sees("暂无车系"); }
};

TEST_F(ChooseSeriesHintTest, TheHintShowsWhileLoadingAndGoesWithTheFirstMaker) {
    // The held reply keeps the screen in its loading state for as long as the checks need.
    backend().injectFault(kSeriesOfBrandOp, backend::Fault::hold(), backend::Times::Once);
    auto screen = openSeries("102");
    // Makes sure the request has arrived and is being held; until then the screen might not have
    // started loading at all.
    ASSERT_TRUE(backend().waitForRequest([](const backend::ReceivedRequest& r) { return kSeriesOfBrandOp.matches(r); }));
    driver->settle();
    EXPECT_TRUE(hintShown());
    EXPECT_TRUE(screen->activityView->isAnimating());
    // Now the same request is answered, so the hint goes because of this reply and not because of
    // a new load.
    backend().releaseHeld();
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->carInfoArr.empty(); }));
    driver->settle();
    EXPECT_FALSE(hintShown());
    EXPECT_FALSE(screen->activityView->isAnimating());
    EXPECT_TRUE(driver->sees("北辰进口"));
    EXPECT_TRUE(driver->sees("北辰 GT"));
    EXPECT_TRUE(driver->sees("28.80-35.60万"));
}

// Three different ways to end with no rows: an empty list, a maker that has no series list, and a
// server failure. The screen treats them alike.
TEST_F(ChooseSeriesHintTest, AnEmptyOrFailedReplyLeavesTheHint) {
    struct Case {
        const char* what;
        std::function<void(backend::BackendServer&)> arrange;
    };
    const std::vector<Case> cases = {
        {"no makers", [](backend::BackendServer& b) {
             b.script(kSeriesOfBrandOp, kit::Value{{"result", {{"status", 1}}}, {"datas", kit::Value::array()}});
         }},
        {"makers without series lists", [](backend::BackendServer& b) {
             b.script(kSeriesOfBrandOp, kit::Value{{"result", {{"status", 1}}},
                                                   {"datas", kit::Value::array({kit::Value{{"firm", "空厂商"}}})}});
         }},
        {"failed", [](backend::BackendServer& b) { b.injectFault(kSeriesOfBrandOp, backend::Fault::http500(), backend::Times::Once); }},
    };
    for (const auto& c : cases) {
        // The arrangement comes before the screen, whose first load is the one it is meant for.
        c.arrange(backend());
        auto screen = openSeries("101");
        // The hint is up during loading as well, so seeing it proves nothing until the indicator
        // has stopped.
        ASSERT_TRUE(driver->waitUntil([&] { return !screen->activityView->isAnimating(); })) << c.what;
        driver->settle();
        EXPECT_TRUE(hintShown()) << c.what;
        EXPECT_EQ(screen->rightTableView->numberOfSections(), 0) << c.what;
        // A maker without series leaves no section behind, not even one with just its name.
        EXPECT_FALSE(driver->sees("空厂商")) << c.what;
        driver.reset();
        // Ends this case's script, so that its answer is not given to the screen of the next one.
        backend().clearScripts();
    }
}

TEST_F(CarChooseFlowTest, TheBrandIndexOffersOneRetryOnItsFailureView) {
    // The fault stays until it is cleared, so the first load and the first retry both fail.
    backend().injectFault(kBrandsOp, backend::Fault::http500(), backend::Times::Always);
    openFrom(CarChooseStyle::postCompose, CarChooseStyle::postCompose);
    auto index = driver->visibleController<CarChooseController>();
    ASSERT_TRUE(driver->waitUntil([&] { return index->noDataView && !index->noDataView->hidden; }));
    driver->settle();
    ASSERT_TRUE(driver->sees("当前网络不可用，请检查"));
    // Keeps the first view so that it can be compared by identity after the second failure.
    auto failureView = index->noDataView;

    ASSERT_TRUE(driver->tap("当前网络不可用，请检查"));
    // Both conditions are needed: the view may still be up from the first failure, so its
    // visibility alone would not show that a second request was made.
    ASSERT_TRUE(driver->waitUntil([&] { return requestsOf(kBrandsOp) == 2 && !index->noDataView->hidden; }));
    driver->advance(1);
    EXPECT_EQ(index->noDataView, failureView) << "made once and reused";
    // A recogniser added again at each failure would make a single tap start several loads. The
    // total of 3 requests further down depends on this as well.
    EXPECT_EQ(failureView->gestureRecognizers().size(), 1u);

    // Lifts the lasting fault, so the next tap gets the normal brand list.
    backend().clearScripts();
    ASSERT_TRUE(driver->tap("当前网络不可用，请检查"));
    ASSERT_TRUE(driver->waitUntil([&] { return !index->indexArr.empty(); }));
    driver->settle();
    // The first load, the failed retry and the good one; a tap is worth exactly one request.
    EXPECT_EQ(requestsOf(kBrandsOp), 3);
    EXPECT_TRUE(failureView->hidden);
    EXPECT_EQ(index->indexArr.front(), "A");
    EXPECT_TRUE(driver->sees("安途"));
}

TEST_F(CarChooseFlowTest, TheFavouritesEntranceAsksAVisitorToSignIn) {
    openFrom(CarChooseStyle::postCompose, CarChooseStyle::postCompose);
    ASSERT_TRUE(driver->tap("我的收藏"));
    driver->advance(1);
    EXPECT_TRUE(driver->visibleController<LoginViewController>());
    // The sign-in screen is what the user sees, yet the navigation controller still has the brand
    // index on top. It is shown over the stack and not pushed onto it.
    EXPECT_TRUE(nav->topViewController() && dynamic_cast<CarChooseController*>(nav->topViewController().get()));
    // Receiver and brand index, as before the tap.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(CarChooseFlowTest, TheFavouritesEntranceOpensTheFavouritesPickerWithTheSameStyle) {
    std::vector<kit::Value> opened;
    // Registered after SetUp has registered the real screens, so this entry is the one the router
    // uses. It keeps the data it is given and returns an empty controller, which leaves just the
    // hand-over of the style to check.
    ScreenRouter::registerScreen("carChooseCollect", [&opened](const kit::Value& data) {
        opened.push_back(data);
        return std::make_shared<kit::ViewController>();
    });
    // The signed-in user is what separates this case from the one above, where the same tap leads
    // to the sign-in screen.
    Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "501"}}}});
    openFrom(CarChooseStyle::compareList, CarChooseStyle::compareList);
    ASSERT_TRUE(driver->tap("我的收藏"));
    driver->advance(1);
    // This time the entrance pushes: receiver, brand index and the favourites picker.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    // Opened once, with the style as the single field. The 2 is the number behind compareList, the
    // style the flow was opened with.
    EXPECT_EQ(opened, (std::vector<kit::Value>{kit::Value{{"chooseStyle", 2}}}));
    EXPECT_FALSE(driver->visibleController<LoginViewController>());
}

}  // namespace car_choose_flow
}  // namespace client
