// A list screen's table: 1,000 rows of 44 points on a 375 x 667 screen with
// the pull-down header and the load-more footer attached.  Measures a reload
// of all rows (and the first layout after it) and one 10-point scroll step
// from top to bottom, and counts the cells made: only the visible rows'
// worth may ever be made, however far the list scrolls.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "kit/foundation/Environment.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"

namespace {

constexpr int kRows = 1000;
constexpr double kRowHeight = 44;
constexpr double kStep = 10;

kit::EnvironmentOptions quietManualWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

class Rows : public kit::TableViewDataSource {
public:
    int numberOfRows(kit::TableView&, int) override { return kRows; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override {
        auto cell = t.dequeueReusableCell("row", ip);
        cell->textLabel()->setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
};

struct List {
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<kit::TableView> table = std::make_shared<kit::TableView>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    int made = 0;

    List() {
        table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(rows));
        table->registerCell("row", [this] {
            ++made;
            return std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, "row");
        });
        window->addSubview(table);
        table->setRefreshHeader(client::TugloadComponent::create<client::TugloadFrameHeader>());
        auto footer = client::TugloadComponent::create<client::TugloadBackNormalFooter>();
        table->setRefreshFooter(footer);
        footer->setNormalRefreshOffY(300);
        table->reloadData();
        table->layoutIfNeeded();
    }
    int visibleRows() const { return int(667 / kRowHeight) + 2; }
};

void BM_Reload1000Rows(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    List list;
    for (auto _ : state) {
        list.table->reloadData();
        list.table->layoutIfNeeded();
    }
    state.counters["cells_made"] = list.made;
    state.counters["visible_rows_max"] = list.visibleRows();
}
BENCHMARK(BM_Reload1000Rows)->Unit(benchmark::kMicrosecond);

void BM_ScrollStep10Points(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    List list;
    double end = list.table->maximumContentOffset().y;
    double y = 0;
    long steps = 0;
    for (auto _ : state) {
        y += kStep;
        if (y > end) y = 0;  // back to the top: a jump, then on down again
        list.table->setContentOffset({0, y});
        list.table->layoutIfNeeded();
        ++steps;
    }
    state.counters["steps"] = double(steps);
    state.counters["cells_made"] = list.made;
    state.counters["visible_rows_max"] = list.visibleRows();
}
BENCHMARK(BM_ScrollStep10Points)->Unit(benchmark::kMicrosecond);

}  // namespace
