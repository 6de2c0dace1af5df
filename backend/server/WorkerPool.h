#pragma once
// The threads that compute the stand-in's replies, started as work comes: a
// job posted while every thread started so far is busy starts one more, up
// to the limit; past it, jobs wait their turn.  A server that is started and
// never asked (most of a demo's run, or a test that reads one list) costs no
// threads beyond its I/O thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace backend {

class WorkerPool {
public:
    explicit WorkerPool(std::size_t limit);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs job on a worker; a job must not throw.  Dropped once stop() has begun.
    void post(std::function<void()> job);
    // Waits for the jobs running to end and drops the ones still waiting.
    void stop();
    // Threads started so far, and those of them waiting for a job.
    std::size_t threads() const;
    std::size_t idle() const;

private:
    void serve();

    const std::size_t limit_;
    mutable std::mutex mu_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;  // threads waiting for a job
    bool stopping_ = false;
};

}  // namespace backend
