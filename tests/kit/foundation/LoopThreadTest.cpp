#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/LoopThread.h"
#include "kit/foundation/RunLoop.h"
#include "tests/support/FoundationFixture.h"

using kit::Clock;
using kit::LoopThread;
using kit::RunLoop;

namespace {

// What happened where, and when by the clock, written from either thread.
class ThreadRecord {
public:
    explicit ThreadRecord(double start) : start_(start) {}
    void add(const std::string& what) {
        const bool own = &LoopThread::current() != &RunLoop::main();
        std::lock_guard<std::mutex> lock(mu_);
        lines_.push_back(what + (own ? " on the thread" : " on main") + " at " +
                         std::to_string(Clock::now() - start_));
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mu_);
        return lines_;
    }

private:
    mutable std::mutex mu_;
    std::vector<std::string> lines_;
    double start_;
};

std::string doneAt(const std::string& what, double seconds) { return what + " at " + std::to_string(seconds); }

}  // namespace

class LoopThreadTest : public kit::testsupport::FoundationTest {
protected:
    RunLoop& loop = RunLoop::main();
};

// The thread's timers fire as the main loop's advance reaches their time, in
// time order with the main loop's own, the clock at each one's time; none
// before.
TEST_F(LoopThreadTest, ItsTimersFireAsAdvanceReachesThemInOrderWithTheMainLoops) {
    ThreadRecord record(kStartTime);
    LoopThread thread("test loop");
    // Set on the thread's own loop from the thread, which advance waits for.
    thread.loop().post([&] {
        RunLoop& own = LoopThread::current();
        own.schedule(1, [&] { record.add("a"); });
        own.schedule(3, [&] { record.add("c"); });
        own.schedule(0.5, [&] { record.add("every"); }, 2);
    });
    loop.schedule(2, [&] { record.add("b"); });

    loop.advance(0.4);
    EXPECT_TRUE(record.lines().empty());
    loop.advance(3.4);
    EXPECT_EQ(record.lines(), (std::vector<std::string>{
                                  doneAt("every on the thread", 0.5), doneAt("a on the thread", 1), doneAt("b on main", 2),
                                  doneAt("every on the thread", 2.5), doneAt("c on the thread", 3)}));
}

// What a timer of the thread leads to is done before advance returns: work
// it posts to the main loop, the work that posts back, and an answer the
// thread waits for from the main loop.
TEST_F(LoopThreadTest, AdvanceWaitsForTheWorkItsTimersLeadToOnBothThreads) {
    ThreadRecord record(kStartTime);
    LoopThread thread("test loop");
    const auto timer = [&] {
        record.add("timer");
        std::promise<int> asked;
        loop.post([&] {
            record.add("answer");
            asked.set_value(42);
        });
        const int answer = asked.get_future().get();
        record.add("heard " + std::to_string(answer));
        loop.post([&] {
            record.add("told");
            thread.loop().post([&] {
                record.add("echo");
                loop.post([&] { loop.schedule(0, [&] { record.add("main timer"); }); });
            });
        });
    };
    thread.loop().post([&] { LoopThread::current().schedule(1, timer); });

    loop.advance(1);
    EXPECT_EQ(record.lines(), (std::vector<std::string>{doneAt("timer on the thread", 1), doneAt("answer on main", 1),
                                                        doneAt("heard 42 on the thread", 1), doneAt("told on main", 1),
                                                        doneAt("echo on the thread", 1), doneAt("main timer on main", 1)}));
    EXPECT_TRUE(kit::log::captured().empty());
}

// A thread ended with a timer still scheduled: the timer never fires, and
// what its callback held is let go on the thread it belonged to.
TEST_F(LoopThreadTest, EndingItDropsItsWorkOnItsOwnThreadAndJoinsIt) {
    struct Held {
        explicit Held(std::thread::id& where) : where(where) {}
        ~Held() { where = std::this_thread::get_id(); }
        std::thread::id& where;
    };
    std::thread::id droppedOn;
    bool fired = false;
    {
        LoopThread thread("test loop");
        auto held = std::make_shared<Held>(droppedOn);
        thread.loop().post([held, &fired] { LoopThread::current().schedule(1, [held, &fired] { fired = true; }); });
        held.reset();
        loop.advance(0.5);
    }
    EXPECT_NE(droppedOn, std::thread::id());
    EXPECT_NE(droppedOn, std::this_thread::get_id());
    loop.advance(2);
    EXPECT_FALSE(fired);
}
