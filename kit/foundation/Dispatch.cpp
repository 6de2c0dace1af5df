/*
 * Hands work to the main run loop or to a small pool of threads that lives as a slot of the
 * current Environment. A background job waits in a shared queue until a worker takes it and runs
 * it outside the lock; its completion is then posted to the main loop. A count of unfinished jobs,
 * guarded by the same mutex as the queue, answers whether the pool is busy and wakes those
 * draining it.
 */
#include "kit/foundation/Dispatch.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/foundation/Environment.h"
#include "kit/foundation/Log.h"

namespace kit::dispatch {

namespace {

class Pool {
public:
    static Pool& shared() { return Environment::current().get<Pool>(); }

    // The loop is made first so that it is torn down after the pool.
    Pool() { RunLoop::main(); }

    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            stopping_ = true;
        }
        wake_.notify_all();
        // Joined without holding mu_, which the workers need in order to finish.
        for (auto& t : threads_) t.join();
    }

    void submit(std::function<void()> work, std::function<void()> done, bool first = false) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            // Threads start with the first job, so a pool that is only asked whether it is busy
            // starts none.
            if (threads_.empty()) {
                for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { serve(); });
            }
            Job job{std::move(work), std::move(done)};
            // Several jobs put first run newest first; a job already running is not interrupted.
            if (first) {
                jobs_.push_front(std::move(job));
            } else {
                jobs_.push_back(std::move(job));
            }
            ++pending_;
        }
        wake_.notify_one();
    }

    void drain() {
        std::unique_lock<std::mutex> lock(mu_);
        // Waits for queued and running jobs, but not for their completions to run on the loop. A
        // job must not call this, as its own count would keep it waiting.
        idle_.wait(lock, [this] { return pending_ == 0; });
    }

    bool busy() {
        std::lock_guard<std::mutex> lock(mu_);
        return pending_ != 0;
    }

    static constexpr int kThreads = 2;

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };

    void serve() {
        while (true) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mu_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Reached with an empty queue only when stopping, so jobs still queued at teardown
                // are run before the thread ends.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                if (job.work) job.work();
            } catch (const std::exception& e) {
                log::printf("background job failed: %s", e.what());
            } catch (...) {
                log::line("background job failed");
            }
            // Posted even when the work threw, and before the count drops, so that once drain
            // returns the completions are already on the loop.
            if (job.done) RunLoop::main().post(std::move(job.done));
            {
                std::lock_guard<std::mutex> lock(mu_);
                --pending_;
            }
            idle_.notify_all();
        }
    }

    std::mutex mu_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::vector<std::thread> threads_;
    std::size_t pending_ = 0;
    bool stopping_ = false;
};

}  // namespace

void async_main(std::function<void()> fn) { RunLoop::main().post(std::move(fn)); }

TimerId after(double delaySeconds, std::function<void()> fn) {
    return RunLoop::main().schedule(delaySeconds, std::move(fn));
}

void background(std::function<void()> work, std::function<void()> done) {
    Pool::shared().submit(std::move(work), std::move(done));
}

void backgroundFirst(std::function<void()> work) { Pool::shared().submit(std::move(work), {}, true); }

int backgroundThreads() { return Pool::kThreads; }

void drainBackground() { Pool::shared().drain(); }

bool backgroundBusy() { return Pool::shared().busy(); }

}  // namespace kit::dispatch
