// A tap on the tab bar of the demo's home screen, switching between the
// news tab and the car tab and back: the tap until the screen has settled
// (as the driver taps, layout included), and the switch alone (the tab bar
// controller's answer to the tap: one tab's view tree leaves the window and
// the other's enters it).  The views of the two trees are counted.  The
// goal: a switching tap under 45 µs.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "backend/server/BackendServer.h"
#include "demo/DemoShell.h"
#include "kit/foundation/Environment.h"
#include "kit/testing/Driver.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace {

int viewsIn(const kit::View& view) {
    int n = 1;
    for (const auto& s : view.subviews()) n += viewsIn(*s);
    return n;
}

struct Home {
    kit::Environment process;
    std::unique_ptr<client::DemoShell> shell;
    std::shared_ptr<kit::TabBarController> tabs;

    bool start(benchmark::State& state) {
        client::DemoShell::Options options;
        options.settingsFile = backend::BackendServer::defaultSettingsFile();
        options.liveServers = false;
        shell = std::make_unique<client::DemoShell>(options);
        std::ostringstream out;
        if (!shell->start() || shell->execute("wait 5", out) != client::DemoShell::Outcome::Done) {
            state.SkipWithError("the demo did not start");
            return false;
        }
        tabs = std::dynamic_pointer_cast<kit::TabBarController>(shell->driver().window()->rootViewController());
        if (!tabs) {
            state.SkipWithError("the home screen has no tabs");
            return false;
        }
        // Both tabs loaded and laid out once, as after a person's first visit.
        shell->driver().tap(tabs->tabBar()->buttons().at(1));
        shell->driver().tap(tabs->tabBar()->buttons().at(0));
        state.counters["views"] = double(viewsIn(*tabs->viewControllers().at(0)->view()) +
                                         viewsIn(*tabs->viewControllers().at(1)->view()));
        return true;
    }
    ~Home() {
        tabs.reset();
        shell.reset();
    }
};

void BM_TabTap(benchmark::State& state) {
    Home home;
    if (!home.start(state)) return;
    auto& driver = home.shell->driver();
    int tab = 0;
    for (auto _ : state) {
        tab = 1 - tab;
        if (!driver.tap(home.tabs->tabBar()->buttons()[std::size_t(tab)])) {
            state.SkipWithError(driver.lastError().c_str());
            return;
        }
    }
}
BENCHMARK(BM_TabTap)->Unit(benchmark::kMicrosecond);

void BM_TabSwitch(benchmark::State& state) {
    Home home;
    if (!home.start(state)) return;
    int tab = 0;
    for (auto _ : state) {
        tab = 1 - tab;
        home.tabs->userSelectTab(tab);
    }
    if (home.tabs->selectedIndex() != tab) state.SkipWithError("the taps did not switch tabs");
}
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
