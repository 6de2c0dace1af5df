/*
 * Exercises what a scroll view offers to a refresh control: slots for a header and a footer, a row
 * count on reload, and change notices during drags and flings. Observers write each notice down as
 * text together with the state the view reports at that moment, so the tests compare whole
 * sequences and not just end positions. A drag plays out within the call, while a fling's coast
 * moves only as the run loop's clock is advanced.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/TableView.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

// Feeds the table and the collection view from one list of row counts, so both must report the
// same total.
class SlotSections : public TableViewDataSource, public CollectionViewDataSource {
public:
    // The empty middle section checks that a section without rows adds nothing and does not end
    // the count early.
    std::vector<int> rows{3, 0, 4};
    int numberOfSections(TableView&) override { return int(rows.size()); }
    int numberOfRows(TableView&, int s) override { return rows[std::size_t(s)]; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath& ip) override {
        return t.dequeueReusableCell("c", ip);
    }
    int numberOfSections(CollectionView&) override { return int(rows.size()); }
    int numberOfItems(CollectionView&, int s) override { return rows[std::size_t(s)]; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& cv, const IndexPath& ip) override {
        return cv.dequeueReusableCell("c", ip);
    }
};

using RefreshSlotTest = testsupport::UITest;

TEST_F(RefreshSlotTest, ASlotHoldsOneControlAsASubviewAndObserversHearTheChange) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    std::vector<ScrollView::Change> heard;
    scroll->addObserver(this, [&](ScrollView&, ScrollView::Change c) { heard.push_back(c); });
    auto first = std::make_shared<View>();
    auto second = std::make_shared<View>();
    scroll->setRefreshHeader(first);
    EXPECT_EQ(first->superview(), scroll);
    scroll->setRefreshHeader(first);  // the same control: nothing happens
    scroll->setRefreshHeader(second);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), scroll);
    EXPECT_EQ(scroll->refreshHeader(), second);

    auto footer = std::make_shared<View>();
    scroll->setRefreshFooter(footer);
    EXPECT_EQ(scroll->refreshFooter(), footer);
    scroll->setRefreshFooter(nullptr);
    EXPECT_EQ(footer->superview(), nullptr);
    // Four notices for five calls: setting the same header again is silent, and replacing one
    // header by another gives a single notice, not one for the removal and one for the insertion.
    EXPECT_EQ(heard, (std::vector<ScrollView::Change>{ScrollView::Change::RefreshHeader,
                                                      ScrollView::Change::RefreshHeader,
                                                      ScrollView::Change::RefreshFooter,
                                                      ScrollView::Change::RefreshFooter}));
    // The observer was registered under this same key, and its lambda refers to a local vector.
    scroll->removeObserver(this);
}

TEST_F(RefreshSlotTest, ReloadTellsTheHookTheRowsOfEverySection) {
    auto data = std::make_shared<SlotSections>();
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 480});
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(data));
    auto cv = std::make_shared<CollectionView>(Rect{0, 0, 320, 480}, std::make_shared<CollectionViewFlowLayout>());
    cv->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(data));
    std::vector<int> tableCounts, gridCounts;
    table->setReloadHook([&](int n) { tableCounts.push_back(n); });
    cv->setReloadHook([&](int n) { gridCounts.push_back(n); });

    table->reloadData();
    cv->reloadData();
    // No sections at all, unlike a section with zero rows.
    data->rows = {};
    table->reloadData();
    cv->reloadData();
    // 3 + 0 + 4 = 7, then 0: the hook is called for an empty reload too.
    EXPECT_EQ(tableCounts, (std::vector<int>{7, 0}));
    EXPECT_EQ(gridCounts, (std::vector<int>{7, 0}));

    // A plain scroll view counts none.
    EXPECT_EQ(std::make_shared<ScrollView>()->totalRowCount(), 0);
}

TEST_F(RefreshSlotTest, ADragReportsFingerDownMovesAndLiftInOrder) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    scroll->setContentSize({320, 2000});
    // The furthest resting offset: 2000 of content less 480 of height.
    scroll->setContentOffset({0, 1520});
    std::vector<std::string> seen;
    scroll->addObserver(this, [&](ScrollView& s, ScrollView::Change c) {
        // One kind of change covers both finger down and lift, so the flag tells which it was.
        if (c == ScrollView::Change::Dragging) seen.push_back(s.isDragging() ? "down" : "up");
        if (c == ScrollView::Change::ContentOffset) {
            seen.push_back((s.isDragging() ? "drag " : "settle ") + std::to_string(int(s.contentOffset().y)));
        }
    });
    // 40 points past the end at half pace, then back.
    scroll->userDrag({0, -80}, 2);
    // The 80 points come in two steps of 40, each halved to 20 beyond the end, giving 1540 and
    // 1560. The lift is reported before the view settles back to 1520, in steps of 10.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "drag 1540", "drag 1560", "up", "settle 1550", "settle 1540",
                                              "settle 1530", "settle 1520"}));
    scroll->removeObserver(this);
}

TEST_F(RefreshSlotTest, AFlingCoastsOnTheClockWithNoFingerAndStopsAtTheEdge) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    scroll->setContentSize({320, 2000});
    std::vector<std::string> seen;
    scroll->addObserver(this, [&](ScrollView& s, ScrollView::Change c) {
        if (c != ScrollView::Change::ContentOffset) return;
        std::string how = s.isDragging() ? "drag " : (s.isDecelerating() ? "coast " : "rest ");
        seen.push_back(how + std::to_string(int(s.contentOffset().y)));
    });
    // The first vector is the finger's movement, so a negative y raises the offset; the second is
    // the coast in offset terms, so a positive y raises it. Two steps of 50 reach 100 during the
    // call, and the remaining 600 wait for the clock.
    EXPECT_TRUE(scroll->userFling({0, -100}, {0, 600}, 0.6, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"drag 50", "drag 100"}));
    EXPECT_TRUE(scroll->isDecelerating());
    RunLoop::main().advance(0.3);
    // Half of the 0.6 s covers half of the 600 points: 100 + 300 = 400.
    EXPECT_EQ(seen.back(), "coast 400");
    RunLoop::main().advance(0.3);
    // The last offset is still reported as coasting; the flag has dropped by the time the clock
    // call returns.
    EXPECT_EQ(seen.back(), "coast 700");
    EXPECT_FALSE(scroll->isDecelerating());

    // Towards the end the coast stops there.
    seen.clear();
    // From 700 the finger reaches 1200, and a further 3000 would pass the end, so the coast is cut
    // at 1520.
    scroll->userFling({0, -500}, {0, 3000}, 0.6, 1);
    RunLoop::main().advance(1);
    EXPECT_EQ(seen.back(), "coast 1520");
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 1520);

    // A finger stops a coast.
    scroll->userFling({0, 500}, {0, -600}, 0.6, 1);
    // Well short of the 0.6 s, so the coast is still under way when the finger comes down.
    RunLoop::main().advance(0.1);
    // A drag of no distance: the touch alone must end the coast, and the offset then holds for a
    // full second.
    scroll->userDrag({0, 0}, 1);
    double held = scroll->contentOffset().y;
    RunLoop::main().advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, held);
    scroll->removeObserver(this);
}

}  // namespace
}  // namespace kit
