// A page of the post detail's floors: 15 floor rows with quotes, pictures,
// clips and car mentions to models and row heights, and the same page's
// cells filled and laid out (target for the whole page: under 5 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Environment.h"
#include "src/posts/DiscussCommentPost.h"
#include "src/posts/DiscussDetailCell.h"

namespace {

// Both benchmarks build their Environment from these options, so each run starts at the same
// manual clock value.
kit::EnvironmentOptions quietManualWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

// Addresses that never reach a network, so only the client's own work is timed.
kit::Value pictures(int n) {
    // Starts as an array, so n = 0 yields an empty list, not a null value.
    kit::Value list = kit::Value::array();
    for (int i = 0; i < n; ++i) {
        list.push(kit::Value{{"image", "bench:s" + std::to_string(i)}, {"imageMid", "bench:m"}, {"imageOriginal", "bench:o"}});
    }
    return list;
}

// Remainders of i vary the rows repeatably: i = 7 gives index 8, two pictures, a car type and an
// empty title.
kit::Value floorRow(int i) {
    kit::Value f{{"pid", 6001},
                 {"index", i + 1},
                 {"nickname", "小鹿跑山"},
                 {"car_type", i % 2 ? "澜岳 S5 2019款" : ""},
                 {"icon", "bench:avatar"},
                 {"time_gap", 60'000 * i},
                 {"favourites", i * 7},
                 {"content", "同款车开了两年，说说我的@澜岳 S5 感受：高速稳，油耗七个多，后排够两个娃睡一路。"},
                 {"postRefCars", kit::Value::array({kit::Value{{"cid", 2001}, {"type", 1}, {"cstart", 11}, {"clength", 6}}})},
                 {"postFollowImages", pictures(i % 5)},
                 {"title", i % 3 ? "" : "老司机"}};
    // The first row quotes nothing; each later one quotes the floor before it, as qIndex = i is
    // that row's index. Row i = 4 has index 5, quotes floor 4 with four quoted pictures, and gets
    // qDisplay 0.
    if (i > 0) {
        f["qIndex"] = i;
        f["qNickname"] = "老司机阿杰";
        f["qContent"] = "楼上说得对，我的也是这个油耗，冬天会高一点。";
        f["qDisplay"] = i % 4 ? 1 : 0;
        f["qPostFollowImages"] = pictures(i % 6);
    }
    // In a page of 15, rows 1, 5, 9 and 13 carry a clip.
    if (i % 4 == 1) {
        f["voice"] = "bench:clip";
        f["vlength"] = 9;
    }
    return f;
}

void BM_FloorPageToModelsAndHeights(benchmark::State& state) {
    kit::Environment world(quietManualWorld());
    std::vector<kit::Value> rows;
    // Rows are built before the timed loop, so it covers only model parsing and height measuring.
    for (int i = 0; i < 15; ++i) rows.push_back(floorRow(i));
    double sum = 0;
    for (auto _ : state) {
        for (const kit::Value& row : rows) {
            const auto floor = client::DiscussCommentPost::initWithData(row);
            sum += client::DiscussDetailCell::rowHeight(floor);
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FloorPageToModelsAndHeights)->Unit(benchmark::kMillisecond);

void BM_FloorPageCellsFilledAndLaidOut(benchmark::State& state) {
    // Declared first, so it is destroyed last and outlives the floors and the cell.
    kit::Environment world(quietManualWorld());
    std::vector<std::shared_ptr<client::DiscussCommentPost>> floors;
    for (int i = 0; i < 15; ++i) {
        floors.push_back(std::make_shared<client::DiscussCommentPost>(client::DiscussCommentPost::initWithData(floorRow(i))));
    }
    // One cell takes all 15 floors in turn, so the loop times refilling, not cell construction.
    auto cell = std::make_shared<client::DiscussDetailCell>();
    for (auto _ : state) {
        for (const auto& floor : floors) {
            cell->setPost(floor);
            // The height differs per floor, so the frame is set before layout; measuring it counts
            // towards the time.
            cell->setFrame({0, 0, 375, client::DiscussDetailCell::rowHeight(*floor)});
            cell->layoutIfNeeded();
        }
    }
    benchmark::DoNotOptimize(cell->bottomView->frame());
}
BENCHMARK(BM_FloorPageCellsFilledAndLaidOut)->Unit(benchmark::kMillisecond);

}  // namespace
