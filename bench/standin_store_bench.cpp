// The stand-in back end's store: a signed request that reads and writes it
// (a follow, then its undoing) over a plain socket, with the process's CPU
// per request beside the wall time (goal: under 1 ms of CPU; the client side
// here is a few system calls, so nearly all of it is the stand-in's); a
// request reading the largest document, a page of the recommended posts
// (goal: under 0.4 ms of CPU, asked again as a client pages back; with the
// process's context switches per request beside it); 500 requests sent at once on 500 connections, all answered;
// a fresh database seeded from the shipped fixtures (goal: under 200 ms), and
// the first one of a process's fixtures, which is never a template's copy; and
// the memory the server holds once thirty signed 7.5 MB posts and forty
// 15 MB uploads are done (goal: back within 100 MB of where it started).

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "bench/StandInRequests.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Environment.h"

namespace {

// Context switches of every thread of the process so far, asked for or not.
double contextSwitches() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_nvcsw + u.ru_nivcsw);
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Server {
    kit::Environment world{[] {
        kit::EnvironmentOptions o;
        o.quietLogs = true;
        return o;
    }()};
    kit::Value settings = *backend::StandInSettings::read(backend::BackendServer::defaultSettingsFile());
    std::unique_ptr<backend::BackendServer> server;
    std::unique_ptr<benchsupport::StandInRequests> http;

    Server() {
        server = std::make_unique<backend::BackendServer>(settings, backend::BackendServer::defaultFixturesDir());
        if (!server->start()) std::abort();
        http = std::make_unique<benchsupport::StandInRequests>(settings, server->port());
    }
};

// Made on first use and stopped at exit, which removes the store's folder.
Server& server() {
    static Server s;
    return s;
}

void BM_SignedFollowAndUnfollow(benchmark::State& state) {
    Server& s = server();
    const std::string follow = s.http->request(2, 20, kit::Value{{"op_type", 1}, {"oppos_uid", "20017"}}, "10086");
    const std::string unfollow = s.http->request(2, 20, kit::Value{{"op_type", 2}, {"oppos_uid", "20017"}}, "10086");
    const double cpu = cpuSeconds();
    std::int64_t requests = 0;
    for (auto _ : state) {
        if (!s.http->exchange(follow) || !s.http->exchange(unfollow)) std::abort();
        requests += 2;
    }
    state.counters["cpu_ms_per_request"] = (cpuSeconds() - cpu) * 1000 / double(requests);
    state.SetItemsProcessed(requests);
}
BENCHMARK(BM_SignedFollowAndUnfollow)->Unit(benchmark::kMicrosecond);

void BM_SignedBulletSpend(benchmark::State& state) {
    Server& s = server();
    const std::string bullet = s.http->request(1, 15, kit::Value{{"op_type", 11}}, "10088");
    const double cpu = cpuSeconds();
    std::int64_t requests = 0;
    for (auto _ : state) {
        if (!s.http->exchange(bullet)) std::abort();
        ++requests;
    }
    state.counters["cpu_ms_per_request"] = (cpuSeconds() - cpu) * 1000 / double(requests);
}
BENCHMARK(BM_SignedBulletSpend)->Unit(benchmark::kMicrosecond);

// A read of the largest document, the forum's posts: the same page each time,
// so its compressed body is the one sent before.
void BM_RecommendedPostsPage(benchmark::State& state) {
    Server& s = server();
    const std::string page = s.http->request(0, 24, kit::Value{{"op_type", 21}, {"pageid", 1}}, "10086");
    const double cpu = cpuSeconds();
    const double switches = contextSwitches();
    std::int64_t requests = 0;
    for (auto _ : state) {
        if (!s.http->exchange(page)) std::abort();
        ++requests;
    }
    state.counters["cpu_ms_per_request"] = (cpuSeconds() - cpu) * 1000 / double(requests);
    state.counters["switches_per_request"] = (contextSwitches() - switches) / double(requests);
}
BENCHMARK(BM_RecommendedPostsPage)->Unit(benchmark::kMicrosecond);

// 500 connections opened, 500 requests sent, then every answer read.
void BM_FiveHundredAtOnce(benchmark::State& state) {
    constexpr int kAtOnce = 500;
    Server& s = server();
    const std::string follow = s.http->request(2, 20, kit::Value{{"op_type", 1}, {"oppos_uid", "20017"}}, "10087");
    std::int64_t answered = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        std::vector<int> fds;
        for (int i = 0; i < kAtOnce; ++i) {
            fds.push_back(s.http->connect());
            if (::write(fds.back(), follow.data(), follow.size()) != ssize_t(follow.size())) std::abort();
        }
        for (int fd : fds) {
            std::string answer;
            char buf[4096];
            ssize_t n;
            pollfd p{fd, POLLIN, 0};
            while (poll(&p, 1, 30000) > 0 && (n = ::read(fd, buf, sizeof buf)) > 0) answer.append(buf, std::size_t(n));
            if (answer.rfind("HTTP/1.1 200", 0) == 0) ++answered;
            ::close(fd);
        }
        ++rounds;
    }
    state.counters["answered_per_500"] = double(answered) / double(rounds);
}
BENCHMARK(BM_FiveHundredAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FreshStoreSeeded(benchmark::State& state) {
    kit::Environment world{[] {
        kit::EnvironmentOptions o;
        o.quietLogs = true;
        return o;
    }()};
    const std::string dir = (std::filesystem::temp_directory_path() / "vantrel-seed-bench").string();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        backend::Store store(backend::BackendServer::defaultFixturesDir(), dir + "/store.sqlite");
        if (!store.isOpen()) std::abort();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FreshStoreSeeded)->Unit(benchmark::kMillisecond);

// The first fresh store a process makes of its fixtures, as the demo's
// start makes it: seeded, since there is no template of them yet (past the
// second store, BM_FreshStoreSeeded measures copies).  Each round's fixtures
// differ by one small file of a name of its own, so every round seeds, and
// none is seeded again to be kept as a template.
void BM_FirstFreshStoreOfItsFixtures(benchmark::State& state) {
    kit::Environment world{[] {
        kit::EnvironmentOptions o;
        o.quietLogs = true;
        return o;
    }()};
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vantrel-first-seed-bench";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "fixtures");
    std::filesystem::copy(backend::BackendServer::defaultFixturesDir() + "/store", root / "fixtures" / "store");
    std::int64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(root / "db");
        std::filesystem::remove(root / "fixtures" / "store" / ("bench_round_" + std::to_string(round) + ".json"));
        ++round;
        std::ofstream((root / "fixtures" / "store" / ("bench_round_" + std::to_string(round) + ".json")).string())
            << "{\"round\":" << round << "}";
        state.ResumeTiming();
        backend::Store store((root / "fixtures").string(), (root / "db" / "store.sqlite").string());
        if (!store.isOpen()) std::abort();
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_FirstFreshStoreOfItsFixtures)->Unit(benchmark::kMillisecond);

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Thirty signed posts of 7.5 MB (accepted, then refused by the service for
// their length) and forty 15 MB uploads of one picture (kept as a file); the
// resident memory two seconds later against the memory before.
void BM_LargeBodiesHandMemoryBack(benchmark::State& state) {
    Server& s = server();
    const std::string token = s.http->uploadToken("10089");
    if (token.empty()) std::abort();
    double before = 0, after = 0;
    for (auto _ : state) {
        before = residentMegabytes();
        for (int i = 0; i < 30; ++i) {
            std::string post = s.http->request(0, 24, kit::Value{{"op_type", 3}, {"topic", "长帖"},
                                                           {"content", std::string(7'500'000, 'a' + i % 26)}},
                                         "10089");
            s.http->answer(post);
        }
        // One picture, so the disk keeps one file; every upload's body is still read whole.
        const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(15'000'000, 'j');
        const std::string key = "post/" + kit::digest::md5Hex(jpeg);
        for (int i = 0; i < 40; ++i) s.http->answer(benchsupport::StandInRequests::upload(key, token, jpeg));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        after = residentMegabytes();
    }
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_mb"] = after;
    state.counters["rss_growth_mb"] = after - before;
}
BENCHMARK(BM_LargeBodiesHandMemoryBack)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
