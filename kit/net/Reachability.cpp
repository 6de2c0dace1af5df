/*
 * Keeps a simulated network status and hands its changes to one handler. simulate() stores the
 * condition under the mutex and, while monitoring runs, posts a report to the main RunLoop;
 * report() then records the status and calls the handler. Starting, stopping and resetting each
 * raise the generation number, so a report posted earlier no longer matches and is dropped.
 */
#include "kit/net/Reachability.h"

#include "kit/foundation/Environment.h"

#include "kit/foundation/RunLoop.h"

namespace kit {

Reachability& Reachability::shared() {
    return Environment::current().get<Reachability>();
}

void Reachability::setStatusChangeBlock(StatusBlock block) {
    std::lock_guard<std::mutex> lock(mu_);
    block_ = std::move(block);
}

Reachability::StatusBlock Reachability::statusChangeBlock() const {
    std::lock_guard<std::mutex> lock(mu_);
    return block_;
}

void Reachability::startMonitoring() {
    unsigned generation;
    Status now;
    {
        std::lock_guard<std::mutex> lock(mu_);
        monitoring_ = true;
        generation = ++generation_;
        now = network_;
    }
    RunLoop::main().post([this, generation, now] { report(generation, now); });
}

void Reachability::stopMonitoring() {
    std::lock_guard<std::mutex> lock(mu_);
    monitoring_ = false;
    ++generation_;
}

bool Reachability::isMonitoring() const {
    std::lock_guard<std::mutex> lock(mu_);
    return monitoring_;
}

Reachability::Status Reachability::status() const {
    std::lock_guard<std::mutex> lock(mu_);
    return reported_;
}

bool Reachability::isReachable() const {
    Status s = status();
    // Unknown counts as not reachable, so this is false until a first report has run.
    return s == Status::ViaWWAN || s == Status::ViaWiFi;
}

void Reachability::simulate(Status status) {
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (network_ == status) return;
        // Stored even while monitoring is off, so that the next startMonitoring() reports it.
        // Setting the status it already has posts nothing.
        network_ = status;
        if (!monitoring_) return;
        generation = generation_;
    }
    RunLoop::main().post([this, generation, status] { report(generation, status); });
}

void Reachability::reset() {
    std::lock_guard<std::mutex> lock(mu_);
    block_ = nullptr;
    reported_ = Status::Unknown;
    network_ = Status::ViaWiFi;
    monitoring_ = false;
    ++generation_;
}

void Reachability::report(unsigned generation, Status status) {
    StatusBlock block;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (generation != generation_) return;
        reported_ = status;
        block = block_;  // called unlocked: the handler may ask for the status
    }
    if (block) block(status);
}

}  // namespace kit
