/*
 * Checks how a car choice travels from a picker back to the screen that asked for it. Each test
 * builds a navigation stack of receivers with chosen styles, puts a plain controller on top as the
 * picker, and calls the routing functions on that stack directly. A successful call hands a record
 * to a receiver and pops the stack to it; a refused call returns false and must leave the stack
 * and the receivers untouched. The driver has to advance after a call before the stack is
 * examined, so that the pop can finish.
 */
#include "src/cars/CarChoiceRouting.h"

#include <gtest/gtest.h>

#include <memory>

#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "tests/src/cars/ChoiceReceiverScreen.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace choice_routing {

using testsupport::ChoiceReceiverScreen;

class CarChoiceRoutingTest : public kit::testsupport::FoundationTest {
protected:
    // The driver holds the last stack shown, so it is released before the base fixture is torn
    // down.
    void TearDown() override {
        driver.reset();
        FoundationTest::TearDown();
    }
    // A stack of the given screens, shown, with a plain picker on top.
    std::shared_ptr<kit::NavigationController> stackOf(std::vector<std::shared_ptr<kit::ViewController>> screens) {
        // The first screen becomes the root and the loop pushes the rest from index 1, so the list
        // reads from bottom to top. It must not be empty, because front() is taken from it. The
        // picker always ends up above the last one.
        auto nav = std::make_shared<kit::NavigationController>(screens.front());
        driver = std::make_unique<kit::testing::Driver>(nav);
        for (std::size_t i = 1; i < screens.size(); ++i) nav->pushViewController(screens[i], false);
        picker = std::make_shared<kit::ViewController>();
        nav->pushViewController(picker, false);
        driver->settle();
        return nav;
    }

    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<kit::ViewController> picker;
};

TEST_F(CarChoiceRoutingTest, NearestReceiverOfTheStyleGetsTheRecordAndTheStackPopsToIt) {
    // From the bottom the stack is far, near, other, picker. The search has to pass over "other",
    // whose style differs, and stop at "near" before it reaches "far", which has the same style.
    auto far = std::make_shared<ChoiceReceiverScreen>(CarChooseStyle::postCompose, "far");
    auto near = std::make_shared<ChoiceReceiverScreen>(CarChooseStyle::postCompose, "near");
    auto other = std::make_shared<ChoiceReceiverScreen>(CarChooseStyle::messageReply, "other");
    auto nav = stackOf({far, near, other});

    ASSERT_TRUE(CarChoiceRouting::popWithType(*nav, CarChooseStyle::postCompose, 2, "澜岳 S5 2026款 1.5T 舒适版", "30012"));
    driver->advance(1);

    EXPECT_EQ(nav->topViewController(), near);
    ASSERT_EQ(near->read.size(), 1u);
    // The arguments become a record of three fields, with the id kept as text.
    EXPECT_EQ(near->read[0], (kit::Value{{"type", 2}, {"name", "澜岳 S5 2026款 1.5T 舒适版"}, {"id", "30012"}}));
    EXPECT_TRUE(far->read.empty());
    EXPECT_TRUE(other->read.empty());
    // What remains is far and near; both "other" and the picker were popped.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(CarChoiceRoutingTest, ReceiverOnAnotherStackGetsNothingAndThePickerStays) {
    // This receiver has the right style but lives in a second controller, which shows that the
    // search is confined to the stack passed in.
    auto elsewhere = std::make_shared<ChoiceReceiverScreen>(CarChooseStyle::postDetailReply);
    auto otherNav = std::make_shared<kit::NavigationController>(elsewhere);
    auto nav = stackOf({std::make_shared<kit::ViewController>()});

    EXPECT_FALSE(CarChoiceRouting::popWithType(*nav, CarChooseStyle::postDetailReply, 1, "澜岳 S5", "2001"));
    driver->advance(1);

    EXPECT_EQ(nav->topViewController(), picker);
    EXPECT_TRUE(elsewhere->carChooseData.isNull());
}

TEST_F(CarChoiceRoutingTest, StylesOutsideTheTableHandNothingOver) {
    for (int style : {-1, 4, 99}) {
        // The receiver carries the very style being asked for, so a refusal comes from the style
        // itself and not from a lack of a matching screen.
        auto receiver = std::make_shared<ChoiceReceiverScreen>(style);
        auto nav = stackOf({receiver});
        EXPECT_EQ(CarChoiceRouting::findReceiver(*nav, style), nullptr) << style;
        EXPECT_FALSE(CarChoiceRouting::handOver(*nav, style, kit::Value{{"id", 1}})) << style;
        EXPECT_FALSE(CarChoiceRouting::popWithType(*nav, style, 2, "x", "1")) << style;
        driver->advance(1);
        EXPECT_EQ(nav->topViewController(), picker) << style;
        EXPECT_TRUE(receiver->carChooseData.isNull()) << style;
    }
}

TEST_F(CarChoiceRoutingTest, CompareStyleTakesTheModelRecordUnchangedButNoChoiceRecord) {
    auto list = std::make_shared<ChoiceReceiverScreen>(CarChooseStyle::compareList);
    auto nav = stackOf({list});
    // A matching receiver is on the stack, so it is the kind of record that is refused: the
    // compare list does not take the type, name and id form. The same receiver then accepts a
    // whole model through handOver().
    EXPECT_FALSE(CarChoiceRouting::popWithType(*nav, CarChooseStyle::compareList, 2, "x", "1"));
    EXPECT_TRUE(list->carChooseData.isNull());

    const kit::Value model{{"id", 30012}, {"name", "澜岳 S5 2026款"}, {"brief", "1.5T 自动"}, {"price", "12.98万"}};
    ASSERT_TRUE(CarChoiceRouting::handOver(*nav, CarChooseStyle::compareList, model));
    driver->advance(1);
    EXPECT_EQ(nav->topViewController(), list);
    ASSERT_EQ(list->read.size(), 1u);
    // Equality over the whole value shows that no field was added, dropped or converted; the id is
    // still a number.
    EXPECT_EQ(list->read[0], model);
}

}  // namespace choice_routing
}  // namespace client
