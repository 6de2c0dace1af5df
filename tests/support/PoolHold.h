#pragma once
// The background pool held busy while it lives: each of its threads runs a
// job that waits to be let go, started before the constructor returns, so
// that any work handed out meanwhile (work put first too) waits.  Then let
// go, and waited for until the pool's work is done.

#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include "kit/foundation/Dispatch.h"
#include "kit/testing/RealWait.h"

namespace kit::testsupport {

class PoolHold {
public:
    PoolHold() : goes_(std::size_t(kit::dispatch::backgroundThreads())) {
        std::vector<std::future<void>> started;
        for (auto& go : goes_) {
            auto start = std::make_shared<std::promise<void>>();
            started.push_back(start->get_future());
            kit::dispatch::background([start, until = go.get_future().share()] {
                start->set_value();
                until.wait();
            });
        }
        for (auto& s : started) s.wait_for(std::chrono::duration<double>(kit::testing::kRealWait));
    }
    ~PoolHold() {
        for (std::size_t i = 0; i < goes_.size(); ++i) letGo(i);
        kit::dispatch::drainBackground();
    }
    PoolHold(const PoolHold&) = delete;
    PoolHold& operator=(const PoolHold&) = delete;

    // One thread let go: it takes the jobs waiting, one after another.
    void letGo(std::size_t thread) {
        if (thread < goes_.size() && !std::exchange(let_[thread], char(1))) goes_[thread].set_value();
    }

private:
    std::vector<std::promise<void>> goes_;
    std::vector<char> let_ = std::vector<char>(goes_.size());
};

}  // namespace kit::testsupport
