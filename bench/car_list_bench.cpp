// The car catalogue's stores: the brand list of 300 brands loaded from its
// file and grouped by letter (cold: the file parsed again; warm: served from
// the property-list cache), and the compare list's read-check-write cycle.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "src/session/CarListCache.h"
#include "src/session/CompareData.h"

namespace {

// A sandbox home for one benchmark, removed when it ends.
class BenchHome {
public:
    explicit BenchHome(const char* name)
        : dir_(std::filesystem::temp_directory_path() / (std::string(name) + "." + std::to_string(::getpid()))) {
        kit::Sandbox::setHome(dir_.string());
    }
    ~BenchHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

kit::Value brands(int count) {
    kit::Value list = kit::Value::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(1000 + i);
        list.push(kit::Value{{"id", 1000 + i},
                             {"name", "品牌" + id},
                             {"icon", "http://img.vantrel.test/brand/" + id + ".png"},
                             {"prefix", std::string(1, char('A' + (i * 7) % 26))}});
    }
    return list;
}

void loadAndGroup(benchmark::State& state, bool cold) {
    BenchHome home("car_list_bench");
    client::CarListCache::writeFile(brands(int(state.range(0))));
    for (auto _ : state) {
        if (cold) kit::plist::clearCache();
        auto stored = client::CarListCache::readFile();
        benchmark::DoNotOptimize(client::CarListCache::decodeJsonWithArr(*stored));
    }
}

void BM_CarListLoadAndGroupCold(benchmark::State& state) { loadAndGroup(state, true); }
BENCHMARK(BM_CarListLoadAndGroupCold)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_CarListLoadAndGroupWarm(benchmark::State& state) { loadAndGroup(state, false); }
BENCHMARK(BM_CarListLoadAndGroupWarm)->Arg(300)->Unit(benchmark::kMicrosecond);

kit::Value compareModel(int id) {
    return kit::Value{{"id", id},
                      {"name", "澜岳 S5 2026款 1.5T 手动舒适型"},
                      {"brief", "1.5T 手动"},
                      {"price", "14.58万"},
                      {"dealPrice", "13.20万"},
                      {"image", "http://img.vantrel.test/model/" + std::to_string(id) + ".jpg"}};
}

// What the series screen does to add a model: read, check, append, write;
// and then drop the oldest so the list stays at four or five.
void BM_CompareStoreReadCheckWrite(benchmark::State& state) {
    BenchHome home("compare_bench");
    for (int user = 0; user < 20; ++user) {
        kit::Value list = kit::Value::array();
        for (int i = 0; i < 4; ++i) list.push(compareModel(i));
        client::CompareData::writeCompareListData(list, client::CompareData::kListKey, std::to_string(user));
    }
    int next = 10;
    for (auto _ : state) {
        kit::Value list = client::CompareData::getCompareListData();
        if (list.size() < std::size_t(client::CompareData::kMaxModels) &&
            !client::CompareData::compareListDataContainsCarID(std::to_string(next))) {
            list.push(compareModel(next++));
        } else {
            list.arr().erase(list.arr().begin());
        }
        client::CompareData::writeCompareListData(list);
    }
}
BENCHMARK(BM_CompareStoreReadCheckWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
