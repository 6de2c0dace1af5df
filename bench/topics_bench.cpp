// Topics made from a reply: 1,000 topic dictionaries into models (each with
// its end time parsed and its date span taken; goal: under 2 ms on one
// core), and 1,000 hot-topic rows filled from them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/foundation/Environment.h"
#include "src/forum/CommunityTopicCell.h"
#include "src/posts/TopicModel.h"

namespace {

// Times the two halves of showing a topic list: turning dictionaries into models, and putting
// models into a cell. Both benchmarks first set up a TopicsWorld, declared ahead of everything
// else so that the environment outlives the models and the cell. The dictionaries are built
// outside the timed loops.
constexpr int kTopics = 1000;

struct TopicsWorld {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("topics_bench." + std::to_string(::getpid()));
    std::unique_ptr<kit::Environment> env;
    TopicsWorld() {
        kit::EnvironmentOptions options;
        options.home = dir.string();
        options.manualClockStart = 1'700'000'000;
        options.quietLogs = true;
        env = std::make_unique<kit::Environment>(options);
    }
    ~TopicsWorld() {
        // The environment's home is this folder, so it must go first; left to member destruction,
        // it would go only after the folder was removed.
        env.reset();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which in a destructor
        // would end the program.
        std::filesystem::remove_all(dir, ec);
    }
};

kit::Value topicDictionaries() {
    kit::Value list = kit::Value::array();
    for (int i = 0; i < kTopics; ++i) {
        // Days run from 10 to 27 (i = 17 gives 27, i = 18 gives 10 again), so they need no zero
        // padding and exist in both months.
        const std::string day = std::to_string(10 + i % 18);
        list.push(kit::Value{{"id", 300 + i},
                             {"theme", "话题" + std::to_string(i)},
                             {"brief", "说说你第一次自驾出行的故事"},
                             {"icon", "http://img.vantrel.test/theme/icon.jpg"},
                             {"postcount", i * 7},
                             {"prizecount", i % 3},
                             {"anonymous", i % 2},
                             {"starttime", "2023-11-" + day + " 00:00:00"},
                             {"endtime", "2023-12-" + day + " 23:59:59"}});
    }
    return list;
}

void BM_TopicModels(benchmark::State& state) {
    TopicsWorld world;
    const kit::Value list = topicDictionaries();
    for (auto _ : state) {
        // Made anew each iteration, so freeing the models is timed too.
        std::vector<client::TopicModel> models;
        models.reserve(kTopics);
        for (const kit::Value& d : list.arr()) models.push_back(client::TopicModel::initWithData(d));
        benchmark::DoNotOptimize(models.data());
    }
}
BENCHMARK(BM_TopicModels)->Unit(benchmark::kMillisecond);

void BM_TopicRows(benchmark::State& state) {
    TopicsWorld world;
    std::vector<client::TopicModel> models;
    const kit::Value list = topicDictionaries();
    for (const kit::Value& d : list.arr()) models.push_back(client::TopicModel::initWithData(d));
    auto cell = std::make_shared<client::CommunityTopicCell>(client::CommunityTopicCell::kReuseId);
    for (auto _ : state) {
        // One iteration fills the same cell 1,000 times, so milliseconds per iteration read as
        // microseconds per row.
        for (const auto& m : models) cell->setModel(m);
        benchmark::DoNotOptimize(cell.get());
    }
}
BENCHMARK(BM_TopicRows)->Unit(benchmark::kMillisecond);

}  // namespace
