// The discover tab built from a warm cache: the stored board tree and the
// six cached lists (15 recommended posts under 3 featured rows, 15 latest
// posts, the followed boards' 15, 12 hot boards, 10 hot topics) read, the
// three pages, both strips and the zones page made and laid out in a window
// (goal: under 30 ms on one core).  Requests leave for addresses that never
// reach a network, so only the client's own work is timed.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "kit/foundation/Environment.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "src/forum/HotViewController.h"
#include "src/session/CommunityFile.h"

namespace {

// The process id in the name gives each running process a directory of its own. The struct only
// names the path; creating files there is left to the code that writes the cache. An instance has
// to be declared before the Environment that uses it, so that it is destroyed after it and the
// directory goes last.
struct DiscoverHome {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("discover_bench." + std::to_string(::getpid()));
    ~DiscoverHome() {
        // The error_code overload reports a failure instead of throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The home is the bench's own directory, and the clock starts from a fixed value, so each run
// begins from the same time.
kit::EnvironmentOptions discoverWorld(const std::string& home) {
    kit::EnvironmentOptions options;
    options.home = home;
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    return options;
}

// Makes count posts numbered from first, with ids from 7000 + first. A post's index alone decides
// its pictures, age and counts, so the same arguments build the same list on each run.
kit::Value benchPosts(int count, int first, bool cards) {
    kit::Value posts = kit::Value::array();
    for (int i = first; i < first + count; ++i) {
        kit::Value pictures = kit::Value::array();
        // Posts carry 0 to 3 pictures in turn, which varies the rows: indices 0 to 14 give 4 posts
        // each with none, one and two pictures and 3 posts with three, 21 pictures in all.
        for (int k = 0; k < i % 4; ++k) {
            pictures.push(kit::Value{{"image", "bench:s"}, {"imageMid", "bench:m"}, {"imageOriginal", "bench:o"}});
        }
        // With cards set, each fifth index gets displayType 1: of the posts 0 to 14 those are 0, 5
        // and 10. Without it the value stays 0 throughout.
        posts.push(kit::Value{{"id", 7000 + i},
                              {"uid", "10201"},
                              {"nickname", "机油小王子"},
                              {"icon", "bench:avatar"},
                              {"car_type", "巡峰 2016款 1.8T"},
                              {"topic", "冬天冷车启动要不要热车？实测给大家看"},
                              {"content", "冬天冷车启动要不要热车，欢迎大家在楼下交流经验，说说各自的车和做法。"},
                              {"time_gap", 600000 * i},
                              {"followCount", i * 7},
                              {"readCount", i * 321},
                              {"displayType", cards && i % 5 == 0 ? 1 : 0},
                              {"postImages", pictures},
                              {"postRefTags", kit::Value::array({kit::Value{{"display", 1},
                                                                            {"postTagName", "用车养车"},
                                                                            {"postTagId", 102},
                                                                            {"postTagColor", "#4EAF50"}}})},
                              {"postTagRecommend", kit::Value{{"tag", "用车养车"}, {"id", 102}, {"focus", 0}}}});
    }
    return posts;
}

// Runs once, after the Environment is made and before the first tab is built, so that no iteration
// pays for writing the cache.
void warmCache() {
    client::CommunityFile::writeCommunityPlate(kit::Value());
    kit::Value boards = kit::Value::array();
    kit::Value topics = kit::Value::array();
    for (int i = 0; i < 12; ++i) {
        // The focus flag alternates, so six of the twelve boards have it set and six do not.
        boards.push(kit::Value{{"tag", "专区" + std::to_string(i)}, {"id", 101 + i}, {"tagIcon", "bench:b"}, {"focus", i % 2}});
    }
    for (int i = 0; i < 10; ++i) {
        topics.push(kit::Value{{"id", 1 + i}, {"theme", "#自驾318#"}, {"bgImage", "bench:t"}, {"postNum", 3 * i}});
    }
    using client::CommunityFile;
    // The starting numbers lie far enough apart that no id occurs in two lists: 7000 to 7014, 7100
    // to 7102, 7200 to 7214 and 7300 to 7314.
    CommunityFile::storeData(benchPosts(15, 0, true), CommunityFile::kRecommendKey);
    CommunityFile::storeData(benchPosts(3, 100, false), CommunityFile::kHotKey);
    CommunityFile::storeData(benchPosts(15, 200, false), CommunityFile::kAllKey);
    CommunityFile::storeData(benchPosts(15, 300, false), CommunityFile::kFocusKey);
    CommunityFile::storeData(boards, CommunityFile::kHotPlatesKey);
    CommunityFile::storeData(topics, CommunityFile::kHotTopicKey);
}

void BM_DiscoverTabFromAWarmCache(benchmark::State& state) {
    DiscoverHome home;
    kit::Environment world(discoverWorld(home.dir.string()));
    warmCache();
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    std::size_t shown = 0;
    for (auto _ : state) {
        // A new controller per iteration keeps the building of the pages inside the measured time;
        // a reused one would already have them.
        auto tab = std::make_shared<client::HotViewController>();
        window->setRootViewController(tab);
        tab->view();
        // Both tables are laid out explicitly before the window, so the work of both falls in the
        // timed part.
        tab->discussView->discussTable->layoutIfNeeded();
        tab->focusView->discussTable->layoutIfNeeded();
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(tab->discussView->discussTable->contentSize());
        state.PauseTiming();
        // The sum is 58 when each list was filled. A lower figure means that part of the tab came
        // up empty and the time is not comparable.
        shown = tab->discussView->dataArray.size() + tab->discussView->topArray.size() +
                tab->focusView->latestArray.size() + tab->topicCollect->dataSource.size() +
                tab->plateCollect->dataSource.size() + tab->plateView->totalData.size();
        // The window lets go of the controller before the local pointer does, both while the timer
        // is paused. Otherwise the old tab would be released inside the next iteration's timed
        // setRootViewController.
        window->setRootViewController(nullptr);
        tab.reset();
        state.ResumeTiming();
    }
    // 15 + 3 + 15 posts, 10 topics, 12 boards and the 3 groups of the tree.
    state.counters["entries"] = double(shown);
}
BENCHMARK(BM_DiscoverTabFromAWarmCache)->Unit(benchmark::kMillisecond);

}  // namespace
