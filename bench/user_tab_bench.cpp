// The user tab coming into view (goal: under 1 ms): the badge refresh over a
// "community.plist" of 1,000 users' counters and unclaimed achievements,
// the tab's dot, and the avatar and name read from a full "me.plist".  The
// baseline reads the two counts alone.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/SummaryReporter.h"
#include "kit/foundation/Environment.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "src/session/CommunityFile.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "src/user/UserViewController.h"

namespace {

// Both benchmarks build their own UserTab, which writes the two plists into a temporary home and
// puts the user tab behind real navigation and tab bar controllers, so they work over identical
// data. One then times only the two counts and the other a whole viewWillAppear. main runs them
// through SummaryReporter, which keeps the times by benchmark name, and prints their ratio.
constexpr int kUsers = 1000;
// Lies inside the uids community() writes, 10000 to 10999, as its entry 500, so the signed-in user
// has counters of their own there.
constexpr const char* kUid = "10500";

// The same ten cars fill both car lists, with cert_status alternating 0 and 1 and the roles
// alternating 1 and 2.
kit::Value fullRecord() {
    kit::Value roles = kit::Value::array();
    for (int i = 0; i < 6; ++i) {
        roles.push(kit::Value{{"postTagId", 100 + i}, {"postTagName", "专区" + std::to_string(i)}, {"role", 1 + i % 2}});
    }
    kit::Value cars = kit::Value::array();
    for (int i = 0; i < 10; ++i) {
        cars.push(kit::Value{{"id", 30000 + i}, {"name", "车型 " + std::to_string(i)}, {"cert_status", i % 2}});
    }
    return kit::Value{{"uid", kUid},
                      {"nickname", "老司机阿杰"},
                      {"icon", "http://127.0.0.1:9/avatar/10500.jpg"},
                      {"sex", 1},
                      {"age", 29},
                      {"comment", std::string(300, 'c')},
                      {"phone", "13800138000"},
                      {"channelid", "ch-1"},
                      {"e_verify_status", 1},
                      {"f_verify_status", 1},
                      {"latitude", 30.27},
                      {"longitude", 120.15},
                      {"post_tag_roles", roles},
                      {"ref_car_types", cars},
                      {"cert_car_types", cars},
                      {"user_extra_info", kit::Value{{"followCount", 36}, {"fansCount", 128}}}};
}

// Counters sit at the top level under each uid, and the achievements in a dictionary beside them
// under "achievement", a key no numeric uid can equal. For i = 500, uid 10500 gets "0,2,1" and an
// achievement count of 0, since 500 % 5 = 0, 500 % 3 = 2 and 500 % 4 = 0.
kit::Value community() {
    kit::Value root = kit::Value::dict();
    kit::Value achievements = kit::Value::dict();
    for (int i = 0; i < kUsers; ++i) {
        const std::string uid = std::to_string(10000 + i);
        root[uid] = std::to_string(i % 5) + "," + std::to_string(i % 3) + ",1";
        achievements[uid] = i % 4;
    }
    root["achievement"] = std::move(achievements);
    return root;
}

struct UserTab {
    // The process id keeps two runs at the same time out of each other's folder.
    std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("user_tab_bench." + std::to_string(::getpid()));
    std::unique_ptr<kit::Environment> env;
    std::shared_ptr<client::UserViewController> tab;
    std::shared_ptr<kit::TabBarController> tabs;

    // The environment comes first because it sets the home the plists belong to, and both files
    // are written before the controller that reads them is made. The last line asks for the view
    // here, so that building it stays out of the timed loops.
    UserTab() {
        kit::EnvironmentOptions options;
        options.home = home.string();
        options.quietLogs = true;
        options.manualClockStart = 1.7e9;
        env = std::make_unique<kit::Environment>(options);
        client::PlistStore::write("me.plist", fullRecord());
        client::PlistStore::write("community.plist", community());
        tab = std::make_shared<client::UserViewController>();
        tabs = std::make_shared<kit::TabBarController>();
        std::vector<std::shared_ptr<kit::ViewController>> roots;
        // Three plain screens stand in front, which makes the user tab the fourth root, at index
        // 3.
        for (int i = 0; i < 3; ++i) roots.push_back(std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>()));
        roots.push_back(std::make_shared<kit::NavigationController>(tab));
        tabs->setViewControllers(roots);
        tab->view();
    }
    // Controllers go before the environment they were made in, and the folder goes last. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    ~UserTab() {
        tab.reset();
        tabs.reset();
        env.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

// total outlives the loop so that the last sum can be reported as a counter, which shows whether
// the file's data was counted at all.
void BM_BadgeCountsAlone(benchmark::State& state) {
    UserTab screen;
    int total = 0;
    for (auto _ : state) {
        total = client::CommunityFile::getUnreadMessage() + client::CommunityFile::getUncatchedAchievementNumber();
        benchmark::DoNotOptimize(total);
    }
    state.counters["count"] = total;
}
BENCHMARK(BM_BadgeCountsAlone)->Unit(benchmark::kMicrosecond);

// viewWillAppear is called directly, with no tab switch or animation in the time. Reading the
// label's text is timed as well.
void BM_WillAppearWithBadgeRefresh(benchmark::State& state) {
    UserTab screen;
    for (auto _ : state) {
        screen.tab->viewWillAppear(false);
        benchmark::DoNotOptimize(screen.tab->userNameLabel->text());
    }
}
BENCHMARK(BM_WillAppearWithBadgeRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names must match the benchmark functions exactly. The summary is printed only if both
    // have a time, so a filter that leaves one out also drops the line.
    const auto base = reporter.time("BM_BadgeCountsAlone");
    const auto appear = reporter.time("BM_WillAppearWithBadgeRefresh");
    if (base && appear) {
        std::printf("will-appear %.1f us (goal under 1000 us), badge counts alone %.1f us, ratio %.1f\n", *appear,
                    *base, *appear / *base);
    }
    benchmark::Shutdown();
    return 0;
}
