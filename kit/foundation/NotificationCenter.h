#pragma once
// Named notifications delivered synchronously on the loop's thread.
// addObserver returns a token; the observation ends when the token dies.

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

class ObserverToken {
public:
    ObserverToken() = default;
    ~ObserverToken();
    ObserverToken(ObserverToken&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ObserverToken& operator=(ObserverToken&& o) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    void reset();
    bool active() const { return id_ != 0; }

private:
    friend class NotificationCenter;
    explicit ObserverToken(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    [[nodiscard]] ObserverToken addObserver(const std::string& name, std::function<void(const Notification&)> fn);
    // Observers added or removed while a post is delivered take effect for the next post.
    void post(const std::string& name, Value object = {}, Value userInfo = {});
    std::size_t observerCount(const std::string& name) const;
    // Every observation dropped (fresh state between tests).
    void reset();

private:
    friend class ObserverToken;
    void remove(std::uint64_t id);
    struct Impl;
    std::shared_ptr<Impl> impl_;
    NotificationCenter();
};

}  // namespace kit
