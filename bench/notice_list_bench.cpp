// The message centre's list of replies to the user's posts: 1,000 notices
// with quotes and pictures to row heights (target: under 2 ms per 50 rows)
// and a 10-point scroll step over them (target: under 2 ms).  Every row
// keeps a cell of its own (its identifier names its section and row), so
// the scroll prints how many cells are alive once the whole list has passed.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "kit/foundation/Environment.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "src/user/CommunityNotiView.h"

namespace {

kit::EnvironmentOptions quietNoticeWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

// Addresses that never reach a network, so only the client's own work is timed.
kit::Value noticePictures(int n) {
    kit::Value list = kit::Value::array();
    for (int i = 0; i < n; ++i) {
        list.push(kit::Value{{"image", "bench:s" + std::to_string(i)}, {"imageMid", "bench:m"}, {"imageOriginal", "bench:o"}});
    }
    return list;
}

kit::Value noticeOfKind(int i) {
    kit::Value n{{"pid", 6001 + i % 7},
                 {"p_topic", i % 5 ? "周末带娃去千岛湖，油耗意外地低" : ""},
                 {"p_content", "全程高速为主，平均油耗7.2。"},
                 {"p_nickname", "老司机阿杰"},
                 {"p_uid", "10086"},
                 {"type", i % 3 ? 2 : 1},
                 {"index", 20 + i},
                 {"pf_uid", "10234"},
                 {"pf_nickname", "小鹿驾到"},
                 {"pf_icon", "bench:avatar"},
                 {"pf_car_type", i % 2 ? "逐浪 2015款 1.4T" : ""},
                 {"pf_content", "同款车开了两年，高速稳，油耗七个多，后排够两个娃睡一路，冬天热车一两分钟就够了。"},
                 {"postFollowImages", noticePictures(i % 5)},
                 {"q_index", i % 4 ? 3 + i % 9 : 0},
                 {"q_nickname", "老司机阿杰"},
                 {"q_content", "楼上说得对，我的也是这个油耗，冬天会高一点。"},
                 {"qDisplay", i % 6 ? 1 : 0},
                 {"qPostFollowImages", noticePictures(i % 3)}};
    return n;
}

kit::Value thousandNotices() {
    kit::Value rows = kit::Value::array();
    for (int i = 0; i < 1000; ++i) rows.push(noticeOfKind(i));
    return rows;
}

void BM_FiftyNoticeRowHeights(benchmark::State& state) {
    kit::Environment world(quietNoticeWorld());
    const kit::Value rows = thousandNotices();
    double sum = 0;
    std::size_t at = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i, at = (at + 1) % rows.size()) {
            sum += client::CommunityNotiView::rowHeight(rows.at(at), 0) +
                   client::CommunityNotiView::rowHeight(rows.at(at), 1);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows_per_iteration"] = 50;
}
BENCHMARK(BM_FiftyNoticeRowHeights)->Unit(benchmark::kMillisecond);

void BM_NoticeScrollStep(benchmark::State& state) {
    kit::Environment world(quietNoticeWorld());
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto list = client::CommunityNotiView::initWithFrame({0, 0, 375, 563});
    window->addSubview(list);
    list->dataSource = thousandNotices();
    list->table->reloadData();
    list->table->layoutIfNeeded();
    const double end = list->table->maximumContentOffset().y;
    double y = 0;
    for (auto _ : state) {
        y += 10;
        if (y > end) y = 0;
        list->table->setContentOffset({0, y});
        list->table->layoutIfNeeded();
    }
    // Once over the whole list: which cells are still alive afterwards.
    std::map<const kit::TableViewCell*, std::weak_ptr<kit::TableViewCell>> seen;
    for (double at = 0; at <= end; at += 200) {
        list->table->setContentOffset({0, at});
        list->table->layoutIfNeeded();
        for (const auto& cell : list->table->visibleCells()) seen[cell.get()] = cell;
    }
    int alive = 0;
    for (const auto& [raw, weak] : seen) alive += weak.expired() ? 0 : 1;
    state.counters["cells_seen"] = double(seen.size());
    state.counters["cells_alive"] = alive;
    state.counters["content_height"] = end + 563;
}
BENCHMARK(BM_NoticeScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace
