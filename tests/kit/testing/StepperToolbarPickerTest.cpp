// The stepper, the toolbar and the picker step, held and tapped through the
// driver on a manual clock.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Stepper.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/ViewController.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testing {
namespace {

// Every title joins its wheel's own character to the row number, so no title occurs on both wheels
// and a pick by title can mean only one row: component 0 has rows 0 to 2, component 1 has rows 0
// and 1.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    int numberOfComponents(PickerView&) override { return 2; }
    int numberOfRows(PickerView&, int component) override { return component == 0 ? 3 : 2; }
    std::optional<std::string> titleForRow(PickerView&, int row, int component) override {
        return std::string(component == 0 ? "甲" : "乙") + std::to_string(row);
    }
    // The pair is stored as component first, then row, the reverse of the parameter order.
    void didSelectRow(PickerView&, int row, int component) override { picked.push_back({component, row}); }
    std::vector<std::pair<int, int>> picked;
};

class StepperToolbarPickerTest : public testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        host = std::make_shared<ViewController>();
        stepper = std::make_shared<Stepper>(Rect{20, 100, 92, 26});
        // The callback writes into the fixture through this, so the list holds one entry for each
        // change the stepper reports.
        stepper->onChange = [this](const std::string& text) { changes.push_back(text); };
        host->view()->addSubview(stepper);
        driver = std::make_unique<Driver>(host);
    }
    void TearDown() override {
        // The driver is released before the base fixture tears down, so it does not outlive what
        // the base SetUp prepared.
        driver.reset();
        FoundationTest::TearDown();
    }
    std::shared_ptr<ViewController> host;
    std::shared_ptr<Stepper> stepper;
    std::unique_ptr<Driver> driver;
    std::vector<std::string> changes;
};

// The stepper starts at 1, which is also its lower bound: a minus there leaves the text alone and
// reports nothing. After that 1, 2, 3, 2 gives three reports, one for each step that changed the
// number.
TEST_F(StepperToolbarPickerTest, TapsStepWithinTheBounds) {
    EXPECT_EQ(stepper->text(), "1");
    ASSERT_TRUE(driver->tap(stepper->minusButton()));
    EXPECT_EQ(stepper->text(), "1");
    EXPECT_TRUE(changes.empty());
    ASSERT_TRUE(driver->tap(stepper->plusButton()));
    ASSERT_TRUE(driver->tap(stepper->plusButton()));
    EXPECT_EQ(stepper->text(), "3");
    ASSERT_TRUE(driver->tap(stepper->minusButton()));
    EXPECT_EQ(changes, (std::vector<std::string>{"2", "3", "2"}));
    EXPECT_FALSE(stepper->repeating());
    // The number is shown, not edited.
    EXPECT_FALSE(driver->type(stepper->field(), "5"));
    EXPECT_EQ(stepper->text(), "2");
}

TEST_F(StepperToolbarPickerTest, AHeldButtonStepsAtOnceThenEveryFifthOfASecondUntilTheBound) {
    ASSERT_TRUE(driver->touchDown(stepper->plusButton()));
    EXPECT_EQ(stepper->text(), "2");
    // The press itself made the first step, and the next is due 0.2 seconds later. At 0.19 it has
    // not come; the further 0.01 brings it.
    driver->advance(0.19);
    EXPECT_EQ(stepper->text(), "2");
    driver->advance(0.01);
    EXPECT_EQ(stepper->text(), "3");
    // One second holds five periods of 0.2, so 3 becomes 8.
    driver->advance(1);
    EXPECT_EQ(stepper->text(), "8");
    // Sixty seconds would hold 300 steps, but 91 are enough to go from 8 to 99. The repeat ends by
    // itself there, with the finger still down.
    driver->advance(60);
    EXPECT_EQ(stepper->text(), "99");
    EXPECT_FALSE(stepper->repeating());
    // One report for each value from 2 to 99; the periods after the bound add none.
    EXPECT_EQ(changes.size(), 98u);
    ASSERT_TRUE(driver->lift());
    // Sliding off the button stops the repeat; lifting outside steps no more.
    ASSERT_TRUE(driver->touchDown(stepper->minusButton()));
    // The press takes 99 to 98, then two periods of 0.2 take it to 96.
    driver->advance(0.4);
    EXPECT_EQ(stepper->text(), "96");
    ASSERT_TRUE(driver->dragOutside());
    // A repeat still running would make five more steps in this second.
    driver->advance(1);
    EXPECT_EQ(stepper->text(), "96");
    ASSERT_TRUE(driver->lift());
    // A press lifted at once counts as a single step, 96 to 95. The second that follows shows that
    // the lift also ended the repeat.
    ASSERT_TRUE(driver->touchDown(stepper->minusButton()));
    ASSERT_TRUE(driver->lift());
    driver->advance(1);
    EXPECT_EQ(stepper->text(), "95");
}

TEST_F(StepperToolbarPickerTest, FlexibleSpacesShareTheToolbarsFreeWidth) {
    auto bar = std::make_shared<Toolbar>(Rect{0, 300, 375, Toolbar::kHeight});
    int done = 0, cancel = 0;
    auto left = BarButtonItem::withTitle("取消", [&] { ++cancel; });
    auto right = BarButtonItem::withTitle("完成", [&] { ++done; });
    right->tintColor = Color::rgb(255, 87, 26);
    bar->setItems({left, BarButtonItem::flexibleSpace(), right});
    host->view()->addSubview(bar);
    bar->layoutIfNeeded();
    ASSERT_EQ(bar->itemViews().size(), 3u);
    // A flexible space keeps its place in itemViews as a null entry, so indexes there match those
    // passed to setItems.
    EXPECT_FALSE(bar->itemViews()[1]);
    EXPECT_DOUBLE_EQ(bar->itemViews()[0]->frame().x, Toolbar::kMargin);
    // With one flexible space between them, the two buttons are pushed out to the margins at
    // either end.
    EXPECT_DOUBLE_EQ(bar->itemViews()[2]->frame().maxX(), 375 - Toolbar::kMargin);
    EXPECT_EQ(std::dynamic_pointer_cast<Button>(bar->itemViews()[2])->currentTitleColor(), Color::rgb(255, 87, 26));
    ASSERT_TRUE(driver->tap("完成"));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cancel, 0);
}

TEST_F(StepperToolbarPickerTest, ThePickStepTurnsAWheelToTheTitledRow) {
    auto wheels = std::make_shared<Wheels>();
    auto picker = std::make_shared<PickerView>(Rect{0, 400, 375, 200});
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);
    host->view()->addSubview(picker);
    ASSERT_TRUE(driver->pick("乙1"));
    ASSERT_TRUE(driver->pick("甲2"));
    // "乙1" is row 1 of component 1 and "甲2" is row 2 of component 0, listed in the order picked.
    EXPECT_EQ(wheels->picked, (std::vector<std::pair<int, int>>{{1, 1}, {0, 2}}));
    EXPECT_EQ(picker->selectedRow(0), 2);
    // A title that no row carries and a component past the two wheels are both refused with false.
    EXPECT_FALSE(driver->pick("丙0"));
    EXPECT_FALSE(driver->pickRow(picker, 3, 0));
    // "甲0" is a real row, so it is the hidden flag alone that makes this pick fail.
    picker->hidden = true;
    EXPECT_FALSE(driver->pick("甲0"));
}

}  // namespace
}  // namespace kit::testing
