/*
 * Tests a popover menu in two parts. The first builds menus from a table of cases and compares
 * their frames, without showing them. The second shows one menu on a window through the driver and
 * follows it through fading in, choosing a row, tapping outside, dismissing and showing again.
 * There the selection callback appends to a list in the fixture, so each test can tell which rows
 * were reported, and how often.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/foundation/Screen.h"
#include "kit/testing/Driver.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "src/ui/GDPopoverView.h"
#include "tests/src/ui/UiTest.h"

namespace client {
namespace {

using testsupport::UiTest;

// ---- Geometry ----

struct MenuCase {
    // Also becomes the test's name once its spaces are replaced, so each case needs a different
    // one.
    const char* name;
    double screenWidth;
    kit::Point point;
    std::vector<std::string> titles;
    std::vector<std::string> images;
    // Width is the widest title plus 25 or 10 plus 40, and height is 40 a row plus 12. Three
    // titles with three icons give 56 + 25 + 40 = 121 by 132, centred on x 200 at 139.5. Icons
    // count only when there are as many as titles. Near a side the menu stays 5 points inside the
    // screen: 320 - 5 - 78 = 237.
    kit::Rect frame;
};

// "分享" is 28 wide at 14 points, "举报此帖" 56; icons add 25, else 10; then 40.
const MenuCase kMenuCases[] = {
    {"icons for every title", 375, {200, 80}, {"分享", "举报此帖", "收藏"}, {"a", "b", "c"},
     {139.5, 80, 121, 132}},
    {"fewer icons than titles", 375, {200, 80}, {"分享", "举报此帖", "收藏"}, {"a", "b"}, {147, 80, 106, 132}},
    {"more icons than titles", 375, {200, 80}, {"分享", "举报此帖"}, {"a", "b", "c"}, {147, 80, 106, 92}},
    {"no titles", 375, {200, 80}, {}, {}, {175, 80, 50, 12}},
    {"320 near the left edge", 320, {10, 60}, {"分享"}, {}, {5, 60, 78, 52}},
    {"320 near the right edge", 320, {315, 60}, {"分享"}, {}, {237, 60, 78, 52}},
    {"375 near the right edge", 375, {370, 60}, {"分享", "举报此帖"}, {}, {264, 60, 106, 92}},
    {"414 near the left edge", 414, {0, 60}, {"分享", "举报此帖"}, {}, {5, 60, 106, 92}},
    {"414 near the right edge", 414, {410, 60}, {"分享", "举报此帖"}, {"x", "y"}, {288, 60, 121, 92}},
};

class MenuGeometry : public UiTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuGeometry, SizesTheMenuForItsTitlesAndKeepsItOnScreen) {
    const auto& c = GetParam();
    // Has to be set before the menu is built, since the frame is fitted to the screen width at
    // that point.
    kit::Screen::main().width = c.screenWidth;
    auto menu = GDPopoverView::initWithPoint(c.point, c.titles, c.images);
    EXPECT_EQ(menu->frame(), c.frame);
    EXPECT_EQ(menu->geometryFrame(), c.frame);
    auto table = menu->tableView();
    EXPECT_EQ(table->superview(), menu);
    // The table leaves 2 points at each side and the top 12 for the arrow.
    EXPECT_EQ(table->frame(), (kit::Rect{2, 12, c.frame.width - 4, c.frame.height - 12}));
    EXPECT_EQ(menu->borderColor, kit::Color::red());
}

// Test names may hold only letters, digits and underscores, hence the replacement of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, MenuGeometry, ::testing::ValuesIn(kMenuCases), [](const auto& info) {
    std::string n = info.param.name;
    for (auto& ch : n) {
        if (ch == ' ') ch = '_';
    }
    return n;
});

// ---- On screen ----

bool shown(const GDPopoverView& menu) {
    // What counts is whether the holder behind the menu is attached to a superview; a menu without
    // a holder is not shown.
    auto holder = menu.handerView();
    return holder && holder->superview() != nullptr;
}

// Shows the menu in SetUp and only settles the screen, so the fade may still be running; tests
// that need it finished advance the clock by 0.3 seconds first.
class MenuOnScreen : public testsupport::BlankScreenTest {
protected:
    void SetUp() override {
        BlankScreenTest::SetUp();
        menu = GDPopoverView::initWithPoint({350, 70}, {"分享", "举报此帖", "收藏"}, {"share", "report", "star"});
        menu->selectRowAtIndex = [this](int index) { picked.push_back(index); };
        menu->show();
        driver->settle();
    }
    std::shared_ptr<GDPopoverView> menu;
    std::vector<int> picked;
};

TEST_F(MenuOnScreen, FadesInOnTheKeyWindowWithThreeFixedRows) {
    ASSERT_TRUE(menu->handerView());
    EXPECT_EQ(menu->handerView()->superview(), driver->window());
    EXPECT_EQ(menu->handerView()->frame(), driver->window()->bounds());
    EXPECT_EQ(menu->alpha, 1);
    // 3 x 40 + 12 high, kept 5 points inside the right edge.
    EXPECT_EQ(menu->frame(), (kit::Rect{249, 70, 121, 132}));
    // Scaling centres on the arrow tip.
    EXPECT_DOUBLE_EQ(menu->layer().anchorPoint.x, 101.0 / 121);
    // The tip sits on the top edge, and 101 is the requested x 350 minus the menu's left edge 249.
    EXPECT_EQ(menu->layer().anchorPoint.y, 0);
    auto table = menu->tableView();
    EXPECT_EQ(table->numberOfRows(0), 3);
    // Row 2 starts after two rows of 40, and its width is the menu's 121 less the 4 points of side
    // inset.
    EXPECT_EQ(table->rectForRow(kit::IndexPath::forRow(2, 0)), (kit::Rect{0, 80, 117, 40}));
    EXPECT_EQ(table->visibleCells().size(), 3u);
    EXPECT_FALSE(table->scrollEnabled);
    auto cell = table->cellForRow(kit::IndexPath::forRow(1, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "举报此帖");
    EXPECT_EQ(cell->textLabel()->font.size, 14);
    ASSERT_TRUE(cell->imageView()->image);
    EXPECT_EQ(cell->imageView()->image->name(), "report");
    for (auto& title : {"分享", "举报此帖", "收藏"}) EXPECT_TRUE(driver->sees(title)) << title;
    driver->advance(0.3);
    EXPECT_EQ(kit::View::animationsInFlight(), 0);
}

TEST_F(MenuOnScreen, ARowTapReportsItsIndexAndClosesTheMenu) {
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap("收藏")) << driver->lastError();
    EXPECT_EQ(picked, std::vector<int>{2});
    // The closing values are set as soon as the row is tapped; the holder leaves the window only
    // when the animation ends.
    EXPECT_EQ(menu->transform(), kit::AffineTransform::scale(0.1, 0.1));
    EXPECT_EQ(menu->alpha, 0);
    // While it goes, nothing more can be picked.
    EXPECT_FALSE(driver->tap("分享"));
    driver->advance(0.3);
    EXPECT_EQ(shown(*menu), false);
    EXPECT_FALSE(driver->sees("收藏"));
    EXPECT_EQ(picked, std::vector<int>{2});
    // The selection is cleared, so the same row isn't still marked when the menu opens again.
    EXPECT_FALSE(menu->tableView()->indexPathForSelectedRow());
}

TEST_F(MenuOnScreen, ATapOutsideClosesItWithoutAChoice) {
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap(menu->handerView())) << driver->lastError();
    driver->advance(0.3);
    EXPECT_EQ(shown(*menu), false);
    EXPECT_TRUE(picked.empty());
}

TEST_F(MenuOnScreen, DismissWithoutAnimationLeavesAtOnce) {
    menu->dismiss(false);
    EXPECT_EQ(shown(*menu), false);
    // Dismissing a menu that has already gone must change nothing.
    menu->dismiss(true);
    driver->advance(0.3);
    EXPECT_EQ(shown(*menu), false);
    EXPECT_TRUE(picked.empty());
}

TEST_F(MenuOnScreen, ShowingAgainLeavesOneHolderOnTheWindow) {
    auto first = menu->handerView();
    menu->show();
    driver->advance(0.3);
    // The second show uses a new holder, so the old one has to leave the window or it would stay
    // behind and catch touches.
    EXPECT_EQ(first->superview(), nullptr);
    ASSERT_TRUE(shown(*menu));
    int holders = 0;
    // The holder is a button, so counting the window's direct button subviews counts the holders.
    for (auto& v : driver->window()->subviews()) holders += dynamic_cast<kit::Button*>(v.get()) != nullptr;
    EXPECT_EQ(holders, 1);
    ASSERT_TRUE(driver->tap("分享")) << driver->lastError();
    EXPECT_EQ(picked, std::vector<int>{0});
}

TEST_F(MenuOnScreen, ShownAgainAfterClosingItIsWholeAndTakesTaps) {
    driver->advance(0.3);
    ASSERT_TRUE(driver->tap("收藏")) << driver->lastError();
    driver->advance(0.3);
    ASSERT_FALSE(shown(*menu));
    menu->show();
    driver->advance(0.3);
    // Closing left the menu at a tenth of its size with alpha 0, so show has to reset both before
    // the frame and the taps can be right again.
    EXPECT_EQ(menu->transform(), kit::AffineTransform::identity());
    EXPECT_EQ(menu->alpha, 1);
    EXPECT_EQ(menu->frame(), (kit::Rect{249, 70, 121, 132}));
    ASSERT_TRUE(driver->tap("分享")) << driver->lastError();
    EXPECT_EQ(picked, (std::vector<int>{2, 0}));
}

}  // namespace
}  // namespace client
