#pragma once
// Whether the network can be reached, and by which radio.  There is no radio
// to watch here: the status is whatever simulate() last set (Wi-Fi unless
// told otherwise, since loopback is always there), and it reaches the
// status-change block on the loop's thread while monitoring runs.

#include <functional>
#include <mutex>

namespace kit {

class Environment;

class Reachability {
public:
    enum class Status : int {
        Unknown = -1,
        NotReachable = 0,
        ViaWWAN = 1,
        ViaWiFi = 2,
    };
    using StatusBlock = std::function<void(Status)>;

    // The process-wide monitor.
    static Reachability& shared();

    // Replaces the one handler (an empty function removes it).
    void setStatusChangeBlock(StatusBlock block);
    // The handler now installed, so a screen that installs its own can put it back.
    StatusBlock statusChangeBlock() const;
    // Reports the current status at the loop's next turn, then every change.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const;

    // The last reported status; Unknown until the first report.
    Status status() const;
    bool isReachable() const;
    bool isReachableViaWWAN() const { return status() == Status::ViaWWAN; }
    bool isReachableViaWiFi() const { return status() == Status::ViaWiFi; }

    // Sets the network's condition (tests and the demo).  Thread-safe.
    void simulate(Status status);
    // Back to the start: not monitoring, no handler, Unknown, Wi-Fi (tests).
    void reset();

private:
    friend class ::kit::Environment;
    Reachability() = default;
    void report(unsigned generation, Status status);

    mutable std::mutex mu_;
    StatusBlock block_;
    Status reported_ = Status::Unknown;
    Status network_ = Status::ViaWiFi;
    bool monitoring_ = false;
    unsigned generation_ = 0;  // reports of an earlier start are dropped
};

}  // namespace kit
