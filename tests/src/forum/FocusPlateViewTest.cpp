/*
 * Drives the popup of suggested boards through a Driver: boards are set on it, "换一批" is tapped,
 * and the visible tiles are read back and compared with the expected batch. The fixture puts the
 * popup in a bare view controller and wires its change button itself. A change plays in two
 * stages, the tiles flying out and then springing back, so the tests advance the clock by the
 * view's own constants before they read or tap again. Other tests cover following a board, a
 * refused follow, and closing by a tap outside the card.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/forum/FocusPlateView.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;

// Ids are 100 plus the number in the name, so "专区2" is board 102, and no board starts out
// followed.
Value hotBoards(int n) {
    Value list = Value::array();
    for (int i = 1; i <= n; ++i) {
        list.push(Value{{"tag", "专区" + std::to_string(i)}, {"id", 100 + i}, {"tagIcon", ""}, {"focus", 0}});
    }
    return list;
}

class FocusPlateViewTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
        popup = FocusPlateView::initWithFrame({0, 0, 375, 667});
        // The popup owns the button and the button keeps the handler, so capturing the shared
        // pointer would make a cycle and the popup would outlive the test.
        std::weak_ptr<FocusPlateView> weak = popup;
        popup->changePlatesBtn->addTarget(popup, kit::ControlEvent::TouchUpInside, [weak] {
            if (auto p = weak.lock()) {
                p->show();
                p->changeFocusWithAnimate(true);
            }
        });
        host->view()->addSubview(popup);
    }
    void TearDown() override {
        // Released in the reverse order of creation, the driver before the controller it was built
        // on, and all of them before the base class cleans up.
        driver.reset();
        popup.reset();
        host.reset();
        ClientTest::TearDown();
    }
    // What the tiles show, hidden ones left out.
    std::vector<std::string> shown() {
        // Names come in tile order, so comparing the result checks the order of the boards as well
        // as which are shown.
        std::vector<std::string> names;
        for (int i = 0; i < FocusPlateView::kTiles; ++i) {
            if (!popup->tile(i)->hidden) names.push_back(popup->tile(i)->plateLabel->text());
        }
        return names;
    }
    // The change button takes no taps until the spring is over, so both stages have to pass before
    // the next call. A failed ASSERT here leaves this helper but not the test that called it.
    void nextBatch() {
        ASSERT_TRUE(driver->tap("换一批"));
        driver->advance(FocusPlateView::kFlySeconds);
        driver->advance(FocusPlateView::kSpringSeconds);
    }
    std::vector<std::string> names(const std::vector<int>& ids) {
        std::vector<std::string> out;
        for (int i : ids) out.push_back("专区" + std::to_string(i));
        return out;
    }

    std::shared_ptr<kit::ViewController> host;
    std::unique_ptr<kit::testing::Driver> driver;
    std::shared_ptr<FocusPlateView> popup;
};

// Each batch is the next six of a rotating list, from seven boards on; six
// or fewer show the same boards every time.
TEST_F(FocusPlateViewTest, BoardsComeInRotatingBatches) {
    struct Case {
        int boards;
        std::vector<std::vector<int>> batches;
    };
    // With seven boards the second batch starts at index 6, giving board 7 and then 1 to 5. The
    // third starts at 12 mod 7 = 5, which is board 6.
    const Case cases[] = {
        {14, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 14, 1, 2, 3, 4}}},
        {7, {{1, 2, 3, 4, 5, 6}, {7, 1, 2, 3, 4, 5}, {6, 7, 1, 2, 3, 4}}},
        {6, {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boards);
        // The same popup serves all the cases, so setting new boards has to restart the rotation:
        // each case expects its first batch to begin with board 1.
        popup->setDataSource(hotBoards(c.boards));
        popup->show();
        popup->changeFocusWithAnimate(false);
        driver->advance(0.01);
        EXPECT_EQ(shown(), names(c.batches[0]));
        for (std::size_t b = 1; b < c.batches.size(); ++b) {
            nextBatch();
            EXPECT_EQ(shown(), names(c.batches[b])) << "batch " << b + 1;
        }
    }
}

TEST_F(FocusPlateViewTest, FourBoardsStayTheSameAndBadEntriesAreLeftOut) {
    Value list = hotBoards(4);
    // Entries that are not objects are dropped instead of taking up a tile, which leaves four
    // boards for six tiles.
    list.push(Value("not a board"));
    list.push(Value(17));
    popup->setDataSource(list);
    popup->reloadData();
    EXPECT_EQ(shown(), names({1, 2, 3, 4}));
    EXPECT_TRUE(popup->tile(4)->hidden);
    EXPECT_TRUE(popup->tile(5)->hidden);
    nextBatch();
    EXPECT_EQ(shown(), names({1, 2, 3, 4}));
}

TEST_F(FocusPlateViewTest, AFollowIsKeptAcrossRotations) {
    kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"), Value{{"uid", "10234"}});
    popup->setDataSource(hotBoards(14));
    popup->reloadData();
    auto second = popup->tile(1);
    ASSERT_TRUE(driver->tap(second->focusBtn));
    EXPECT_FALSE(second->focusBtn->userInteractionEnabled) << "no second tap while the first is out";
    ASSERT_TRUE(driver->waitUntil([&] { return second->focusBtn->userInteractionEnabled; }));
    EXPECT_EQ(second->focusBtn->currentTitle(), "已关注");
    // The follow is the latest request: atype 1 with id 102, the board on the second tile.
    const auto follow = backend().requests().back();
    EXPECT_EQ(follow.data["atype"], Value(1));
    EXPECT_EQ(follow.data["tag_id"], Value(102));

    nextBatch();
    nextBatch();
    nextBatch();
    // Three changes move the start to 18 mod 14 = 4, so the batch begins with board 5.
    EXPECT_EQ(shown(), names({5, 6, 7, 8, 9, 10}));
    for (int i = 0; i < 4; ++i) nextBatch();
    EXPECT_EQ(shown(), names({1, 2, 3, 4, 5, 6})) << "14 boards: back to the start after seven batches of six";
    // The tile has shown other boards in between, so the follow must have been stored with the
    // board and not just on the button.
    EXPECT_EQ(popup->tile(1)->focusBtn->currentTitle(), "已关注");
    EXPECT_EQ(popup->tile(0)->focusBtn->currentTitle(), "关注");

    // A refusal leaves the tile as it was.
    backend().injectFault({"QA_platform", 24, 10}, backend::Fault::resultStatus(0), backend::Times::Once);
    // The board is followed, so this tap asks to leave it. The refusal has to give the button back
    // with its title unchanged.
    ASSERT_TRUE(driver->tap(popup->tile(1)->focusBtn));
    ASSERT_TRUE(driver->waitUntil([&] { return popup->tile(1)->focusBtn->userInteractionEnabled; }));
    EXPECT_EQ(popup->tile(1)->focusBtn->currentTitle(), "已关注");
}

TEST_F(FocusPlateViewTest, TheCardKeepsItsTapsTheDimmedAreaCloses) {
    popup->setDataSource(hotBoards(3));
    popup->show();
    popup->reloadData();
    ASSERT_TRUE(driver->tap(popup->backView));
    // The full fade time passes before the check, so a tap on the card that wrongly began to close
    // the popup would be noticed.
    driver->advance(FocusPlateView::kFadeSeconds);
    EXPECT_FALSE(popup->hidden);
    ASSERT_TRUE(driver->tapAt({10, 10}));
    driver->advance(FocusPlateView::kFadeSeconds);
    EXPECT_TRUE(popup->hidden);
}

TEST_F(FocusPlateViewTest, ChangeComesBackAfterTheSpringAndWithNoTiles) {
    popup->setDataSource(hotBoards(8));
    popup->changeFocusWithAnimate(true);
    EXPECT_FALSE(popup->changePlatesBtn->userInteractionEnabled);
    // The time is advanced stage by stage to show that the end of the flight does not give the
    // button back; the end of the spring does.
    driver->advance(FocusPlateView::kFlySeconds);
    EXPECT_FALSE(popup->changePlatesBtn->userInteractionEnabled) << "still springing back";
    driver->advance(FocusPlateView::kSpringSeconds);
    EXPECT_TRUE(popup->changePlatesBtn->userInteractionEnabled);

    popup->setDataSource(Value::array());
    popup->changeFocusWithAnimate(true);
    // With no tiles there is no animation whose end could enable the button, so it has to be
    // usable at once, without advancing the clock.
    EXPECT_TRUE(popup->changePlatesBtn->userInteractionEnabled) << "no tile animates";
    EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace client
