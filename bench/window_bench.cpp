// The demo's desktop window (SDL's offscreen driver, so no display is
// needed), on the home screen once it stands still: one frame, a redraw of
// the whole 375 x 667 screen at scale 2 and its upload to the window, whole;
// a typical frame after a small change (a tab's badge), drawn whole and
// uploaded where it changed; five seconds of frames with nothing done; and a tap's
// latency, from the mouse events entering SDL's queue to the first frame
// that shows the tab it switched to: queued before the frame starts, and
// pushed from another thread while the window waits for input, as a
// person's click comes.  Then the window left running on a still screen for
// a few seconds, as the demo runs it: the share of a core the process uses,
// and how often the window's thread wakes (the times it went to sleep, as
// the kernel counts them), on the news tab of a visitor and on the user tab
// of the signed-in demo account (its managed boards run as a marquee).  On
// the news tab the measure starts once the banner carousel shows its
// pictures, and counts its page turns: what the window does at rest there
// is drawing the carousel's slides, as the window run by the demo does.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backend/server/BackendServer.h"
#include "demo/DemoShell.h"
#include "demo/WindowRunner.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Environment.h"
#include "kit/testing/Driver.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "src/ui/Bannerloop.h"
#include "src/ui/BannerloopCell.h"

namespace {

struct Demo {
    kit::Environment process;
    std::unique_ptr<client::DemoShell> shell;
    std::unique_ptr<client::WindowRunner> runner;
    std::shared_ptr<kit::TabBarController> tabs;

    // `before`: shell commands run first, on the shell's clock.  `still`:
    // returns once the window has sent nothing for a second (else once the tabs show).
    bool start(benchmark::State& state, const std::vector<std::string>& before = {}, bool still = true) {
        client::DemoShell::Options options;
        options.settingsFile = backend::BackendServer::defaultSettingsFile();
        shell = std::make_unique<client::DemoShell>(options);
        if (!shell->start()) {
            state.SkipWithError(shell->error().c_str());
            return false;
        }
        std::ostringstream out;
        for (const std::string& line : before) {
            if (shell->execute(line, out) != client::DemoShell::Outcome::Done) {
                state.SkipWithError(("the step failed: " + line).c_str());
                return false;
            }
        }
        kit::window::DesktopWindow::Options window;
        window.videoDriver = "offscreen";
        runner = std::make_unique<client::WindowRunner>(*shell, window);
        if (!runner->open()) {
            state.SkipWithError(runner->error().c_str());
            return false;
        }
        // The launch screen leaves on the running clock.
        const double end = kit::Clock::realSeconds() + 15;
        while (kit::Clock::realSeconds() < end) {
            runner->window().frame();
            tabs = std::dynamic_pointer_cast<kit::TabBarController>(shell->driver().window()->rootViewController());
            if (tabs && shell->driver().canSee(*tabs->tabBar())) return !still || settle(state);
        }
        state.SkipWithError("the tabs never showed");
        return false;
    }
    // When the tabs show, the advert is still dissolving into them and the
    // news page's first load (its pull-down header turning) is on the way:
    // the frames measured start once the window has sent nothing for a
    // second.  (The banner carousel turns every few seconds, so such a
    // second comes.)
    bool settle(benchmark::State& state) {
        auto& window = runner->window();
        const double end = kit::Clock::realSeconds() + 20;
        double quietSince = kit::Clock::realSeconds();
        long uploads = window.framesUploaded();
        while (kit::Clock::realSeconds() < end) {
            window.frame();
            const double now = kit::Clock::realSeconds();
            if (window.framesUploaded() != uploads) {
                uploads = window.framesUploaded();
                quietSince = now;
            } else if (now - quietSince >= 1) {
                return true;
            }
        }
        state.SkipWithError("the home screen never stood still");
        return false;
    }
    ~Demo() {
        runner.reset();
        shell.reset();
    }
};

void BM_FrameRedrawAndUpload(benchmark::State& state) {
    Demo demo;
    if (!demo.start(state)) return;
    for (auto _ : state) demo.runner->window().redraw();
}
BENCHMARK(BM_FrameRedrawAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameAfterBadgeChange(benchmark::State& state) {
    Demo demo;
    if (!demo.start(state)) return;
    auto& window = demo.runner->window();
    auto item = demo.tabs->tabBar()->items().at(2);
    long count = 0;
    double uploaded = 0;
    for (auto _ : state) {
        item->setBadgeValue(std::to_string(++count % 100));
        window.update();
        uploaded += double(window.pixelsLastUploaded());
    }
    // Pixels uploaded per frame, of 750 x 1334.
    state.counters["uploaded_px"] = benchmark::Counter(uploaded, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameAfterBadgeChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The settled home screen left alone: the window's own frames (60 a
// second), each waiting for input, running the loop's due work and drawing
// when something may have changed.  A screen that does not change sends
// nothing; what is sent is the banner carousel turning its page.
void BM_IdleFrames(benchmark::State& state) {
    Demo demo;
    if (!demo.start(state)) return;
    auto& window = demo.runner->window();
    double uploads = 0, uploaded = 0;
    for (auto _ : state) {
        const long before = window.framesUploaded();
        window.frame();
        if (window.framesUploaded() != before) {
            ++uploads;
            uploaded += double(window.pixelsLastUploaded());
        }
    }
    // Frames that sent anything, and the pixels sent per frame, of 750 x 1334.
    state.counters["uploads"] = uploads;
    state.counters["uploaded_px"] = benchmark::Counter(uploaded, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

void push(Uint32 type, kit::Point at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(std::lround(at.x * 2));
    e.button.y = int(std::lround(at.y * 2));
    SDL_PushEvent(&e);
}

void BM_TapToScreen(benchmark::State& state) {
    Demo demo;
    if (!demo.start(state)) return;
    auto& window = demo.runner->window();
    int tab = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Whatever the last switch started settles before the next tap.
        for (int i = 0; i < 30; ++i) window.frame();
        tab = tab == 0 ? 1 : 0;
        auto& button = *demo.tabs->tabBar()->buttons()[std::size_t(tab)];
        const kit::Point at = button.convertPoint(button.bounds().center(), nullptr);
        const long before = window.framesUploaded();
        state.ResumeTiming();
        push(SDL_MOUSEBUTTONDOWN, at);
        push(SDL_MOUSEBUTTONUP, at);
        while (window.framesUploaded() == before && window.frame()) {
        }
    }
    if (demo.tabs->selectedIndex() != tab) state.SkipWithError("the taps did not switch tabs");
}
BENCHMARK(BM_TapToScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

std::int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BM_TapWhileWaiting(benchmark::State& state) {
    Demo demo;
    if (!demo.start(state)) return;
    auto& window = demo.runner->window();
    int tab = 0;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) window.frame();
        tab = tab == 0 ? 1 : 0;
        auto& button = *demo.tabs->tabBar()->buttons()[std::size_t(tab)];
        const kit::Point at = button.convertPoint(button.bounds().center(), nullptr);
        const long before = window.framesUploaded();
        std::atomic<std::int64_t> pushedAt{0};
        // The click comes while the window is between frames.
        std::thread finger([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            pushedAt = nowNanos();
            push(SDL_MOUSEBUTTONDOWN, at);
            push(SDL_MOUSEBUTTONUP, at);
        });
        // Uploads of other changes before the click do not count.
        while (window.frame() && !(demo.tabs->selectedIndex() == tab && window.framesUploaded() > before)) {
        }
        const std::int64_t shownAt = nowNanos();
        finger.join();
        state.SetIterationTime(double(shownAt - pushedAt) / 1e9);
    }
    if (demo.tabs->selectedIndex() != tab) state.SkipWithError("the taps did not switch tabs");
}
BENCHMARK(BM_TapWhileWaiting)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Times this thread went to sleep (voluntary context switches).
long sleepsOfThisThread() {
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    }
    return 0;
}

double cpuSecondsOfProcess() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The paging list of the banner carousel on screen, once every page it
// shows has its picture (not the grey stand-in of one still loading).
std::shared_ptr<kit::CollectionView> carouselWithPictures(Demo& demo) {
    for (const auto& found : demo.shell->driver().findAll(kit::testing::Query::className("Bannerloop"))) {
        for (const auto& sub : found->subviews()) {
            auto pages = std::dynamic_pointer_cast<kit::CollectionView>(sub);
            if (!pages) continue;
            bool pictures = false;
            for (const auto& cell : pages->visibleCells()) {
                auto banner = std::dynamic_pointer_cast<client::BannerloopCell>(cell);
                if (!banner || !banner->imageView->image || banner->imageView->image->pixels().empty()) return nullptr;
                pictures = true;
            }
            if (pictures) return pages;
        }
    }
    return nullptr;
}

// Three seconds of the window's frames on a screen left alone, per iteration.
// `moving`: the screen has a view that keeps moving (measured once it does).
// `carousel`: measured once the banner carousel shows its pictures, its page
// turns counted (each is drawn sliding).
void idleWindow(benchmark::State& state, const std::vector<std::string>& before, bool moving = false,
                bool carousel = false) {
    Demo demo;
    if (!demo.start(state, before, false)) return;
    auto& window = demo.runner->window();
    // What the start left moving (a dissolve, a first load) comes to rest.
    const double settleEnd = kit::Clock::realSeconds() + 3;
    while (kit::Clock::realSeconds() < settleEnd) window.frame();
    // The shell's clock ran ahead of the wall clock: what it started runs
    // once the wall clock is there, and the window draws it moving.
    const double movingEnd = kit::Clock::realSeconds() + 20;
    const long partsBefore = window.partFrames();
    while (moving && window.partFrames() < partsBefore + 10 && kit::Clock::realSeconds() < movingEnd) window.frame();
    if (moving && window.partFrames() < partsBefore + 10) {
        state.SkipWithError("nothing moves on the screen");
        return;
    }
    std::shared_ptr<kit::CollectionView> pages;
    const double picturesEnd = kit::Clock::realSeconds() + 20;
    while (carousel && !(pages = carouselWithPictures(demo)) && kit::Clock::realSeconds() < picturesEnd) window.frame();
    if (carousel && !pages) {
        state.SkipWithError("the carousel never showed its pictures");
        return;
    }
    if (!moving && !carousel && kit::View::anythingMoving()) {
        state.SkipWithError("something moves on the screen");
        return;
    }
    double cpu = 0, wall = 0, sleeps = 0, uploads = 0, whole = 0, parts = 0, turns = 0;
    for (auto _ : state) {
        const double cpu0 = cpuSecondsOfProcess(), wall0 = kit::Clock::realSeconds();
        const long sleeps0 = sleepsOfThisThread(), uploads0 = window.framesUploaded();
        const long whole0 = window.wholeFrames(), parts0 = window.partFrames();
        while (kit::Clock::realSeconds() < wall0 + 3) {
            const kit::Point at = pages ? pages->contentOffset() : kit::Point{};
            window.frame();
            // A turn sets the page's offset at once and slides to it.
            if (pages && pages->contentOffset() != at) ++turns;
        }
        cpu += cpuSecondsOfProcess() - cpu0;
        wall += kit::Clock::realSeconds() - wall0;
        sleeps += double(sleepsOfThisThread() - sleeps0);
        uploads += double(window.framesUploaded() - uploads0);
        whole += double(window.wholeFrames() - whole0);
        parts += double(window.partFrames() - parts0);
    }
    // Percent of one core, and per second: wake-ups, frames sent to the
    // window, and frames drawn whole or only where things moved.
    state.counters["cpu_pct"] = 100 * cpu / wall;
    state.counters["wakeups_per_s"] = sleeps / wall;
    state.counters["uploads_per_s"] = uploads / wall;
    state.counters["whole_per_s"] = whole / wall;
    state.counters["parts_per_s"] = parts / wall;
    if (!carousel) return;
    if (turns == 0) state.SkipWithError("the carousel did not turn");
    // The carousel's page turns a second, and the processor time each costs
    // (all of the window's time, drawing its slide included).
    state.counters["turns_per_s"] = turns / wall;
    if (turns > 0) state.counters["cpu_ms_per_turn"] = 1000 * cpu / turns;
}

// The visitor's news tab: nothing moves there but the banner carousel, which
// turns its page every two seconds, sliding.
void BM_IdleWindowNewsTab(benchmark::State& state) { idleWindow(state, {}, false, true); }
BENCHMARK(BM_IdleWindowNewsTab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The visitor's user tab: nothing on it moves or changes by itself.
void BM_IdleWindowStillScreen(benchmark::State& state) { idleWindow(state, {"wait 5", "tab 3", "wait 1"}); }
BENCHMARK(BM_IdleWindowStillScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_IdleWindowSignedInUserTab(benchmark::State& state) {
    idleWindow(state, {"wait 5", "tab 3", "tap 手机号登录/注册", "wait 1", "type 请输入手机号 = 13800138000",
                       "type 请输入密码 = demo1234", "tap 登录", "wait 1"},
               true);
}
BENCHMARK(BM_IdleWindowSignedInUserTab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
