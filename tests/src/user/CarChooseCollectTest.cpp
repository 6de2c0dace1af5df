/*
 * Checks the favourites picker, which loads a signed-in user's collected series and models from
 * the test backend and hands the chosen one to a receiving screen further down the navigation
 * stack. Most tests build that stack by hand through one helper: receiver, a plain screen, then
 * the picker. The receiver's style and the picker's style decide together whether a pick is
 * delivered, and in what form. A delivered pick returns to the receiver past the screens between;
 * a refused one leaves the picker showing. The last two tests go through the router instead.
 */
#include "src/user/CarChooseCollectController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarScreens.h"
#include "src/session/CompareData.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "src/user/UserScreens.h"
#include "tests/src/cars/ChoiceReceiverScreen.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace choose_collect {

using kit::Value;
using testsupport::ChoiceReceiverScreen;

class CarChooseCollectTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The uid must be the key under which the collections are stored below, otherwise the
        // lists stay empty and open() fails while waiting for rows.
        Users::updateSignInRecord(Value{{"user_info", {{"uid", "501"}}}});
        backend().withStore([](backend::Store& store) {
            store.at("car_collections")["users"]["501"] =
                Value{{"series", Value::array({2001, 2107})}, {"models", Value::array({30012, 30021})}};
        });
    }
    void TearDown() override {
        // The driver is let go before the screens it shows, and all of them before the base class
        // tears down.
        driver.reset();
        picker.reset();
        receiver.reset();
        ClientTest::TearDown();
    }
    // The receiver of the style at the bottom, a stand-in for the brand
    // index above it, and the favourites picker on top, loaded.
    void open(int receiverStyle, int chooseStyle) {
        receiver = std::make_shared<ChoiceReceiverScreen>(receiverStyle);
        auto nav = std::make_shared<kit::NavigationController>(receiver);
        driver = std::make_unique<kit::testing::Driver>(nav);
        nav->pushViewController(std::make_shared<kit::ViewController>(), false);
        picker = std::make_shared<CarChooseCollectController>();
        // Set before the push, because the style decides which lists and controls the picker
        // builds when it loads.
        picker->setChooseStyle(chooseStyle);
        ASSERT_TRUE(driver->push(picker));
        driver->advance(1);
        for (auto list : {picker->seriesCollectView, picker->carCollectView}) {
            // The compare list style has no series list, so its pointer is null and only the
            // models are awaited.
            if (!list) continue;
            ASSERT_TRUE(driver->waitUntil([&] { return !list->dataSource.empty(); })) << chooseStyle;
            driver->advance(1);
        }
    }
    bool pick(const std::shared_ptr<CarCollectView>& list, int section) {
        // Every favourite is a section of its own with a single row, so the section number is the
        // index into the list's dataSource.
        bool ok = driver->selectRow(list->table, kit::IndexPath::forRow(0, section));
        driver->advance(1);
        return ok;
    }
    int listRequests(int op) {
        int n = 0;
        // Counts requests by operation, which lets a test prove that a list was not even asked
        // for.
        for (const auto& r : backend().requests()) n += r.funid == 4 && r.opType() == op;
        return n;
    }

    std::shared_ptr<ChoiceReceiverScreen> receiver;
    std::shared_ptr<CarChooseCollectController> picker;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(CarChooseCollectTest, TheCompareListPickerShowsOnlyModelsAndHandsOverTheRecordWithItsType) {
    open(CarChooseStyle::compareList, CarChooseStyle::compareList);
    EXPECT_EQ(picker->seriesCollectView, nullptr);
    EXPECT_EQ(picker->segment, nullptr);
    EXPECT_EQ(picker->scroll, nullptr);
    EXPECT_FALSE(driver->sees("车系"));
    // Without segment or pager the model list fills everything below the 64 points of the
    // navigation bar: 667 - 64 = 603.
    EXPECT_EQ(picker->carCollectView->frame(), kit::Rect(0, 64, 375, 667 - 64));
    // Operation 3 is not sent, since there is no series list to fill.
    EXPECT_EQ(listRequests(3), 0);
    EXPECT_TRUE(driver->sees("我的收藏"));

    // Taken before the pick, so the expected value does not depend on the picker after it has left
    // the screen.
    const Value collected = picker->carCollectView->dataSource.at(1);
    ASSERT_TRUE(pick(picker->carCollectView, 1));
    EXPECT_EQ(driver->visibleController(), receiver);
    ASSERT_EQ(receiver->read.size(), 1u);
    Value expected = collected;
    // The compare list receives the full collected record plus a type of 2 for a model, whereas
    // other styles get only type, name and id.
    expected["type"] = 2;
    EXPECT_EQ(receiver->read[0], expected);
    EXPECT_EQ(receiver->read[0]["id"], Value(30021));
}

TEST_F(CarChooseCollectTest, AModelAlreadyBeingComparedIsRefusedAndThePickerStays) {
    // The id is text here but a number in the collected record; the two must still be recognised
    // as the same model.
    CompareData::writeCompareListData(Value::array({Value{{"id", "30012"}, {"name", "澜岳 S5 2026款 1.5T 自动豪华型"}}}));
    open(CarChooseStyle::compareList, CarChooseStyle::compareList);
    ASSERT_TRUE(pick(picker->carCollectView, 0));
    EXPECT_EQ(kit::ProgressHUD::history().back(), "error:该车型已在对比列表中");
    EXPECT_EQ(driver->visibleController(), picker);
    EXPECT_TRUE(receiver->read.empty());
    // Nothing may be left for the receiver either, or it could pick up the refused model later.
    EXPECT_TRUE(receiver->carChooseData.isNull());
}

TEST_F(CarChooseCollectTest, OtherStylesHandOverASeriesOrAModelChoice) {
    for (int style : {CarChooseStyle::postDetailReply, CarChooseStyle::postCompose, CarChooseStyle::messageReply}) {
        SCOPED_TRACE(style);
        // Each round builds a new receiver and picker, so the count of choices read starts from
        // zero again.
        open(style, style);
        ASSERT_NE(picker->segment, nullptr);
        EXPECT_TRUE(driver->sees("车系"));
        EXPECT_TRUE(driver->sees("车型"));
        ASSERT_TRUE(pick(picker->seriesCollectView, 0));
        ASSERT_EQ(receiver->read.size(), 1u);
        EXPECT_EQ(receiver->read[0], (Value{{"type", 1}, {"name", "澜岳 S5"}, {"id", 2001}}));

        // The pick returned to the receiver, so the same picker is pushed once more, this time
        // directly above it. The receiver keeps its first choice and the second becomes read[1].
        ASSERT_TRUE(driver->push(picker));
        driver->advance(1);
        ASSERT_TRUE(driver->tap("车型"));
        ASSERT_TRUE(pick(picker->carCollectView, 0));
        ASSERT_EQ(receiver->read.size(), 2u);
        EXPECT_EQ(receiver->read[1], (Value{{"type", 2}, {"name", "澜岳 S5 2026款 1.5T 自动豪华型"}, {"id", 30012}}));
        EXPECT_EQ(driver->visibleController(), receiver);
    }
}

TEST_F(CarChooseCollectTest, APickWithoutItsReceiverOrWithAnUnknownStyleDoesNothing) {
    struct Case {
        int receiverStyle;
        int chooseStyle;
    };
    // In the first two cases the styles of receiver and picker differ, so no screen on the stack
    // is the right one. In the third they agree on 5, but no delivery is known for that style.
    for (const Case& c : {Case{CarChooseStyle::postCompose, CarChooseStyle::messageReply},
                          Case{CarChooseStyle::compareList, CarChooseStyle::postCompose}, Case{5, 5}}) {
        SCOPED_TRACE(c.chooseStyle);
        open(c.receiverStyle, c.chooseStyle);
        // Takes the series list where the style builds one and the models otherwise, so the same
        // step serves every case.
        ASSERT_TRUE(pick(picker->seriesCollectView ? picker->seriesCollectView : picker->carCollectView, 0));
        EXPECT_EQ(driver->visibleController(), picker);
        EXPECT_TRUE(receiver->read.empty());
    }
}

TEST_F(CarChooseCollectTest, TheSegmentAndThePagerFollowEachOther) {
    open(CarChooseStyle::postCompose, CarChooseStyle::postCompose);
    const double w = kit::Screen::main().width;
    EXPECT_EQ(picker->segment->frame(), kit::Rect((w - 200) / 2, 0, 200, 40));
    // The pager starts below the navigation bar and the segment: 64 + 40 = 104. Models are its
    // second page, hence their x of one screen width.
    EXPECT_EQ(picker->scroll->frame(), kit::Rect(0, 104, w, 667 - 104));
    EXPECT_EQ(picker->carCollectView->frame(), kit::Rect(w, 0, w, 667 - 104));
    ASSERT_TRUE(driver->tap("车型"));
    EXPECT_DOUBLE_EQ(picker->scroll->contentOffset().x, w);
    // Drags a quarter of the width to the right, in the direction of the series page. Wherever the
    // pager comes to rest, the segment's progress must equal its offset divided by the width.
    ASSERT_TRUE(driver->drag(picker->scroll, {w / 4, 0}, 4));
    driver->advance(1);
    EXPECT_NEAR(picker->segment->progress(), picker->scroll->contentOffset().x / w, 1e-6);
    ASSERT_TRUE(driver->tap("车系"));
    EXPECT_DOUBLE_EQ(picker->scroll->contentOffset().x, 0);
    EXPECT_FLOAT_EQ(picker->segment->progress(), 0);
}

TEST_F(CarChooseCollectTest, TheBrandIndexEntranceLeadsToThePickerAndThePickReturnsPastIt) {
    // Both sets of screens are needed: the brand index comes from one, and the picker it opens by
    // name comes from the other.
    registerCarScreens();
    registerUserScreens();
    receiver = std::make_shared<ChoiceReceiverScreen>(CarChooseStyle::messageReply);
    auto nav = std::make_shared<kit::NavigationController>(receiver);
    driver = std::make_unique<kit::testing::Driver>(nav);
    ScreenRouter::push(*nav, "carChoose", "选择车型", Value{{"chooseStyle", CarChooseStyle::messageReply}});
    driver->advance(1);
    ASSERT_TRUE(driver->tap("我的收藏")) << driver->lastError();
    driver->advance(1);
    auto opened = driver->visibleController<CarChooseCollectController>();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->chooseStyle, CarChooseStyle::messageReply);
    // Waits for both series, because the row tapped next is the second one.
    ASSERT_TRUE(driver->waitUntil([&] { return opened->seriesCollectView->dataSource.size() == 2u; }));
    driver->advance(1);
    ASSERT_TRUE(driver->tap("赤骁 C6"));
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), receiver);
    // The brand index was left along with the picker, so only the receiver remains.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    ASSERT_EQ(receiver->read.size(), 1u);
    EXPECT_EQ(receiver->read[0], (Value{{"type", 1}, {"name", "赤骁 C6"}, {"id", 2107}}));
}

TEST_F(CarChooseCollectTest, TheRouterOpensThePickerWithItsStyle) {
    registerCarScreens();
    registerUserScreens();
    // The screen is only made, not shown. The cast gives null if the router returns a different
    // kind of screen.
    auto screen = std::dynamic_pointer_cast<CarChooseCollectController>(
        ScreenRouter::make("carChooseCollect", "我的收藏", Value{{"chooseStyle", 2}}));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->chooseStyle, 2);
}

}  // namespace choose_collect
}  // namespace client
