// The stand-in's workers start as requests come, not with the server: a
// started server that nobody asks holds only its I/O thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "backend/server/WorkerPool.h"
#include "tests/backend/BackendServerFixture.h"
#include "tests/backend/RawConnection.h"

namespace {

using backend::WorkerPool;
using backend::testing::RawConnection;

// Checks when a pool starts threads, when it reuses them and how it stops, first on a WorkerPool
// alone and then on a whole server by counting the process's threads. Gate jobs hold pool threads
// busy until the test opens the gate, so thread counts are read at known moments instead of after
// sleeps. Each timed wait gives up after this bound, so a stuck pool fails the test rather than
// hanging it.
constexpr auto kBound = std::chrono::seconds(60);

// Jobs that wait until let go, and tell when each has begun.
class Gate {
public:
    // The job keeps a pointer to this gate, so the gate must outlive it. Waiting releases the
    // mutex, which lets other jobs begin and the test read the counts; with the gate already open
    // the job runs straight through.
    std::function<void()> job() {
        return [this] {
            std::unique_lock<std::mutex> lock(mu_);
            ++begun_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            // Counted inside the job, so the pool's thread may still be busy for a moment after
            // waitEnded() returns.
            ++ended_;
            changed_.notify_all();
        };
    }
    bool waitBegun(int n) {
        std::unique_lock<std::mutex> lock(mu_);
        // Returns false if the bound passes first. More than n also satisfies it, so exact numbers
        // are checked through begun().
        return changed_.wait_for(lock, kBound, [&] { return begun_ >= n; });
    }
    bool waitEnded(int n) {
        std::unique_lock<std::mutex> lock(mu_);
        return changed_.wait_for(lock, kBound, [&] { return ended_ >= n; });
    }
    int begun() {
        std::lock_guard<std::mutex> lock(mu_);
        return begun_;
    }
    int ended() {
        std::lock_guard<std::mutex> lock(mu_);
        return ended_;
    }
    void open() {
        std::lock_guard<std::mutex> lock(mu_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mu_;
    std::condition_variable changed_;
    int begun_ = 0;
    int ended_ = 0;
    bool open_ = false;
};

TEST(WorkerPoolTest, StartsAThreadOnlyWhenEveryStartedOneIsBusy) {
    WorkerPool pool(3);
    EXPECT_EQ(pool.threads(), 0u);

    Gate gate;
    pool.post(gate.job());
    // The first job must hold its thread before the second is posted, or the second could find
    // that thread free.
    ASSERT_TRUE(gate.waitBegun(1));
    EXPECT_EQ(pool.threads(), 1u);
    pool.post(gate.job());
    ASSERT_TRUE(gate.waitBegun(2));
    EXPECT_EQ(pool.threads(), 2u);
    // Two more while all are busy: one thread more, up to the limit, and the last job waits.
    pool.post(gate.job());
    pool.post(gate.job());
    ASSERT_TRUE(gate.waitBegun(3));
    EXPECT_EQ(pool.threads(), 3u);
    EXPECT_EQ(gate.begun(), 3);

    // One opening lets the three held jobs go and the waiting fourth pass, so four end.
    gate.open();
    ASSERT_TRUE(gate.waitEnded(4));
    // Idle threads take the next jobs.
    Gate again;
    again.open();
    for (int i = 0; i < 5; ++i) pool.post(again.job());
    ASSERT_TRUE(again.waitEnded(5));
    EXPECT_EQ(pool.threads(), 3u);
}

// Until every thread started is back waiting for work.
bool waitAllIdle(const WorkerPool& pool) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    // Polls the two counts; a pool with no threads yet passes at once.
    while (pool.idle() != pool.threads()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(WorkerPoolTest, JobsOneAfterAnotherShareOneThread) {
    WorkerPool pool(24);
    for (int i = 1; i <= 10; ++i) {
        Gate gate;
        gate.open();
        pool.post(gate.job());
        ASSERT_TRUE(gate.waitEnded(1));
        // Without this wait the next post could come while the thread is still finishing its job,
        // and a second thread would be right. The limit of 24 leaves room for that to show.
        ASSERT_TRUE(waitAllIdle(pool));
    }
    EXPECT_EQ(pool.threads(), 1u);
}

TEST(WorkerPoolTest, StopReturnsOnceTheRunningJobEndedAndTakesNoMore) {
    auto pool = std::make_unique<WorkerPool>(1);
    Gate gate;
    pool->post(gate.job());
    ASSERT_TRUE(gate.waitBegun(1));
    // stop() blocks until the running job ends, so another thread has to open the gate.
    std::thread opener([&] { gate.open(); });
    pool->stop();
    EXPECT_EQ(gate.ended(), 1);
    opener.join();
    std::atomic<bool> ran{false};
    pool->post([&] { ran = true; });
    // The pool is destroyed before the flag is read, so a job run as late as its destruction would
    // still be noticed.
    pool.reset();
    EXPECT_FALSE(ran);
}

// Linux lists one entry per thread of the process in this directory.
std::size_t threadsOfThisProcess() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

class StandInWorkersTest : public backend::testing::BackendServerTest {};

TEST_F(StandInWorkersTest, AServerStartsItsWorkersWithItsFirstRequests) {
    // The fixture's own server stops first, so its threads are not in the baseline.
    server_->stop();
    const std::size_t before = threadsOfThisProcess();
    server_ = std::make_unique<backend::BackendServer>(settings_, fixtures_);
    ASSERT_TRUE(server_->start());
    // Its I/O thread alone.
    EXPECT_EQ(threadsOfThisProcess(), before + 1);

    RawConnection conn(server_->port());
    // Asking to close the connection lets readUntilClosed() finish; even a path that answers 404
    // needs a worker.
    ASSERT_TRUE(conn.send("GET /nothing-here HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(conn.readUntilClosed(60).rfind("HTTP/1.1 404", 0), 0u);
    // A worker for the one request.
    EXPECT_EQ(threadsOfThisProcess(), before + 2);
}

}  // namespace
