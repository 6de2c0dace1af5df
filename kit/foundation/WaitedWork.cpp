#include "kit/foundation/WaitedWork.h"

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Environment.h"

namespace kit {

namespace {

// How often the waiting thread asks whether to go on waiting.
constexpr auto kWaitedWorkStep = std::chrono::milliseconds(5);

double clockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct WaitedJob {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable finished;
    double asked = 0;     // real seconds
    bool started = false;
    bool done = false;
    clockid_t clock{};    // the processor clock of the thread doing it
    double queued = 0;    // real seconds it waited to start
    double startCpu = 0;  // the clock's reading when it started
    double took = 0;      // its processor seconds, once done

    // The seconds it has taken so far (lock held).
    double taken() const {
        if (done) return queued + took;
        return started ? queued + clockSeconds(clock) - startCpu : Clock::realSeconds() - asked;
    }
};

// The environment's thread for waited work, started when first asked and
// joined (its work done) when the environment goes.
class WaitedWorker {
public:
    static WaitedWorker& current() { return Environment::current().get<WaitedWorker>(); }

    ~WaitedWorker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void submit(std::shared_ptr<WaitedJob> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void serve() {
        clockid_t clock{};
        pthread_getcpuclockid(pthread_self(), &clock);
        for (;;) {
            std::shared_ptr<WaitedJob> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            {
                std::lock_guard<std::mutex> lock(job->mutex);
                job->started = true;
                job->clock = clock;
                job->queued = Clock::realSeconds() - job->asked;
                job->startCpu = clockSeconds(clock);
            }
            job->work();
            job->work = nullptr;  // what it holds goes here, off the waiting thread
            {
                std::lock_guard<std::mutex> lock(job->mutex);
                job->took = clockSeconds(clock) - job->startCpu;
                job->done = true;
            }
            job->finished.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<WaitedJob>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

bool WaitedWork::run(std::function<void()> work, const std::function<bool(double)>& goOn) {
    auto job = std::make_shared<WaitedJob>();
    job->work = std::move(work);
    job->asked = Clock::realSeconds();
    WaitedWorker::current().submit(job);
    double told = 0;
    std::unique_lock<std::mutex> lock(job->mutex);
    for (;;) {
        job->finished.wait_for(lock, kWaitedWorkStep, [&] { return job->done; });
        const double taken = job->taken();
        const bool done = job->done;
        lock.unlock();
        const bool goesOn = goOn(taken - told);
        told = taken;
        if (done) return true;
        if (!goesOn) return false;
        lock.lock();
    }
}

}  // namespace kit
