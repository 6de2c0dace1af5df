/*
 * Checks the picture grid in a real window: where the pictures and the add button stand, and what
 * a tap on a delete mark or on the add button changes. Tests fill dataArray through show, which
 * reloads the grid, and then read frames or tap. Deletions must show up both in dataArray and in
 * the count kept by the host, which the grid calls as its delegate.
 */
#include "src/media/DistributeCollectionView.h"

#include <gtest/gtest.h>

#include "kit/ui/ViewController.h"
#include "src/media/DistributeCollectionCell.h"
#include "src/media/DistributeFlowLayout.h"
#include "tests/src/media/MediaScreenTest.h"

namespace client {
namespace {

using kit::testing::Query;

struct GridHost : AddImageDelegate {
    int adds = 0;
    int deletes = 0;
    void addImage() override { ++adds; }
    void deleteImage() override { ++deletes; }
};

class DistributeCollectionViewTest : public testsupport::MediaScreenTest {
protected:
    void SetUp() override {
        MediaScreenTest::SetUp();
        grid = DistributeCollectionView::make({0, 100, 375, 300});
        grid->delegate = host;
        root->view()->addSubview(grid);
    }
    // Changing dataArray alone does not redraw the grid; the reload does, and settling lets cells
    // and button take their places before a test reads them.
    void show(int count) {
        grid->dataArray.clear();
        for (int i = 0; i < count; ++i) {
            grid->dataArray.push_back(kit::Image::filled(kit::Color::rgb(10 * i, 0, 0), {8, 8}));
        }
        grid->collection()->reloadData();
        driver->settle();
    }
    std::shared_ptr<GridHost> host = std::make_shared<GridHost>();
    std::shared_ptr<DistributeCollectionView> grid;
};

TEST_F(DistributeCollectionViewTest, TheAddButtonStandsInTheSlotAfterTheLastPicture) {
    struct Case {
        int pictures;
        std::int64_t limit;
        bool shown;
        double x, y;
    };
    const double s = 78.25;
    // The button takes the slot whose index is the number of pictures, four to a row. Columns are
    // 91.25 apart and rows 88.25, so index 5 is row 1, column 1: x = 10 + 91.25 = 101.25 and y =
    // 10 + 88.25 = 98.25.
    for (const Case c : {Case{0, 8, true, 10, 10}, Case{5, 8, true, 101.25, 98.25},
                         Case{7, 8, true, (s + 10) * 3 + 9 + 10, 98.25}, Case{8, 8, false, 0, 0},
                         Case{3, 4, true, (s + 10) * 3 + 9 + 10, 10}, Case{4, 4, false, 0, 0}}) {
        SCOPED_TRACE(c.pictures);
        // The limit is set before show, as the button is placed for it during the reload.
        grid->MaxImageCount = c.limit;
        show(c.pictures);
        EXPECT_EQ(!grid->addButton()->hidden, c.shown);
        if (c.shown) {
            EXPECT_NEAR(grid->addButton()->frame().x, c.x, 1e-9);
            EXPECT_NEAR(grid->addButton()->frame().y, c.y, 1e-9);
        }
    }
}

TEST_F(DistributeCollectionViewTest, DeletingAPictureKeepsTheOthersInOrderAndTellsTheHostOnce) {
    show(3);
    // Kept from before the deletion, so the checks below compare the very same image objects and
    // not just their number.
    auto second = grid->dataArray[1], third = grid->dataArray[2];
    EXPECT_EQ(driver->findAll(Query::identifier("deletePicture")).size(), 3u);
    auto first = std::dynamic_pointer_cast<DistributeCollectionCell>(grid->collection()->cellForItem(kit::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(first);
    ASSERT_TRUE(driver->tap(first->deleteBtn));
    driver->settle();
    ASSERT_EQ(grid->dataArray.size(), 2u);
    EXPECT_EQ(grid->dataArray[0], second);
    EXPECT_EQ(grid->dataArray[1], third);
    EXPECT_EQ(host->deletes, 1);
    EXPECT_EQ(driver->findAll(Query::identifier("deletePicture")).size(), 2u);
}

TEST_F(DistributeCollectionViewTest, AtTheLimitTheButtonHidesAndADeleteBringsItBack) {
    // No limit is set here, so this also holds the grid to its default of 8.
    show(8);
    EXPECT_TRUE(grid->addButton()->hidden);
    auto marks = driver->findAll(Query::identifier("deletePicture"));
    ASSERT_TRUE(driver->tap(marks.at(7)));
    driver->settle();
    EXPECT_FALSE(grid->addButton()->hidden);
    ASSERT_TRUE(driver->tap(Query::identifier("addPicture")));
    EXPECT_EQ(host->adds, 1);
}

TEST_F(DistributeCollectionViewTest, AStaleDeleteMarkIsIgnored) {
    show(2);
    kit::Button stale;
    // A mark's tag is 100 plus its picture's index. This one means index 5 when only 0 and 1
    // exist, so it must neither remove a picture nor tell the host.
    stale.tag = 100 + 5;
    grid->deleteCell(stale);
    EXPECT_EQ(grid->dataArray.size(), 2u);
    EXPECT_EQ(host->deletes, 0);
}

}  // namespace
}  // namespace client

namespace client {
namespace {

TEST_F(DistributeCollectionViewTest, ALonePictureKeepsTheFirstSlotAndTheAddButtonTheNext) {
    show(1);
    auto cells = driver->findIf([](kit::View& v) { return v.className() == "DistributeCollectionCell"; });
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->frame().x, 10);
    EXPECT_DOUBLE_EQ(cells[0]->frame().width, 78.25);
    // The picture fills its cell, though the cell had no size when it came.
    const kit::Rect picture = static_cast<DistributeCollectionCell&>(*cells[0]).imageView->imageView->frame();
    EXPECT_GE(picture.width, 78.25 - 1e-9);
    EXPECT_GE(picture.height, 78.25 - 1e-9);
    EXPECT_EQ(grid->addButton()->frame(), DistributeFlowLayout::slot(1));
    // Every cell is laid out, whatever part of the grid is asked for.
    show(6);
    // A rectangle of one point still yields all six cells, so the layout does not filter by the
    // area asked for.
    auto& layout = *grid->collection()->collectionViewLayout();
    EXPECT_EQ(layout.attributesInRect({0, 0, 1, 1}).size(), 6u);
}

TEST_F(DistributeCollectionViewTest, TheDeleteMarkTakesTouchesWhereItSticksOut) {
    show(2);
    auto cells = driver->findIf([](kit::View& v) { return v.className() == "DistributeCollectionCell"; });
    ASSERT_EQ(cells.size(), 2u);
    auto& cell = static_cast<DistributeCollectionCell&>(*cells[0]);
    // The mark is centred on the cell's top right corner: 68.25 + 10 = 78.25 across and -10 + 10 =
    // 0 down. Three quarters of it therefore lie outside the cell's bounds, where the cell's
    // hitTest must still find it.
    EXPECT_EQ(cell.deleteBtn->frame(), (kit::Rect{68.25, -10, 20, 20}));
    // 8 points above and to the right of the cell's corner.
    EXPECT_EQ(cell.hitTest({cell.bounds().width + 8, -8}), cell.deleteBtn);
    EXPECT_NE(cell.hitTest({20, 40}), cell.deleteBtn);
    // The same point is now tapped in window coordinates, so the touch has to find its way down
    // through the grid as well, not just through the cell.
    ASSERT_TRUE(driver->tapAt(cell.convertPoint({cell.bounds().width + 8, -8}, nullptr)));
    EXPECT_EQ(grid->dataArray.size(), 1u);
}

}  // namespace
}  // namespace client
