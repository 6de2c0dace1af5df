// The rankings' costly parts: the twenty blur frames of a 200 x 200 avatar
// (made on kit's pool in the app; goal: under 30 ms on one core), and the
// hall of fame's rows for 50 rankings of four leaders each, built, filled
// and laid out through the screen's table (goal: under 5 ms).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/foundation/Environment.h"
#include "src/forum/CommunityRankHomeController.h"
#include "src/ui/BlurringPictureView.h"

namespace {

constexpr int kRankings = 50;

struct RankingsWorld {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rankings_bench." + std::to_string(::getpid()));
    std::unique_ptr<kit::Environment> env;
    RankingsWorld() {
        kit::EnvironmentOptions options;
        options.home = dir.string();
        options.manualClockStart = 1'700'000'000;
        options.quietLogs = true;
        env = std::make_unique<kit::Environment>(options);
    }
    ~RankingsWorld() {
        env.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A face-like avatar: a soft gradient with a bright disc and some grain.
kit::ImagePtr avatar(int size) {
    std::vector<std::uint8_t> px(std::size_t(size) * std::size_t(size) * 4);
    std::uint32_t grain = 12345;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::size_t i = (std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4;
            const int dx = x - size / 2, dy = y - size / 3;
            const bool face = dx * dx + dy * dy < size * size / 16;
            grain = grain * 1103515245u + 12345u;
            const int noise = int(grain >> 28);
            px[i] = std::uint8_t(face ? 230 : 40 + x * 150 / size + noise);
            px[i + 1] = std::uint8_t(face ? 190 : 80 + y * 100 / size + noise);
            px[i + 2] = std::uint8_t(face ? 160 : 140 + noise);
            px[i + 3] = 255;
        }
    }
    return kit::Image::fromPixels(size, size, std::move(px));
}

void BM_BlurFrames(benchmark::State& state) {
    RankingsWorld world;
    const kit::ImagePtr picture = avatar(200);
    for (auto _ : state) {
        auto frames = client::BlurringPictureView::makeFrames(picture, 20, kit::Color::black().withAlpha(0.4), 0.2);
        benchmark::DoNotOptimize(frames.data());
    }
}
BENCHMARK(BM_BlurFrames)->Unit(benchmark::kMillisecond);

kit::Value rankings() {
    kit::Value list = kit::Value::array();
    for (int r = 0; r < kRankings; ++r) {
        kit::Value top = kit::Value::array();
        for (int u = 0; u < 4; ++u) {
            const std::string uid = std::to_string(10200 + r * 4 + u);
            top.push(kit::Value{{"uid", uid},
                                {"icon", "http://img.vantrel.test/avatar/" + uid + ".jpg"},
                                {"num", u + 1},
                                {"nickname", "车友" + uid},
                                {"rankingValue", "1286赞"},
                                {"identity", "认证车主"}});
        }
        list.push(kit::Value{{"actionType", r + 2},
                             {"icon", "http://img.vantrel.test/rank/2.png"},
                             {"name", "榜单" + std::to_string(r)},
                             {"num", 1000 + r},
                             {"desc", "按获赞数排名"},
                             {"top_users", top}});
    }
    return list;
}

// The screen's table given the 50 rankings: row heights, then every row
// filled and laid out as a person scrolls through the list (cells reused).
void BM_HallOfFameRows(benchmark::State& state) {
    RankingsWorld world;
    const kit::Value list = rankings();
    auto hall = std::make_shared<client::CommunityRankHomeController>();
    hall->view();
    auto& table = *hall->table;
    for (auto _ : state) {
        hall->dataSource = list;
        table.reloadData();
        const double end = table.contentSize().height;
        for (double y = 0; y < end; y += table.frame().height) {
            table.setContentOffset({0, y});
            table.layoutIfNeeded();
        }
        benchmark::DoNotOptimize(table.visibleCells().data());
    }
}
BENCHMARK(BM_HallOfFameRows)->Unit(benchmark::kMillisecond);

}  // namespace
