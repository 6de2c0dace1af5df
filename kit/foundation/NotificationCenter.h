#pragma once
// Named notifications delivered synchronously on the loop's thread.
// addObserver returns a token; the observation ends when the token dies.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"

namespace kit {

struct Notification {
    std::string name;
    Value object;     // the sender's value, if any
    Value userInfo;
};

class NotificationCenter;
namespace detail {
struct ObserverRegistry;
}

class ObserverToken {
public:
    ObserverToken() = default;
    ~ObserverToken();
    ObserverToken(ObserverToken&& o) noexcept : id_(o.id_), registry_(std::move(o.registry_)) { o.id_ = 0; }
    ObserverToken& operator=(ObserverToken&& o) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    void reset();
    bool active() const { return id_ != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(std::uint64_t id, std::weak_ptr<detail::ObserverRegistry> registry)
        : id_(id), registry_(std::move(registry)) {}
    std::uint64_t id_ = 0;
    // Weak, so a token that outlives its centre (static teardown) is harmless.
    std::weak_ptr<detail::ObserverRegistry> registry_;
};

class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();
    ~NotificationCenter();

    [[nodiscard]] ObserverToken addObserver(const std::string& name, std::function<void(const Notification&)> fn);
    // An observer added while a post is delivered is first called by the next
    // post; one removed during a delivery is not called again, not even by it.
    void post(const std::string& name, Value object = {}, Value userInfo = {});
    std::size_t observerCount(const std::string& name) const;
    // Every observation dropped (fresh state between tests).
    void reset();

private:
    friend class Environment;
    std::shared_ptr<detail::ObserverRegistry> impl_;
    NotificationCenter();
};

}  // namespace kit
