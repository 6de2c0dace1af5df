/*
 * Drives a table of rows through layout, dragging, selection and reload, and checks which cells
 * exist at each point. Counters in the cell class and in the data source show how many cells were
 * built, reused and asked for. Cells come into being when the visible rows are first laid out, not
 * on reload, so the order of the checks matters. The last test builds a table of its own with two
 * sections to check where headers and rows are placed.
 */
#include <gtest/gtest.h>

#include "kit/ui/TableView.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

class CountingCell : public TableViewCell {
public:
    CountingCell(TableViewCellStyle style, std::string id) : TableViewCell(style, std::move(id)) { ++made; }
    void prepareForReuse() override { ++reused; }
    // Static because the table builds the cells itself from the registered class and the test
    // never holds them at that moment.
    static inline int made = 0;
    static inline int reused = 0;
};

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int rows = 1000;
    int asked = 0;
    std::vector<IndexPath> selected;
    std::vector<int> scrolledOffsets;

    int numberOfRows(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath& ip) override {
        ++asked;
        auto cell = t.dequeueReusableCell("row", ip);
        // Set on each request, since a reused cell still carries the text of the row it showed
        // before.
        cell->textLabel()->setText("row " + std::to_string(ip.row));
        return cell;
    }
    std::optional<double> heightForRow(TableView&, const IndexPath& ip) override {
        // The taller first row makes positions uneven: row n, from 1 on, starts at 100 + 50 * (n -
        // 1), so row 19 starts at 1000.
        return ip.row == 0 ? 100.0 : 50.0;
    }
    void didSelectRow(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
    void scrollViewDidScroll(ScrollView& s) override { scrolledOffsets.push_back(int(s.contentOffset().y)); }
};

class TableViewTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The counters outlive a single test, so they start from zero here.
        CountingCell::made = 0;
        CountingCell::reused = 0;
        table = std::make_shared<TableView>(Rect{0, 0, 320, 480});
        table->registerCellClass<CountingCell>("row");
        rows = std::make_shared<Rows>();
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
    }
    // Reading the visible rows also makes their cells: in the first test asked goes from 0 to 9
    // across this call.
    std::vector<int> visibleRows() {
        std::vector<int> out;
        for (auto& ip : table->indexPathsForVisibleRows()) out.push_back(ip.row);
        return out;
    }
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows;
};

TEST_F(TableViewTest, MakesOnlyTheRowsInViewAndReusesCellsAsItScrolls) {
    // 100 + 50 * 999 points of rows.
    EXPECT_EQ(table->contentSize().height, 100 + 50 * 999);
    EXPECT_EQ(rows->asked, 0);  // cells wait for the layout

    // Row 0 fills 0..100, rows 1..8 fill 100..500: nine rows meet the 480 points.
    auto first = visibleRows();
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(rows->asked, 9);
    EXPECT_EQ(CountingCell::made, 9);
    // Row 0 takes 100 points and rows 1 and 2 take 50 each, so row 3 starts at 200.
    EXPECT_EQ(table->cellForRow({0, 3})->frame(), (Rect{0, 200, 320, 50}));

    // A person drags the content up by 1000 points.
    EXPECT_TRUE(table->userDrag({0, -1000}, 10));
    EXPECT_EQ(table->contentOffset().y, 1000);
    auto later = visibleRows();
    EXPECT_EQ(later.front(), 19);  // row 19 spans 1000..1050
    // The view ends at 1000 + 480 = 1480, and row 28 spans 1450..1500, so it is the last one
    // partly in sight.
    EXPECT_EQ(later.back(), 28);
    EXPECT_EQ(later.size(), 10u);
    // Rows that scrolled away gave their cells back: far fewer made than asked for.
    EXPECT_GT(rows->asked, 25);
    // Ten rows are in sight after the drag, which leaves room for two cells more.
    EXPECT_LE(CountingCell::made, 12);
    // Each request is met either by a new cell or by a reused one, so the two counts add up to
    // asked.
    EXPECT_EQ(CountingCell::reused, rows->asked - CountingCell::made);
    EXPECT_EQ(table->cellForRow({0, 19})->textLabel()->text(), "row 19");
    EXPECT_EQ(table->cellForRow({0, 3}), nullptr);
    // Only the cells of visible rows are in the table.
    int cellsInTable = 0;
    // The table may hold other views as well, so the cells are picked out by type.
    for (auto& v : table->subviews()) cellsInTable += dynamic_cast<CountingCell*>(v.get()) ? 1 : 0;
    EXPECT_EQ(cellsInTable, 10);
}

TEST_F(TableViewTest, DragPastTheEndBouncesBackAndOffsetsAreSeenOnTheWay) {
    table->layoutIfNeeded();
    // The largest offset at rest: 50050 points of content less the 480 in view, which is 49570.
    double maxY = table->contentSize().height - 480;
    // Starts 100 points short of the end, so 200 of the 300 points dragged lie past it.
    table->setContentOffset({0, maxY - 100});
    // Drops the offset reported by the jump above, leaving what the drag itself produces.
    rows->scrolledOffsets.clear();
    table->userDrag({0, -300}, 3);
    // It followed past the end at half pace, then settled at the end.
    EXPECT_GT(rows->scrolledOffsets.size(), 3u);
    EXPECT_GT(*std::max_element(rows->scrolledOffsets.begin(), rows->scrolledOffsets.end()), int(maxY));
    EXPECT_EQ(table->contentOffset().y, maxY);
    EXPECT_FALSE(table->isDragging());
    EXPECT_FALSE(table->isDecelerating());
}

TEST_F(TableViewTest, TapSelectsTheRowAndReloadMakesCellsAgain) {
    // Row 40 starts at 2050, far below the first 480 points, so selecting it has to scroll.
    EXPECT_TRUE(table->userSelectRow({0, 40}));
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 40}}));
    ASSERT_NE(table->cellForRow({0, 40}), nullptr);  // scrolled into view
    EXPECT_TRUE(table->cellForRow({0, 40})->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 40}));

    rows->rows = 3;
    table->reloadData();
    // 100 + 2 * 50, less than the table's height, so no offset but 0 is left at rest.
    EXPECT_EQ(table->contentSize().height, 200);
    EXPECT_EQ(table->contentOffset().y, 0);  // pulled back inside the shorter content
    EXPECT_EQ(visibleRows(), (std::vector<int>{0, 1, 2}));
    // The reload dropped the selection. Of the three rows left the last is 2, so selecting row 3
    // fails.
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_FALSE(table->userSelectRow({0, 3}));
}

TEST_F(TableViewTest, HeaderViewAndSectionTitlesTakeTheirPlaces) {
    class Sections : public TableViewDataSource {
    public:
        int numberOfSections(TableView&) override { return 2; }
        int numberOfRows(TableView&, int s) override { return s == 0 ? 2 : 1; }
        std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath&) override {
            return t.dequeueReusableCell("c", {});
        }
        // No title means no header and no height for it: the first section's rows start right
        // under the table's header view.
        std::optional<std::string> titleForHeader(TableView&, int s) override {
            return s == 1 ? std::optional<std::string>("B") : std::nullopt;
        }
    };
    auto ds = std::make_shared<Sections>();
    auto t = std::make_shared<TableView>(Rect{0, 0, 320, 480});
    t->setDataSource(ds);
    // The width of 10 is not kept: the table stretches the view to its own 320 and keeps the
    // height of 60.
    t->setTableHeaderView(std::make_shared<View>(Rect{0, 0, 10, 60}));
    t->reloadData();
    EXPECT_EQ(t->rectForRow({0, 0}), (Rect{0, 60, 320, 44}));
    // The header view's 60 and two rows of 44 end at 148. The title takes 22, so the next row
    // starts at 170.
    EXPECT_EQ(t->rectForHeader(1), (Rect{0, 148, 320, 22}));
    EXPECT_EQ(t->rectForRow({1, 0}), (Rect{0, 170, 320, 44}));
    EXPECT_EQ(t->tableHeaderView()->frame(), (Rect{0, 0, 320, 60}));
    auto header = std::dynamic_pointer_cast<TableHeaderFooterView>(t->headerViewForSection(1));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textLabel()->text(), "B");
    EXPECT_EQ(t->headerViewForSection(0), nullptr);
}

}  // namespace
}  // namespace kit
