#pragma once
// Everything process-wide lives in one Environment: the run loop, the clock,
// the notification centre, user defaults, the sandbox, settings, logs, the
// background pool, and every layer's shared objects above foundation.  Each
// of those is a slot, made by its own accessor on first use (get<T>()) and
// destroyed with the environment, the last made first.  Making an
// environment makes it current; destroying it brings back the one that was
// current before, so a test, the demo or the app's entry point each get a
// world of their own and nothing of it survives into the next one.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace kit {

namespace detail {
std::size_t nextSlotId();
// One small number per slot type, handed out on first use.
template <class T>
std::size_t slotId() {
    static const std::size_t id = nextSlotId();
    return id;
}
}  // namespace detail

struct EnvironmentOptions {
    // The sandbox home (its standard folders are made); empty chooses none.
    std::string home;
    // Manual time from this moment; the system clock when unset.
    std::optional<double> manualClockStart;
    // Deployment settings: read from this file when it is given, then
    // replaced by `settings` when that is given.
    std::string settingsFile;
    std::optional<Value> settings;
    // A fixed random sequence; seeded from the system when unset.
    std::optional<std::uint64_t> randomSeed;
    // Log lines are captured but not written to standard error.
    bool quietLogs = false;
};

class Environment {
public:
    explicit Environment(EnvironmentOptions options = {});
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // The environment in force.  Use outside any (a static initialiser, a
    // tool that made none) lands in a process default that is never torn down.
    static Environment& current();
    // Whether one made by the caller is in force (not the process default).
    static bool exists();

    // The slot of type T, made (default-constructed) on first use.  Thread-safe;
    // T's constructor may use other slots, which are then made before it.
    template <class T>
    T& get() {
        const std::size_t id = detail::slotId<T>();
        if (id < kMaxSlots) {
            if (void* p = table_[id].load(std::memory_order_acquire)) return *static_cast<T*>(p);
        }
        std::lock_guard<std::recursive_mutex> lock(mu_);
        if (void* p = lookup(id)) return *static_cast<T*>(p);
        T* made = new T();
        adopt(id, made, [](void* p) { delete static_cast<T*>(p); });
        return *made;
    }
    // The slot of type T if it has been made, else nullptr.
    template <class T>
    T* find() {
        std::lock_guard<std::recursive_mutex> lock(mu_);
        return static_cast<T*>(lookup(detail::slotId<T>()));
    }

    const EnvironmentOptions& options() const { return options_; }
    std::size_t slotCount() const;

private:
    static constexpr std::size_t kMaxSlots = 256;
    struct Owned {
        std::size_t id;
        void* object;
        void (*destroy)(void*);
    };

    void* lookup(std::size_t id) const;
    void adopt(std::size_t id, void* object, void (*destroy)(void*));

    EnvironmentOptions options_;
    Environment* previous_ = nullptr;
    mutable std::recursive_mutex mu_;
    std::array<std::atomic<void*>, kMaxSlots> table_{};
    std::vector<Owned> made_;  // in the order of making
};

}  // namespace kit
