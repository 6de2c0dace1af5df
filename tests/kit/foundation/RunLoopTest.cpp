#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/LoopTurn.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"
#include "kit/testing/RealWait.h"
#include "tests/support/FoundationFixture.h"
#include "tests/support/PoolHold.h"

using kit::Clock;
using kit::RunLoop;

class RunLoopTest : public kit::testsupport::FoundationTest {
protected:
    RunLoop& loop = RunLoop::main();
};

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerSecondInOrderUnderAdvance) {
    std::vector<double> firedAt;
    auto timer = kit::Timer::scheduled(1, true, [&] { firedAt.push_back(Clock::now() - kStartTime); });
    loop.advance(60);
    ASSERT_EQ(firedAt.size(), 60u);
    for (std::size_t i = 0; i < firedAt.size(); ++i) EXPECT_DOUBLE_EQ(firedAt[i], double(i + 1));
    EXPECT_DOUBLE_EQ(Clock::now(), kStartTime + 60);

    timer.invalidate();
    loop.advance(10);
    EXPECT_EQ(firedAt.size(), 60u);
}

TEST_F(RunLoopTest, FractionalIntervalDoesNotDriftOverManyTicks) {
    int ticks = 0;
    auto timer = kit::Timer::scheduled(0.1, true, [&] { ++ticks; });
    loop.advance(60);
    EXPECT_EQ(ticks, 600);
}

TEST_F(RunLoopTest, TimersOfDifferentDelaysInterleaveByTime) {
    std::vector<std::string> order;
    loop.schedule(3, [&] { order.push_back("once@3"); });
    auto every2 = kit::Timer::scheduled(2, true, [&] { order.push_back("every2@" + std::to_string(int(Clock::now() - kStartTime))); });
    loop.schedule(1, [&] {
        order.push_back("once@1");
        // Scheduled from a callback: counted from the callback's own time.
        loop.schedule(1.5, [&] { order.push_back("nested@2.5"); });
    });
    loop.advance(5);
    EXPECT_EQ(order, (std::vector<std::string>{"once@1", "every2@2", "nested@2.5", "once@3", "every2@4"}));
}

TEST_F(RunLoopTest, TimerCancellingItselfOrAnotherStopsIt) {
    int a = 0, b = 0;
    kit::TimerId idB = 0;
    kit::TimerId idA = loop.schedule(1, [&] {
        if (++a == 2) { loop.cancel(idA); loop.cancel(idB); }
    }, 1);
    idB = loop.schedule(2.5, [&] { ++b; });
    loop.advance(10);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(loop.isScheduled(idA));
    EXPECT_LT(loop.nextFireTime(), 0);
}

TEST_F(RunLoopTest, PostsFromOtherThreadsReachTheLoop) {
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) loop.post([&, t] { sum += t + 1; });
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(loop.runUntil([&] { return sum == 25 * (1 + 2 + 3 + 4); }, kit::testing::kRealWait));
}

TEST_F(RunLoopTest, PostFromAnotherThreadWakesAWaitingLoop) {
    bool ran = false;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // real I/O stand-in
        loop.post([&] { ran = true; });
    });
    // Unwoken, the turn would wait out its whole bound.
    double started = Clock::realSeconds();
    loop.runOnce(kit::testing::kRealWait);
    poster.join();
    if (!ran) loop.runOnce(0);
    EXPECT_TRUE(ran);
    EXPECT_LT(Clock::realSeconds() - started, kit::testing::kRealWait);
}

TEST_F(RunLoopTest, BackgroundWorkRunsOffTheLoopAndReportsBackOnIt) {
    const auto loopThread = std::this_thread::get_id();
    std::vector<std::thread::id> workers(6);
    int done = 0;
    for (int i = 0; i < 6; ++i) {
        kit::dispatch::background([&, i] { workers[i] = std::this_thread::get_id(); },
                                  [&] {
                                      EXPECT_EQ(std::this_thread::get_id(), loopThread);
                                      ++done;
                                  });
    }
    kit::dispatch::drainBackground();
    EXPECT_EQ(done, 0) << "results wait for the loop";
    loop.runOnce(0);
    EXPECT_EQ(done, 6);
    for (auto id : workers) EXPECT_NE(id, loopThread);
}

// Work put first on a busy pool (what frees memory) runs ahead of the work
// waiting there: one thread let go takes it next.
TEST_F(RunLoopTest, BackgroundWorkPutFirstRunsAheadOfTheWorkWaiting) {
    std::mutex mutex;
    std::condition_variable noted;
    std::vector<std::string> order;
    auto note = [&](std::string what) {
        return [&, what] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(what);
            noted.notify_all();
        };
    };
    kit::testsupport::PoolHold hold;
    kit::dispatch::background(note("queued"));
    kit::dispatch::backgroundFirst(note("first"));
    hold.letGo(0);
    std::unique_lock<std::mutex> lock(mutex);
    noted.wait_for(lock, std::chrono::duration<double>(kit::testing::kRealWait), [&] { return order.size() == 2; });
    EXPECT_EQ(order, (std::vector<std::string>{"first", "queued"}));
}

TEST_F(RunLoopTest, DispatchAfterUsesTheClockAndAsyncMainTheNextTurn) {
    std::vector<std::string> order;
    kit::dispatch::after(2, [&] { order.push_back("after"); });
    kit::dispatch::async_main([&] { order.push_back("async"); });
    loop.advance(1.9);
    EXPECT_EQ(order, (std::vector<std::string>{"async"}));
    loop.advance(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"async", "after"}));
}

TEST_F(RunLoopTest, WorkPutOffToALaterTurnWaitsForTheNextTurnAndAdvanceRunsIt) {
    std::vector<std::string> order;
    // A piece of work that puts its next piece off: one piece a turn, even
    // where work posted meanwhile runs later in the same turn.
    std::function<void(int)> piece = [&](int n) {
        order.push_back("piece " + std::to_string(n));
        loop.post([&order, n] { order.push_back("posted by " + std::to_string(n)); });
        if (n < 3) loop.postLater([&piece, n] { piece(n + 1); });
    };
    loop.post([&] { piece(1); });
    loop.runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"piece 1", "posted by 1"}));
    loop.runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"piece 1", "posted by 1", "piece 2", "posted by 2"}));
    // The manual clock's step stands for as many turns as the work takes.
    loop.advance(0);
    EXPECT_EQ(order, (std::vector<std::string>{"piece 1", "posted by 1", "piece 2", "posted by 2", "piece 3", "posted by 3"}));
}

// Timers due together run while the turn's bound lasts and the rest in the
// turns after, at least one a turn; the manual clock's step runs them all.
TEST_F(RunLoopTest, DueTimersRunWhileTheTurnsBoundLastsAndTheRestInTheNextTurns) {
    struct Case {
        const char* name;
        double bound;
        std::vector<std::size_t> firedAfterEachTurn;
    };
    const Case cases[] = {
        {"a bound used up by one timer", 0, {1, 2, 3, 3}},
        {"a bound that holds them all", 1e9, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        kit::LoopTurn::setSeconds(c.bound);
        std::size_t fired = 0;
        for (int i = 0; i < 3; ++i) loop.schedule(0.01, [&fired] { ++fired; });
        Clock::setManualTime(Clock::now() + 1);
        std::vector<std::size_t> afterEachTurn;
        for (int turn = 0; turn < 4; ++turn) {
            loop.runOnce(0);
            afterEachTurn.push_back(fired);
        }
        EXPECT_EQ(afterEachTurn, c.firedAfterEachTurn) << c.name;

        fired = 0;
        for (int i = 0; i < 3; ++i) loop.schedule(0.01, [&fired] { ++fired; });
        loop.advance(1);
        EXPECT_EQ(fired, 3u) << c.name << ": the clock's step stands for as many turns as they take";
    }
}

// Work put in turn runs at a later turn, in order, while the turn's bound
// lasts (at least one piece a turn), the rest in the turns after; what a
// piece puts in waits for a turn after its own.  The manual clock's step
// runs it all.
TEST_F(RunLoopTest, WorkPutInTurnRunsWhileTheTurnsBoundLastsInOrder) {
    struct Case {
        const char* name;
        double bound;
        std::vector<std::string> afterEachTurn;
    };
    const Case cases[] = {
        {"a bound one piece uses up", 0, {"", "a", "ab", "abc", "abcd", "abcd"}},
        {"a bound that holds them all", 1e9, {"", "abc", "abcd", "abcd", "abcd", "abcd"}},
    };
    for (const Case& c : cases) {
        kit::LoopTurn::setSeconds(c.bound);
        std::string ran;
        std::vector<std::string> afterEachTurn;
        loop.post([&] {
            for (char piece : std::string("abc")) {
                loop.postInTurn([&ran, piece, this] {
                    ran += piece;
                    if (piece == 'c') loop.postInTurn([&ran] { ran += 'd'; });
                });
            }
        });
        for (int turn = 0; turn < 6; ++turn) {
            loop.runOnce(0);
            afterEachTurn.push_back(ran);
        }
        EXPECT_EQ(afterEachTurn, c.afterEachTurn) << c.name;

        ran.clear();
        for (char piece : std::string("abc")) loop.postInTurn([&ran, piece] { ran += piece; });
        loop.advance(0);
        EXPECT_EQ(ran, "abc") << c.name << ": the clock's step stands for as many turns as they take";
    }
}

// Due timers and work put in turn share the turn's bound and take its first
// place by turns: with a bound one piece uses up, a timer that is always due
// and work that always puts in more take a turn each, one after the other,
// and neither waits for ever behind the other.
TEST_F(RunLoopTest, TimersAndWorkPutInTurnShareTheTurnsBoundByTurns) {
    kit::LoopTurn::setSeconds(0);
    std::string ran;
    auto timer = kit::Timer::scheduled(0.001, true, [&] { ran += 't'; });
    std::function<void()> work = [&] {
        ran += 'w';
        loop.postInTurn(work);
    };
    loop.postInTurn(work);
    Clock::setManualTime(Clock::now() + 1);
    for (int turn = 0; turn < 6; ++turn) {
        const std::size_t before = ran.size();
        loop.runOnce(0);
        EXPECT_EQ(ran.size(), before + 1) << "one piece a turn: " << ran;
    }
    ASSERT_EQ(ran.size(), 6u);
    for (std::size_t i = 1; i < ran.size(); ++i) EXPECT_NE(ran[i], ran[i - 1]) << ran;
    timer.invalidate();
    loop.reset();
}

TEST_F(RunLoopTest, ResetDropsTimersAndTasks) {
    int calls = 0;
    auto timer = kit::Timer::scheduled(1, false, [&] { ++calls; });
    loop.post([&] { ++calls; });
    loop.postLater([&] { ++calls; });
    loop.reset();
    loop.advance(5);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(timer.isValid());
}
