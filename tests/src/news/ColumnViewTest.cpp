// The channel editor opened from the news tab: taps that fly channels
// between the sections, delete buttons, drags onto slots, fixed channels,
// the login gate, and what closing stores and sends.

#include <gtest/gtest.h>

#include "kit/foundation/Plist.h"
#include "kit/ui/CollectionView.h"
#include "src/news/NewsLocalModel.h"
#include "src/ui/CoclumnCollectionViewCell.h"
#include "tests/src/news/NewsTabTest.h"

namespace client::news_test {
namespace {

using kit::Value;

// Works the editor through the news home's menu button, which both opens and closes it. Section 0
// of the grid holds the subscribed channels and section 1 the optional ones. Tests compare the
// channel names in the model with the cells on screen, then close the editor and read the one save
// request and the locally stored list.
class ColumnViewTest : public NewsTabTest {
protected:
    // Launches the app as well, so a test that needs a signed-in reader calls signIn first. A
    // failed ASSERT here ends only this helper, not the test.
    void openEditor() {
        launch();
        ASSERT_TRUE(driver->tap(home->menuBtn));
        driver->advance(0.5);
        ASSERT_FALSE(home->columnView->hidden);
    }
    // Closing is what sends a changed list, so replies are settled before a test looks at the
    // requests.
    void closeEditor() {
        ASSERT_TRUE(driver->tap(home->menuBtn));
        driver->advance(0.5);
        settleReplies();
    }
    std::shared_ptr<kit::CollectionView> grid() { return home->columnView->collectionView; }
    // Lays the grid out first, so that after a move the cell returned is the one now at that slot.
    std::shared_ptr<CoclumnCollectionViewCell> cell(int section, int row) {
        grid()->layoutIfNeeded();
        return std::dynamic_pointer_cast<CoclumnCollectionViewCell>(grid()->cellForItem({section, row}));
    }
    std::vector<std::string> others() const {
        std::vector<std::string> names;
        for (const auto& t : home->columnView->optionalArray) names.push_back(t->tagName);
        return names;
    }
    // Null for a channel without a pan, which is how the tests recognise a fixed one.
    std::shared_ptr<kit::PanGestureRecognizer> panOf(const std::shared_ptr<kit::View>& v) {
        for (const auto& g : v->gestureRecognizers()) {
            if (auto pan = std::dynamic_pointer_cast<kit::PanGestureRecognizer>(g)) return pan;
        }
        return nullptr;
    }
    // Drags the subscribed channel at `from` so that its centre lands on the slot of `to`.
    bool dragOnto(int from, int to) {
        auto c = cell(0, from);
        auto pan = panOf(c);
        if (!pan) return false;
        // The press starts at the middle of the cell in its own coordinates, while both centres
        // are in the grid's, so their difference is the distance to move. The target comes from
        // the layout, not from whichever cell is there.
        const kit::Point start = c->center(), end = grid()->layoutAttributesForItem({0, to})->frame.center();
        return pan->drag({c->bounds().width / 2, c->bounds().height / 2}, end - start);
    }
};

TEST_F(ColumnViewTest, OpeningTurnsTheIconHidesSearchAndLowersTheTabBar) {
    openEditor();
    EXPECT_TRUE(home->menuBtn->isSelected());
    EXPECT_EQ(home->searchBtn->alpha, 0);
    EXPECT_EQ(tabs->tabBar()->transform(), kit::AffineTransform::translation(0, 49));
    EXPECT_NE(home->addImageView->transform(), kit::AffineTransform{});
    EXPECT_TRUE(driver->sees("我的订阅(点击删除/长按排序)"));
    EXPECT_TRUE(driver->sees("点击添加更多栏目"));
    EXPECT_EQ(others().size(), 8u);
    // Closing without a change stores and sends nothing.
    closeEditor();
    EXPECT_TRUE(home->columnView->hidden);
    EXPECT_EQ(home->searchBtn->alpha, 1);
    EXPECT_EQ(tabs->tabBar()->transform(), kit::AffineTransform{});
    EXPECT_TRUE(sent(3, 2).empty());
    // True here without a save, and true after one in the next tests, so this flag alone does not
    // show that something was sent.
    EXPECT_TRUE(NewsLocalModel::getTagIsUpdate());
}

TEST_F(ColumnViewTest, AVisitorsTapsAskForASignInButTheDeleteButtonWorks) {
    openEditor();
    ASSERT_TRUE(driver->selectItem(grid(), {1, 0}));
    driver->settle();
    EXPECT_TRUE(home->presentedViewController());
    home->dismissViewController(false);
    driver->settle();
    EXPECT_EQ(channelNames().size(), 7u);
    // The result is left aside; the unchanged order and the sign-in screen are what count.
    dragOnto(4, 2);
    EXPECT_EQ(channelNames()[2], "10万以内");
    EXPECT_TRUE(home->presentedViewController());
    home->dismissViewController(false);
    driver->settle();

    EXPECT_TRUE(cell(0, 0)->deleteButton->hidden);  // the first channel keeps no delete button
    ASSERT_TRUE(driver->tap(cell(0, 1)->deleteButton));  // fixed: nothing
    driver->settle();
    EXPECT_EQ(channelNames().size(), 7u);
    ASSERT_TRUE(driver->tap(cell(0, 2)->deleteButton));
    driver->settle();
    EXPECT_EQ(channelNames(), (std::vector<std::string>{"最新", "原创", "10-15万", "15-20万", "20-30万", "30万以上"}));
    // The delete button puts the channel at the front of the optional ones, whereas a tap on the
    // channel sends it to the end.
    EXPECT_EQ(others().front(), "10万以内");
    // The rows behind the deleted one move up, and each cell must know its new row.
    for (int row = 0; row < 6; ++row) EXPECT_EQ(cell(0, row)->indexPath(), (kit::IndexPath{0, row}));
}

TEST_F(ColumnViewTest, TapsFlyChannelsToTheEndOfTheOtherSection) {
    signIn();
    openEditor();
    ASSERT_TRUE(driver->selectItem(grid(), {1, 0}));  // 新能源
    EXPECT_TRUE(home->columnView->animationLabel->superview());
    EXPECT_EQ(home->columnView->animationLabel->text(), "新能源");
    ASSERT_TRUE(driver->selectItem(grid(), {1, 1}));  // ignored while it flies
    // Seven channels fill rows 0 to 6, so the new one takes row 7. Its own label stays hidden
    // until the flying one lands.
    EXPECT_TRUE(cell(0, 7)->contentLabel->hidden);
    driver->advance(0.3);
    driver->settle();
    EXPECT_FALSE(home->columnView->animationLabel->superview());
    EXPECT_FALSE(cell(0, 7)->contentLabel->hidden);
    EXPECT_EQ(channelNames().back(), "新能源");
    EXPECT_EQ(others().size(), 7u);
    EXPECT_EQ(others().front(), "SUV");

    ASSERT_TRUE(driver->selectItem(grid(), {0, 1}));  // 原创 is fixed
    EXPECT_FALSE(home->columnView->animationLabel->superview());
    ASSERT_TRUE(driver->selectItem(grid(), {0, 2}));  // 10万以内
    driver->advance(0.3);
    driver->settle();
    EXPECT_EQ(others().back(), "10万以内");
    EXPECT_EQ(channelNames().size(), 7u);

    closeEditor();
    // Two channels moved, yet one request goes out, when the editor closes.
    auto saves = sent(3, 2);
    ASSERT_EQ(saves.size(), 1u);
    // The two fixed channels are left out: seven are subscribed, five ids are sent, in the order
    // shown.
    EXPECT_EQ(saves[0]["tag_ids"], Value::array({31, 32, 33, 34, 41}));
    EXPECT_TRUE(NewsLocalModel::getTagIsUpdate());
    // The local list does include the fixed channels, so the seventh and last entry is the one
    // added.
    EXPECT_EQ(NewsLocalModel::getLocalNewsTag().at(6).get("tag").stringValue(), "新能源");
    // The pager was rebuilt with the new channels.
    EXPECT_EQ(home->pageView.lock()->menuView.lock()->items.size(), 7u);
}

TEST_F(ColumnViewTest, DragsReorderOnlyOntoModifiableSlots) {
    signIn();
    openEditor();
    EXPECT_FALSE(panOf(cell(0, 0)));
    EXPECT_FALSE(panOf(cell(0, 1)));
    // Row 4 goes to row 2, and the channels of rows 2 and 3 each move down by one.
    ASSERT_TRUE(dragOnto(4, 2));
    EXPECT_EQ(channelNames(),
              (std::vector<std::string>{"最新", "原创", "15-20万", "10万以内", "10-15万", "20-30万", "30万以上"}));
    EXPECT_FALSE(home->columnView->dashShown());
    // Onto a fixed slot: it goes back to its own.
    auto dragged = cell(0, 2);
    // True only says that the drag was carried out; the order below shows that the slot refused
    // it.
    ASSERT_TRUE(dragOnto(2, 1));
    EXPECT_EQ(channelNames()[2], "15-20万");
    EXPECT_EQ(dragged->center(), grid()->layoutAttributesForItem({0, 2})->frame.center());

    closeEditor();
    auto saves = sent(3, 2);
    ASSERT_EQ(saves.size(), 1u);
    // The ids follow the dragged order, 32 first for "15-20万", again without the fixed channels.
    EXPECT_EQ(saves[0]["tag_ids"], Value::array({32, 37, 31, 33, 34}));
    // Read back at the next launch, in the new order.
    driver.reset();
    launch();
    EXPECT_EQ(channelNames()[2], "15-20万");
}

}  // namespace
}  // namespace client::news_test
