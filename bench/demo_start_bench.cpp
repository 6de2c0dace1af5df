// The demo's start: from nothing to the first command (the stand-in back
// end, the sandbox, the client launched and quiet) and the memory the
// process holds then, beside the start that also brings up the live
// servers and the stand-in rooms at once and waits until the recording
// rooms are replays, as every run did before they started on first need.
// And the first live room opened in a fresh demo: the servers' start on the
// room check, then the room until its first picture shows (goal under 1.5 s).
// And a day of the demo's clock waited on the home screen.  And the demo
// program itself, launched with a script of no commands: the processor time
// from exec to its exit after the first command would be read (the dynamic
// loader's work included) and its peak resident memory.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/BackendServer.h"
#include "demo/DemoShell.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/Driver.h"
#include "src/live/LiveViewerController.h"

namespace {

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool stillRecording(backend::BackendServer& backend) {
    bool recording = false;
    backend.withStore([&](backend::Store& s) {
        for (const kit::Value& room : std::as_const(s.at("live"))["rooms"].arr()) {
            recording = recording || room["status"].intValue() == 4;
        }
    });
    return recording;
}

std::unique_ptr<client::DemoShell> newShell() {
    client::DemoShell::Options options;
    options.settingsFile = backend::BackendServer::defaultSettingsFile();
    return std::make_unique<client::DemoShell>(options);
}

// A shell started; none (the run skipped, saying why) when it cannot start.
std::unique_ptr<client::DemoShell> startedShell(benchmark::State& state) {
    auto shell = newShell();
    if (shell->start()) return shell;
    state.SkipWithError(shell->error().c_str());
    return nullptr;
}

void runStart(benchmark::State& state, bool liveAtOnce) {
    kit::Environment process;
    double resident = 0;
    for (auto _ : state) {
        auto shell = startedShell(state);
        if (!shell) return;
        if (liveAtOnce) {
            if (!shell->startLiveNow()) {
                state.SkipWithError("the live servers did not start");
                return;
            }
            kit::RunLoop::main().runUntil([&] { return !stillRecording(shell->backend()); }, 10);
        }
        state.PauseTiming();
        resident = std::max(resident, residentMiB());
        shell.reset();
        state.ResumeTiming();
    }
    // The process's resident memory at the first command (the highest seen).
    state.counters["resident_MiB"] = resident;
}

// The demo program run on an empty script; its processor time (user and
// system) is the iteration's time.
void BM_DemoProcess(benchmark::State& state) {
    // The demo of the same build: <build>/demo beside this program's <build>/bench.
    // (Named by the build, it would make this file differ between two clones.)
    std::error_code ec;
    const std::string program =
        (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "demo" / "vantrel_demo")
            .string();
    long peakKiB = 0;
    for (auto _ : state) {
        // Spawned, not forked: a forked child's copy of this (large) process's
        // page tables, torn down at exec, would be charged to the demo.
        pid_t pid = -1;
        char* const args[] = {const_cast<char*>("vantrel_demo"), const_cast<char*>("--script"),
                              const_cast<char*>("/dev/null"), nullptr};
        const bool spawned = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, args, environ) == 0;
        int status = 0;
        rusage usage{};
        if (!spawned || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the demo did not run");
            return;
        }
        const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        state.SetIterationTime(cpu);
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}
BENCHMARK(BM_DemoProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_DemoStart(benchmark::State& state) { runStart(state, false); }
BENCHMARK(BM_DemoStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Baseline: the live servers, the rooms publishing and the replays recorded at the start.
void BM_DemoStartWithLiveRooms(benchmark::State& state) { runStart(state, true); }
BENCHMARK(BM_DemoStartWithLiveRooms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::string run(client::DemoShell& shell, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    shell.runScript(in, out);
    return out.str();
}

void BM_FirstLiveRoom(benchmark::State& state) {
    kit::Environment process;
    for (auto _ : state) {
        state.PauseTiming();
        auto shell = startedShell(state);
        if (!shell) return;
        // A room is for signed-in users.
        run(*shell,
            "wait 5\ntab 3\ntap 手机号登录/注册\nwait 1\ntype 请输入手机号 = 13800138000\n"
            "type 请输入密码 = demo1234\ntap 登录\nwait 1\n");
        state.ResumeTiming();
        std::ostringstream out;
        shell->execute(R"(open live {"liveID":"31","vodStyle":0,"chatRoomId":"20017"})", out);
        state.PauseTiming();
        auto viewer = std::dynamic_pointer_cast<client::LiveViewerController>(shell->driver().visibleController());
        if (!viewer || !viewer->videoPlayer || viewer->loadIndicatorView->isAnimating()) {
            state.SkipWithError("the live room showed no picture");
            return;
        }
        shell.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstLiveRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A day of the demo's clock on the home screen ("wait 86400", the next day
// of the sign-in streak): time jumps over idle stretches, so the day passes
// in the timers that fire in it (goal under 5 s).
void BM_WaitOneDay(benchmark::State& state) {
    kit::Environment process;
    for (auto _ : state) {
        state.PauseTiming();
        auto shell = startedShell(state);
        if (!shell) return;
        state.ResumeTiming();
        std::ostringstream out;
        shell->execute("wait 86400", out);
        state.PauseTiming();
        shell.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WaitOneDay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Keeps each run's wall time per iteration and its counters.
class WallReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            wall[r.run_name.function_name] = r.GetAdjustedRealTime();
            for (const char* key : {"resident_MiB", "peak_MiB"}) {
                auto it = r.counters.find(key);
                if (it != r.counters.end()) resident[r.run_name.function_name] = it->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> wall;
    std::map<std::string, double> resident;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    WallReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.wall.count("BM_DemoProcess")) {
        std::printf("the demo program on an empty script: %.0f ms of processor time, peak %.0f MiB (goal under 120 ms "
                    "and 60 MiB)\n",
                    reporter.wall["BM_DemoProcess"], reporter.resident["BM_DemoProcess"]);
    }
    const char* lazy = "BM_DemoStart";
    const char* eager = "BM_DemoStartWithLiveRooms";
    if (reporter.wall.count(lazy) && reporter.wall.count(eager)) {
        std::printf("start to first command %.0f ms, %.0f MiB (goal under 500 ms and 60 MiB); with the live rooms "
                    "at once %.0f ms, %.0f MiB; ratio %.1f\n",
                    reporter.wall[lazy], reporter.resident[lazy], reporter.wall[eager], reporter.resident[eager],
                    reporter.wall[eager] / reporter.wall[lazy]);
    }
    if (reporter.wall.count("BM_FirstLiveRoom")) {
        std::printf("first live room to its picture, servers started on the way: %.0f ms (goal under 1500 ms)\n",
                    reporter.wall["BM_FirstLiveRoom"]);
    }
    if (reporter.wall.count("BM_WaitOneDay")) {
        std::printf("wait 86400 on the home screen: %.0f ms (goal under 5000 ms)\n", reporter.wall["BM_WaitOneDay"]);
    }
    benchmark::Shutdown();
    return 0;
}
