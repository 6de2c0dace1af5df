#include "kit/foundation/NotificationCenter.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "kit/foundation/Environment.h"

namespace kit {

namespace detail {

struct ObserverRegistry {
    using Callback = std::function<void(const Notification&)>;
    struct Entry {
        std::string name;
        std::shared_ptr<Callback> fn;
    };

    mutable std::mutex mu;
    std::map<std::uint64_t, Entry> entries;  // ids grow, so map order is the order of adding
    std::uint64_t nextId = 1;

    void remove(std::uint64_t id) {
        std::shared_ptr<Callback> doomed;  // destroyed outside the lock: its captures may post or remove
        std::lock_guard<std::mutex> lock(mu);
        auto it = entries.find(id);
        if (it == entries.end()) return;
        doomed = std::move(it->second.fn);
        entries.erase(it);
    }

    bool contains(std::uint64_t id) const {
        std::lock_guard<std::mutex> lock(mu);
        return entries.count(id) > 0;
    }
};

}  // namespace detail

ObserverToken::~ObserverToken() { reset(); }

ObserverToken& ObserverToken::operator=(ObserverToken&& o) noexcept {
    if (this != &o) {
        reset();
        id_ = std::exchange(o.id_, 0);
        registry_ = std::move(o.registry_);
    }
    return *this;
}

void ObserverToken::reset() {
    if (id_) {
        if (auto r = registry_.lock()) r->remove(id_);
    }
    id_ = 0;
    registry_.reset();
}

NotificationCenter::NotificationCenter() : impl_(std::make_shared<detail::ObserverRegistry>()) {}

// Observers are dropped while the centre is whole: their captures may
// remove other observations as they go.
NotificationCenter::~NotificationCenter() { reset(); }

NotificationCenter& NotificationCenter::defaultCenter() {
    return Environment::current().get<NotificationCenter>();
}

ObserverToken NotificationCenter::addObserver(const std::string& name, std::function<void(const Notification&)> fn) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    std::uint64_t id = impl_->nextId++;
    impl_->entries[id] = {name, std::make_shared<detail::ObserverRegistry::Callback>(std::move(fn))};
    return ObserverToken(id, impl_);
}

void NotificationCenter::post(const std::string& name, Value object, Value userInfo) {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<detail::ObserverRegistry::Callback>>> targets;
    {
        std::lock_guard<std::mutex> lock(impl_->mu);
        for (const auto& [id, e] : impl_->entries) {
            if (e.name == name) targets.emplace_back(id, e.fn);
        }
    }
    const Notification note{name, std::move(object), std::move(userInfo)};
    // Keep the registry alive across callbacks, and skip observers an earlier
    // callback removed: their owners may be gone.
    auto registry = impl_;
    for (auto& [id, fn] : targets) {
        if (registry->contains(id) && *fn) (*fn)(note);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    std::size_t n = 0;
    for (const auto& [id, e] : impl_->entries) n += e.name == name ? 1 : 0;
    return n;
}

void NotificationCenter::reset() {
    std::map<std::uint64_t, detail::ObserverRegistry::Entry> doomed;
    std::lock_guard<std::mutex> lock(impl_->mu);
    doomed.swap(impl_->entries);
}

}  // namespace kit
