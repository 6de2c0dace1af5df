#include "backend/server/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace backend {

WorkerPool::WorkerPool(std::size_t limit) : limit_(std::max<std::size_t>(limit, 1)) {}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        // Each idle thread takes one waiting job; a job beyond them gets a thread of its own.
        if (jobs_.size() > idle_ && threads_.size() < limit_) {
            threads_.emplace_back([this] { serve(); });
            return;
        }
    }
    wake_.notify_one();
}

void WorkerPool::stop() {
    std::vector<std::thread> threads;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
        threads.swap(threads_);
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (std::thread& t : threads) t.join();
    // Destroyed here, outside the lock: a job may hold what it served.
    dropped.clear();
}

std::size_t WorkerPool::threads() const {
    std::lock_guard<std::mutex> lock(mu_);
    return threads_.size();
}

std::size_t WorkerPool::idle() const {
    std::lock_guard<std::mutex> lock(mu_);
    return idle_;
}

void WorkerPool::serve() {
    std::unique_lock<std::mutex> lock(mu_);
    while (true) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
    }
}

}  // namespace backend
