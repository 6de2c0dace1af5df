/*
 * A collection view with a flow layout is filled from a small data source, and frames, visible
 * items and the number of cells asked for are checked. The layout turns sizes, insets and spacings
 * into frames; the view then asks the data source only for cells that meet its visible area.
 * Selecting, dragging, moving an item and scrolling by code all change what is visible or where
 * cells stand. The counter in the data source shows when cells are really requested, which matters
 * most for a view outside any window.
 */
#include <gtest/gtest.h>

#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewFlowLayout.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

class Grid : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int items = 7;
    // Counts requests for a cell, including those answered with a reused one, so it measures how
    // often the view asks.
    int made = 0;
    std::vector<IndexPath> tapped;
    int numberOfItems(CollectionView&, int) override { return items; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& cv, const IndexPath& ip) override {
        ++made;
        return cv.dequeueReusableCell("cell", ip);
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementary(CollectionView& cv, const std::string& kind,
                                                                 const IndexPath& ip) override {
        return cv.dequeueReusableSupplementaryView(kind, "head", ip);
    }
    void didSelectItem(CollectionView&, const IndexPath& ip) override { tapped.push_back(ip); }
};

using CollectionViewTest = testsupport::UITest;

// A one-row carousel of `items` pages, each 320 x 150.
std::shared_ptr<CollectionView> horizontalPages(const std::shared_ptr<Grid>& grid, int items) {
    auto flow = std::make_shared<CollectionViewFlowLayout>();
    flow->scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
    flow->itemSize = {320, 150};
    // When scrolling sideways each item is a line of its own, so any line spacing would open gaps
    // between pages and the offsets would no longer be multiples of 320.
    flow->minimumLineSpacing = 0;
    auto cv = std::make_shared<CollectionView>(Rect{0, 0, 320, 150}, flow);
    grid->items = items;
    cv->setDataSource(grid);
    cv->reloadData();
    return cv;
}

TEST_F(CollectionViewTest, FlowLayoutFillsLinesSpreadsThemAndLeftAlignsTheLastLine) {
    auto flow = std::make_shared<CollectionViewFlowLayout>();
    flow->itemSize = {100, 80};
    flow->minimumInteritemSpacing = 10;
    flow->minimumLineSpacing = 5;
    flow->sectionInset = {10, 10, 10, 10};
    // Only the height counts for a header in a vertical layout; the width of 0 does not hide it.
    flow->headerReferenceSize = {0, 40};
    auto cv = std::make_shared<CollectionView>(Rect{0, 0, 340, 200}, flow);
    auto grid = std::make_shared<Grid>();
    cv->setDataSource(grid);
    cv->setDelegate(grid);
    cv->reloadData();

    // 320 points wide inside the insets: three items a line with 10 between.
    auto frame = [&](int i) { return cv->layoutAttributesForItem({0, i})->frame; };
    // The top is the header's 40 plus the inset's 10. The third item starts at 10 + 2 * (100 + 10)
    // = 230, and the second line at 50 + 80 + 5 = 135.
    EXPECT_EQ(frame(0), (Rect{10, 50, 100, 80}));
    EXPECT_EQ(frame(2), (Rect{230, 50, 100, 80}));
    EXPECT_EQ(frame(3), (Rect{10, 135, 100, 80}));
    EXPECT_EQ(frame(6), (Rect{10, 220, 100, 80}));  // the last line starts at the leading edge
    EXPECT_EQ(cv->contentSize(), (Size{340, 40 + 10 + 80 * 3 + 5 * 2 + 10}));

    // Only items meeting the 200 visible points are made: the first two lines.
    EXPECT_EQ(cv->indexPathsForVisibleItems().size(), 6u);
    // The second line spans 135 to 215 and so meets the visible 200 points; the third starts at
    // 220 and is not asked for.
    EXPECT_EQ(grid->made, 6);
    EXPECT_NE(cv->supplementaryView(CollectionViewFlowLayout::headerKind, {0, 0}), nullptr);

    EXPECT_TRUE(cv->userSelectItem({0, 6}));
    EXPECT_EQ(grid->tapped, (std::vector<IndexPath>{{0, 6}}));
    EXPECT_TRUE(cv->cellForItem({0, 6})->isSelected());
    // The tapped item lay below the visible area. Its bottom edge is at 300, so the view scrolls
    // just far enough to show it, to 100.
    EXPECT_EQ(cv->contentOffset().y, 300 - 200);
}

TEST_F(CollectionViewTest, HorizontalPagingSnapsToTheNextPage) {
    auto grid = std::make_shared<Grid>();
    auto cv = horizontalPages(grid, 3);
    cv->pagingEnabled = true;
    EXPECT_EQ(cv->contentSize(), (Size{960, 150}));
    // A drag of 100 is less than half a page but still turns to the next one.
    cv->userDrag({-100, 0});
    EXPECT_EQ(cv->contentOffset().x, 320);
    cv->userDrag({-30, 0});  // a short drag springs back
    EXPECT_EQ(cv->contentOffset().x, 320);
    cv->userDrag({-400, 0});
    EXPECT_EQ(cv->contentOffset().x, 640);
    // The content is 960 wide and the view 320, so 640 is the largest offset.
    cv->userDrag({-400, 0});  // nothing beyond the last page
    EXPECT_EQ(cv->contentOffset().x, 640);
    EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 2}}));
}

TEST_F(CollectionViewTest, AMovedItemKeepsItsCellAndTheOthersShift) {
    auto flow = std::make_shared<CollectionViewFlowLayout>();
    flow->itemSize = {100, 80};
    auto cv = std::make_shared<CollectionView>(Rect{0, 0, 340, 400}, flow);
    auto grid = std::make_shared<Grid>();
    grid->items = 5;
    cv->setDataSource(grid);
    cv->reloadData();
    cv->layoutIfNeeded();
    // Holding the cells lets the checks below compare identity: the same object must turn up at
    // its new index.
    std::vector<std::shared_ptr<CollectionViewCell>> before;
    for (int i = 0; i < 5; ++i) before.push_back(cv->cellForItem({0, i}));
    const int made = grid->made;
    // By their old numbers the items now stand as 0, 4, 1, 2, 3.
    cv->moveItem({0, 4}, {0, 1});
    cv->layoutIfNeeded();
    EXPECT_EQ(grid->made, made);  // no cell made anew
    EXPECT_EQ(cv->cellForItem({0, 1}), before[4]);
    EXPECT_EQ(cv->cellForItem({0, 2}), before[1]);
    EXPECT_EQ(cv->cellForItem({0, 4}), before[3]);
    EXPECT_EQ(before[4]->frame(), cv->layoutAttributesForItem({0, 1})->frame);
    // The indexes refer to the order after the first move, so this takes old item 4 again and
    // gives 0, 1, 2, 4, 3.
    cv->moveItem({0, 1}, {0, 3});
    cv->layoutIfNeeded();
    EXPECT_EQ(cv->cellForItem({0, 3}), before[4]);
    EXPECT_EQ(cv->cellForItem({0, 1}), before[1]);
}

// A carousel that turns on a covered screen makes its cells when it shows
// again or when asked, not at every turn; in a window each turn shows its cell.
TEST_F(CollectionViewTest, OffScreenScrollsMakeTheirCellsOnlyWhenShownOrAskedFor) {
    auto grid = std::make_shared<Grid>();
    auto cv = horizontalPages(grid, 50);
    cv->layoutIfNeeded();
    const int first = grid->made;
    EXPECT_EQ(first, 1);

    for (int page = 1; page <= 20; ++page) {
        cv->scrollToItem({0, page}, CollectionView::ScrollPosition::Left, false);
    }
    // Twenty scrolls moved the offset but asked for no cell, since the view is in no window and
    // nobody has asked for one.
    EXPECT_EQ(grid->made, first);
    EXPECT_EQ(cv->contentOffset().x, 20 * 320);
    // Asked, it lays out where it stands now: only the last page's cell.
    ASSERT_NE(cv->cellForItem({0, 20}), nullptr);
    EXPECT_EQ(grid->made, first + 1);
    EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 20}}));

    cv->scrollToItem({0, 30}, CollectionView::ScrollPosition::Left, false);
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    window->addSubview(cv);
    window->layoutIfNeeded();
    // The scroll to page 30 was still waiting for its layout. Entering the window and laying out
    // makes that one cell, the second since the start.
    EXPECT_EQ(grid->made, first + 2);
    EXPECT_NE(cv->subviews().end(),
              std::find(cv->subviews().begin(), cv->subviews().end(), cv->cellForItem({0, 30})));
    for (int page = 31; page <= 35; ++page) {
        cv->scrollToItem({0, page}, CollectionView::ScrollPosition::Left, false);
        // In a shown window the cell is there as soon as the scroll returns, with no layout call:
        // page 31 gives first + 3, page 35 first + 7.
        EXPECT_EQ(grid->made, first + 2 + (page - 30));
    }
}

}  // namespace
}  // namespace kit
