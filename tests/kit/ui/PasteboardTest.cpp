/*
 * Checks the shared pasteboard and the shared menu controller through their public calls. The
 * board tests follow its contents, its change count and its hook through a series of writes, then
 * show that a new environment starts with an empty board. The menu test puts a menu over a view in
 * a driver's window, taps an item by its title and gets the action's name through the callback.
 * Both objects are reached through static accessors, so the tests rely on the fixture's SetUp and
 * TearDown for a clean start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/Driver.h"
#include "kit/ui/MenuController.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/ViewController.h"
#include "tests/kit/ui/UITest.h"

namespace kit::testsupport {
namespace pasteboard_test {

class PasteboardTest : public UITest {};

TEST_F(PasteboardTest, HoldsTextsOrImagesAndTellsItsHookOfEveryChange) {
    Pasteboard& board = Pasteboard::general();
    EXPECT_FALSE(board.string().has_value());
    EXPECT_EQ(board.image(), nullptr);

    std::vector<std::string> seen;
    // Logs the first text, or the placeholder when the board has none, so an empty board is logged
    // just as an image is.
    board.setChangeHook([&](const Pasteboard& b) { seen.push_back(b.string().value_or("<image>")); });
    board.setString("沙发");
    EXPECT_EQ(board.string(), "沙发");
    EXPECT_TRUE(board.hasStrings());

    auto red = Image::filled(Color::red(), {2, 2});
    board.setImage(red);
    EXPECT_EQ(board.image(), red);
    EXPECT_FALSE(board.hasStrings());
    board.setStrings({"a", "b"});
    EXPECT_EQ(board.strings(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(board.hasImages());
    board.setImage(nullptr);
    EXPECT_FALSE(board.hasImages());
    board.clear();
    // Five writes, five changes: setting a null image and clearing both count, though the board
    // held nothing by the time of the clear.
    EXPECT_EQ(board.changeCount(), 5);
    // Of the two strings set together only "a" appears, as string() gives the first. The last two
    // placeholders come from the null image and the clear.
    EXPECT_EQ(seen, (std::vector<std::string>{"沙发", "<image>", "a", "<image>", "<image>"}));

    // An empty hook unhooks the lambda, which refers to a local vector; the next write must leave
    // the five entries as they are.
    board.setChangeHook({});
    board.setString("quiet");
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(PasteboardTest, TheBoardBelongsToItsEnvironment) {
    Pasteboard::general().setString("kept");
    // Ends one environment and starts another within a single test. SetUp has to follow, because
    // the framework calls TearDown once more at the end.
    TearDown();
    SetUp();
    EXPECT_FALSE(Pasteboard::general().string().has_value());
}

TEST_F(PasteboardTest, TheMenuShowsOverItsTargetAndHandsTheChosenActionBack) {
    auto screen = std::make_shared<ViewController>();
    testing::Driver driver(screen);
    auto box = std::make_shared<View>(Rect{20, 300, 200, 20});
    screen->view()->addSubview(box);

    std::vector<std::string> chosen;
    MenuController& menu = MenuController::shared();
    ASSERT_TRUE(menu.show(box, {150, 0, 50, 20}, {{"拷贝", "copy"}, {"粘贴", "paste"}},
                          [&](const std::string& a) { chosen.push_back(a); }));
    EXPECT_TRUE(menu.isMenuVisible());
    // The rect passed in is in the box's coordinates and comes back in the window's: 20 + 150 =
    // 170 across, 300 + 0 down.
    EXPECT_EQ(menu.targetRect(), (Rect{170, 300, 50, 20}));
    // Above the target, centred on it.
    Rect bar = menu.menuView()->frame();
    EXPECT_EQ(bar.y + bar.height + MenuController::kGap, 300);
    // The target's middle is 170 + 50 / 2 = 195.
    EXPECT_NEAR(bar.x + bar.width / 2, 195, 0.5);
    EXPECT_TRUE(driver.sees("拷贝"));

    ASSERT_TRUE(driver.tap("粘贴"));
    // The callback receives the action's name, not the title that was tapped.
    EXPECT_EQ(chosen, std::vector<std::string>{"paste"});
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(driver.sees("拷贝"));

    // Near the left edge it stays inside the window.
    ASSERT_TRUE(menu.show(box, {0, 0, 10, 20}, {{"拷贝", "copy"}, {"粘贴", "paste"}}, {}));
    // The target's middle is at x = 25, so a centred bar wider than 50 points would begin left of
    // the window; it is held at 0.
    EXPECT_EQ(menu.menuView()->frame().x, 0);

    // Near the top of the window the bar goes below the target.
    auto top = std::make_shared<View>(Rect{0, 0, 100, 20});
    screen->view()->addSubview(top);
    // The previous menu is still up here, so this call also covers showing one menu after another
    // without hiding the first.
    ASSERT_TRUE(menu.show(top, top->bounds(), {{"拷贝", "copy"}}, {}));
    EXPECT_EQ(menu.menuView()->frame().y, 20 + MenuController::kGap);
    menu.hide();
    EXPECT_FALSE(menu.isMenuVisible());

    // A view in no window, or no items: nothing shows.
    auto loose = std::make_shared<View>(Rect{0, 0, 10, 10});
    EXPECT_FALSE(menu.show(loose, loose->bounds(), {{"拷贝", "copy"}}, {}));
    EXPECT_FALSE(menu.show(box, box->bounds(), {}, {}));
    EXPECT_FALSE(menu.isMenuVisible());
}

}  // namespace pasteboard_test
}  // namespace kit::testsupport
