// A board's page: a first page of 15 posts with the board's card decoded
// from its reply text, made into rows and header and laid out (target:
// under 5 ms on one core), and a 10-point step of the list that moves the
// collapsing header through the relay scroller (under 50 µs).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kit/foundation/Environment.h"
#include "kit/foundation/Json.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "src/forum/CarPlateController.h"

namespace {

// The manual clock starts at the same moment for both benchmarks, so what they show does not
// depend on the time of day they run.
kit::EnvironmentOptions boardBenchWorld() {
    kit::EnvironmentOptions options;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

// Addresses that never reach a network, so only the client's own work is timed.
std::string firstPageText() {
    kit::Value posts = kit::Value::array();
    for (int i = 0; i < 15; ++i) {
        kit::Value pictures = kit::Value::array();
        // Posts carry 0, 1, 2 or 3 pictures in turn, so the page mixes rows with and without them:
        // 21 pictures over the 15 posts.
        for (int k = 0; k < i % 4; ++k) {
            pictures.push(kit::Value{{"image", "bench:s"}, {"imageMid", "bench:m"}, {"imageOriginal", "bench:o"}});
        }
        // The ids run from 6100 to 6114, so no two posts share one. Posts 2, 7 and 12 are marked
        // fine, both on the post and on its tag.
        posts.push(kit::Value{{"id", 6100 + i},
                              {"uid", "10201"},
                              {"nickname", "机油小王子"},
                              {"icon", "bench:avatar"},
                              {"car_type", "巡峰 2016款 1.8T"},
                              {"topic", "冬天冷车启动要不要热车？实测给大家看"},
                              {"content", "冬天冷车启动要不要热车，欢迎大家在楼下交流经验。"},
                              {"time_gap", 600000 * i},
                              {"followCount", i * 7},
                              {"readCount", i * 321},
                              {"isFine", i % 5 == 2 ? 1 : 0},
                              {"postImages", pictures},
                              {"postRefTags", kit::Value::array({kit::Value{{"display", 1},
                                                                            {"postTagName", "用车养车"},
                                                                            {"postTagId", 102},
                                                                            {"isFine", i % 5 == 2 ? 1 : 0},
                                                                            {"postTagColor", "#4EAF50"}}})}});
    }
    kit::Value card{{"followStatus", 1}, {"members", 15388}, {"todayPostNum", 56}, {"active", 4302},
                    {"tag", "用车养车"}, {"id", 102},       {"notice", "请文明发言"}, {"tagImage", "bench:bg"},
                    {"tagIcon", "bench:icon"}, {"postTagRole", 1}, {"cid", 0}};
    kit::Value reply{{"result", {{"status", 1}, {"reason", ""}}}, {"postDetail", posts}, {"postTagUserInfo", card}};
    return kit::json::write(reply).value_or("");
}

// The tag and name are set before the board goes into the window and its view is asked for, so
// whatever those steps run already finds them. The caller keeps the window alive.
std::shared_ptr<client::CarPlateController> openBoard(const std::shared_ptr<kit::Window>& window) {
    auto board = std::make_shared<client::CarPlateController>();
    board->tagID = 102;
    board->platename = "用车养车";
    window->setRootViewController(board);
    board->view();
    return board;
}

void BM_FirstPageDecodedRowsHeaderAndLayout(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the board and the window that were made
    // in it.
    kit::Environment world(boardBenchWorld());
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto board = openBoard(window);
    // The text is written once, outside the loop, so only its decoding is timed.
    const std::string text = firstPageText();
    for (auto _ : state) {
        auto reply = kit::json::parse(text);
        // The same board is filled on every pass, so all passes but the first replace a page
        // already shown. Creating the board is not part of the figure.
        board->showFirstPage(*reply);
        // Asked for inside the loop so that the layout of the new rows counts towards the pass
        // that brought them.
        board->discussView->discussTable->layoutIfNeeded();
    }
    benchmark::DoNotOptimize(board->discussView->discussTable->contentSize());
}
BENCHMARK(BM_FirstPageDecodedRowsHeaderAndLayout)->Unit(benchmark::kMillisecond);

void BM_CollapsingHeaderTenPointStep(benchmark::State& state) {
    kit::Environment world(boardBenchWorld());
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto board = openBoard(window);
    // The page is filled and laid out before the loop, which leaves only the scroll steps to be
    // timed.
    board->showFirstPage(*kit::json::parse(firstPageText()));
    auto table = board->discussView->discussTable;
    table->layoutIfNeeded();
    // The offset runs from -50 to 250 in tens, 31 positions in all, and then starts again. The
    // first timed step goes to -40, and one step in 31 is the jump of 300 points back to the top.
    double y = -50;
    for (auto _ : state) {
        // Through every state of the header: pulled, collapsing, collapsed.
        y = y >= 250 ? -50 : y + 10;
        table->setContentOffset({0, y});
    }
    benchmark::DoNotOptimize(board->sortView->frame());
}
BENCHMARK(BM_CollapsingHeaderTenPointStep)->Unit(benchmark::kMicrosecond);

}  // namespace
