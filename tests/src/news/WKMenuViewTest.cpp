// The channel menu on its own: content widths, the colour blend by progress,
// taps on titles and where the row scrolls to.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "src/news/WKMenuView.h"
#include "tests/support/FoundationFixture.h"

namespace client::news_test {
namespace {

// Answers the menu's width question and records the taps it reports, while the tests check the
// geometry, the colour rates and the selection. The menu helper sets the answer, attaches the
// delegate and puts the menu in its parent, after which the layout can be read. Progress changes
// the rates at once, but a tap changes them through a link that runs on screen refreshes, so that
// test moves the run loop by hand.
class Widths : public WKMenuViewDelegate {
public:
    std::optional<double> width;
    std::vector<int> taps;
    std::optional<double> menuViewWidthForItemAtIndex(WKMenuView&, int) override { return width; }
    void menuViewDidSelesctedIndex(WKMenuView&, int index) override { taps.push_back(index); }
};

class WKMenuViewTest : public kit::testsupport::FoundationTest {
protected:
    // An empty itemWidth makes the delegate give no width, which leaves the menu to its default.
    // The delegate is shared, so a later call also changes the answer that menus built earlier
    // would get.
    std::shared_ptr<WKMenuView> menu(int count, double width, std::optional<double> itemWidth, double norSize = 15,
                                     double selSize = 15) {
        std::vector<NewsTagPtr> tags;
        for (int i = 0; i < count; ++i) tags.push_back(std::make_shared<NewsTag>(kit::Value{{"tag", "频道"}, {"id", i}}));
        auto m = std::make_shared<WKMenuView>(kit::Rect{10, 0, width, 44}, tags, std::nullopt, norSize, selSize,
                                              kit::Color::rgb(168, 168, 168), kit::Color::rgb(255, 205, 52));
        delegate->width = itemWidth;
        m->delegate = delegate;
        parent->addSubview(m);
        return m;
    }
    std::shared_ptr<Widths> delegate = std::make_shared<Widths>();
    std::shared_ptr<kit::View> parent = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 100});
};

TEST_F(WKMenuViewTest, ContentWidthsAndDefaults) {
    // Five titles of 66 make 330, and the content is 10 wider.
    EXPECT_EQ(menu(5, 320, 66)->scrollView.lock()->contentSize().width, 340);
    // Three titles need only 208, less than the menu's 320. The content is then held half a point
    // wider than the menu.
    EXPECT_EQ(menu(3, 320, 66)->scrollView.lock()->contentSize().width, 320.5);
    // No width from the delegate and sizes of 0 bring out the defaults: 76 wide, 18 when selected
    // and 15 otherwise.
    auto plain = menu(2, 320, std::nullopt, 0, 0);
    EXPECT_EQ(plain->itemAt(1)->frame().width, 76);
    EXPECT_EQ(plain->itemAt(0)->font()->size, 18);  // the first title starts selected
    EXPECT_EQ(plain->itemAt(1)->font()->size, 15);
    // The slider is centred under the 76 wide title, 14 + 48 + 14, and ends at the menu's lower
    // edge, 41 + 3 = 44.
    EXPECT_EQ(plain->sliderView->frame(), (kit::Rect{14, 41, 48, 3}));
}

TEST_F(WKMenuViewTest, ProgressBlendsTheTwoNeighbouringTitles) {
    auto m = menu(5, 320, 66);
    const kit::Color normal = kit::Color::rgb(168, 168, 168), selected = kit::Color::rgb(255, 205, 52);
    // Halfway between titles 2 and 3, so both get half the selected colour.
    m->slideMenuAtProgress(2.5);
    EXPECT_DOUBLE_EQ(m->itemAt(2)->rate(), 0.5);
    EXPECT_DOUBLE_EQ(m->itemAt(3)->rate(), 0.5);
    const kit::Color half = *m->itemAt(2)->titleColor();
    EXPECT_DOUBLE_EQ(half.r, (normal.r + selected.r) / 2);
    EXPECT_DOUBLE_EQ(half.b, (normal.b + selected.b) / 2);
    // A whole number gives one title the full rate, clears both neighbours and makes that title
    // the selected item.
    m->slideMenuAtProgress(2.0);
    EXPECT_DOUBLE_EQ(m->itemAt(2)->rate(), 1);
    EXPECT_DOUBLE_EQ(m->itemAt(1)->rate(), 0);
    EXPECT_DOUBLE_EQ(m->itemAt(3)->rate(), 0);
    EXPECT_EQ(m->selItem, m->itemAt(2));
    // Bouncing past the ends keeps the rates within 0 to 1.
    m->slideMenuAtProgress(-0.3);
    EXPECT_DOUBLE_EQ(m->itemAt(0)->rate(), 1);
    // Title 4 is the last, so no neighbour takes the other 0.4; it simply fades to 1 - 0.4.
    m->slideMenuAtProgress(4.4);
    EXPECT_DOUBLE_EQ(m->itemAt(4)->rate(), 0.6000000000000001);
}

TEST_F(WKMenuViewTest, TapsTellTheDelegateOnceAndTheRowFollows) {
    auto m = menu(10, 330, 66);
    // Title 0 starts selected, and pressing the selected title reports nothing.
    m->didPressedMenuItem(*m->itemAt(0));
    EXPECT_TRUE(delegate->taps.empty());
    m->didPressedMenuItem(*m->itemAt(9));
    EXPECT_EQ(delegate->taps, std::vector<int>{9});
    // Ten titles make 670 of content; less the 330 that is visible, 340 is as far as the row can
    // scroll.
    EXPECT_EQ(m->scrollView.lock()->contentOffset().x, 340);
    EXPECT_TRUE(m->itemAt(9)->isSelected());
    EXPECT_FALSE(m->itemAt(0)->isSelected());
    // The colours switch at the next screen refresh; the link ends one later.
    EXPECT_TRUE(m->itemAt(9)->hasLink());
    // The selection has already changed, but the colour has not: the rate waits for the refresh.
    EXPECT_DOUBLE_EQ(m->itemAt(9)->rate(), 0);
    kit::RunLoop::main().advance(1.0 / 60);
    EXPECT_DOUBLE_EQ(m->itemAt(9)->rate(), 1);
    EXPECT_DOUBLE_EQ(m->itemAt(0)->rate(), 0);
    // The link outlives the refresh that finished the colours and is dropped at the one after.
    EXPECT_TRUE(m->itemAt(9)->hasLink());
    kit::RunLoop::main().advance(1.0 / 60);
    EXPECT_FALSE(m->itemAt(9)->hasLink());
    EXPECT_FALSE(m->itemAt(0)->hasLink());
}

}  // namespace
}  // namespace client::news_test
