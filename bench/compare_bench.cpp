// The comparison table: building the same rows and the differences-only list
// for five models of 300 parameters (ten groups of thirty, about a third of
// the rows differing, some numbers and fractions, some missing), and one
// 10-point sideways step of the value area with the head row following.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "bench/TempFolder.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "src/compare/CarCompareController.h"
#include "src/compare/CarCompareData.h"
#include "src/compare/CompareScreens.h"
#include "src/session/SessionTransportHost.h"
#include "src/ui/ScreenRouter.h"

namespace {

// Changing kModels alone affects only the row-building benchmark. The scrolling one lists its five
// ids by hand and waits for a literal 5.
constexpr int kModels = 5;
constexpr int kGroups = 10;
constexpr int kRowsPerGroup = 30;

// Group and parameter names depend only on s and r, never on the model k, so each row has a
// counterpart under the same name in all models. Only the value can vary with k, and r % 6 decides
// whether it does.
kit::Value fiveModels() {
    kit::Value models = kit::Value::array();
    for (int k = 0; k < kModels; ++k) {
        kit::Value groups = kit::Value::array();
        for (int s = 0; s < kGroups; ++s) {
            kit::Value details = kit::Value::array();
            for (int r = 0; r < kRowsPerGroup; ++r) {
                kit::Value row{{"name", "参数" + std::to_string(s) + "-" + std::to_string(r)}};
                switch (r % 6) {
                    case 0: row["value"] = "●"; break;                              // equal
                    // Within a group r is 1, 7, 13, 19 or 25 here. At 1, 13 and 25 the remainder
                    // by 12 is 1, so the models hold 1500 to 1504; at 7 and 19 they all hold 1500.
                    case 1: row["value"] = 1500 + (r % 12 == 1 ? k : 0); break;     // sometimes differs
                    // Even k gives 1.5 and odd k gives 2.0, so the five models read 1.5, 2.0, 1.5,
                    // 2.0, 1.5.
                    case 2: row["value"] = 1.5 + 0.5 * (k % 2); break;              // fractions, differ
                    // The row is still pushed, with a name but no "value" key.
                    case 3: break;                                                  // missing everywhere
                    case 4: row["value"] = "7挡双离合"; break;                        // equal
                    default: row["value"] = "型号" + std::to_string(k); break;       // differs
                }
                details.push(row);
            }
            groups.push(kit::Value{{"configName", "分组" + std::to_string(s)}, {"details", details}});
        }
        models.push(kit::Value{{"id", 40000 + k}, {"name", "车型 " + std::to_string(k)}, {"params", groups}});
    }
    return models;
}

// The models are built once outside the timed loop, so an iteration measures only load() on the
// same data object. The counter is read from the last load.
void BM_CompareRowsFiveModels300Params(benchmark::State& state) {
    const kit::Value models = fiveModels();
    client::CarCompareData data;
    for (auto _ : state) {
        data.load(models);
        benchmark::DoNotOptimize(data.hideSameArray);
    }
    state.counters["same_rows"] = double(data.sameRows.size());
}
BENCHMARK(BM_CompareRowsFiveModels300Params)->Unit(benchmark::kMicrosecond);

void BM_CompareTableScrollStep(benchmark::State& state) {
    // Declared before the environment and the server, so it is destroyed after both.
    const benchsupport::TempFolder home("vantrel_compare_bench.");
    kit::EnvironmentOptions options;
    options.home = home.path();
    options.manualClockStart = 1'700'000'000;
    options.quietLogs = true;
    options.settingsFile = backend::BackendServer::defaultSettingsFile();
    kit::Environment world(options);
    backend::BackendServer server(kit::Settings::all(), backend::BackendServer::defaultFixturesDir());
    if (!server.start()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    // The server's address is taken only once it has started, and the settings must point to it
    // before the screen is made and sends its request.
    kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server.hostAndPort()));
    client::SessionTransportHost::install();
    client::registerCompareScreens();
    {
        // This inner scope destroys the screen, window and navigation controller before the server
        // is stopped.
        auto nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto screen = std::dynamic_pointer_cast<client::CarCompareController>(client::ScreenRouter::make(
            "compareTable", "", kit::Value{{"ids", kit::Value::array({"30011", "30012", "30013", "30021", "30022"})}}));
        nav->pushViewController(screen, false);
        // Turning the main loop lets the reply arrive, so timing starts on a filled table. After
        // 10 seconds without five models the run is skipped, but the cleanup below still happens.
        if (!kit::RunLoop::main().runUntil([&] { return screen->data.modelCount() == 5; }, 10)) {
            state.SkipWithError("no reply");
        } else {
            // The farthest offset that still fills the visible width.
            const double end = screen->contentScroll->contentSize().width - screen->contentScroll->frame().width;
            double x = 0;
            for (auto _ : state) {
                x += 10;
                // Wraps to the left edge: with an end of 25 the offsets run 10, 20, 0, 10.
                if (x > end) x = 0;
                // Only the value area is moved here. The head row's offset is never set by the
                // benchmark, so the head_offset counter shows whether the screen moved it along.
                screen->contentScroll->setContentOffset({x, 0});
                // Carries out pending layout inside the timed step instead of leaving it for a
                // later turn of the loop.
                screen->backView->layoutIfNeeded();
            }
            state.counters["head_offset"] = screen->carHeadScroll->contentOffset().x;
        }
        // Outstanding requests are dropped while the server is still running.
        kit::HttpClient::cancelAll();
    }
    server.stop();
}
BENCHMARK(BM_CompareTableScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace
