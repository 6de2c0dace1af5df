// The zones page's work when a fresh board tree arrives: folding the
// server's flat list of 2,000 boards into the tree, then rebuilding the
// page's group buttons, its header and a group's drop-down from the stored
// tree (goal: under 2 ms on one core).  The fold is also timed alone, and
// the rebuild with the store's write of the tree.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "kit/foundation/Environment.h"
#include "kit/ui/Window.h"
#include "src/session/PlateTree.h"
#include "src/forum/PlateView.h"
#include "src/session/CommunityFile.h"

namespace {

kit::EnvironmentOptions zonesWorld(const std::string& home) {
    kit::EnvironmentOptions options;
    options.home = home;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

struct ZonesHome {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zones_bench." + std::to_string(::getpid()));
    ~ZonesHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// A root, four groups and their boards, every tenth board with two clubs
// below it: 2,000 nodes in pre-order with nested-set bounds.
kit::Value flatBoards() {
    kit::Value list = kit::Value::array();
    constexpr int kGroups = 4;
    constexpr int kNodes = 2000;
    int bound = 1;
    list.push(kit::Value{{"tag", "全部"}, {"id", 1}, {"tagLeft", bound++}, {"tagRight", 2 * kNodes}});
    int made = 1;
    for (int g = 0; g < kGroups; ++g) {
        const std::size_t at = list.size();
        list.push(kit::Value{{"tag", "分组" + std::to_string(g)}, {"id", 10 + g}, {"tagLeft", bound++}});
        ++made;
        const int share = (kNodes - 1) / kGroups - 1;
        int inGroup = 0;
        for (int b = 0; inGroup < share; ++b) {
            const bool clubs = b % 10 == 0 && inGroup + 3 <= share;
            const std::size_t boardAt = list.size();
            list.push(kit::Value{{"tag", "专区" + std::to_string(made)}, {"id", 1000 + made}, {"tagLeft", bound++},
                                 {"tagColor", "#FF8400"}});
            ++made;
            ++inGroup;
            if (clubs) {
                for (int c = 0; c < 2; ++c) {
                    list.push(kit::Value{{"tag", "车友会" + std::to_string(made)}, {"id", 1000 + made},
                                         {"tagLeft", bound}, {"tagRight", bound + 1}});
                    bound += 2;
                    ++made;
                    ++inGroup;
                }
            }
            list.at(boardAt)["tagRight"] = bound++;
        }
        list.at(at)["tagRight"] = bound++;
    }
    return list;
}

kit::Value withoutRoot(const kit::Value& list) {
    return kit::Value(kit::Array(list.arr().begin() + 1, list.arr().end()));
}

void BM_FoldTwoThousandBoards(benchmark::State& state) {
    const kit::Value list = withoutRoot(flatBoards());
    for (auto _ : state) benchmark::DoNotOptimize(client::PlateTree::addData(list));
    state.counters["nodes"] = double(list.size() + 1);
}
BENCHMARK(BM_FoldTwoThousandBoards)->Unit(benchmark::kMillisecond);

struct ZonesPage {
    ZonesHome home;
    kit::Environment world{zonesWorld(home.dir.string())};
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::shared_ptr<client::PlateView> zones;

    ZonesPage() {
        client::CommunityFile::writeCommunityPlate(kit::Value());
        zones = client::PlateView::initWithFrame({0, 64, 375, 554});
        window->addSubview(zones);
    }
    // The page rebuilt from the stored tree, then the second group's drop-down opened.
    void rebuild() {
        zones->reloadData();
        zones->tagChoose(*zones->groupButton(1));
        zones->tagChoose(*zones->groupButton(1));
    }
};

void BM_FoldAndRebuildTheZonesPage(benchmark::State& state) {
    ZonesPage page;
    const kit::Value list = withoutRoot(flatBoards());
    client::CommunityFile::writeCommunityPlate(client::PlateTree::addData(list));
    for (auto _ : state) {
        benchmark::DoNotOptimize(client::PlateTree::addData(list));
        page.rebuild();
    }
}
BENCHMARK(BM_FoldAndRebuildTheZonesPage)->Unit(benchmark::kMillisecond);

void BM_FoldStoreAndRebuildTheZonesPage(benchmark::State& state) {
    ZonesPage page;
    const kit::Value list = withoutRoot(flatBoards());
    for (auto _ : state) {
        client::CommunityFile::writeCommunityPlate(client::PlateTree::addData(list));
        page.rebuild();
    }
}
BENCHMARK(BM_FoldStoreAndRebuildTheZonesPage)->Unit(benchmark::kMillisecond);

}  // namespace
