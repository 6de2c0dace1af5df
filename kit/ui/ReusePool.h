#pragma once
// Views kept for reuse by identifier, with factories registered per
// identifier: what table and collection views dequeue from.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

template <class T>
class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    void registerFactory(const std::string& id, Factory f) { factories_[id] = std::move(f); }
    bool isRegistered(const std::string& id) const { return factories_.count(id) > 0; }
    // A view given back earlier, or a new one from the registered factory, or nullptr.
    std::shared_ptr<T> dequeue(const std::string& id) {
        auto& list = pool_[id];
        if (!list.empty()) {
            auto v = list.back();
            list.pop_back();
            return v;
        }
        if (auto it = factories_.find(id); it != factories_.end() && it->second) return it->second();
        return nullptr;
    }
    void enqueue(const std::string& id, std::shared_ptr<T> v) {
        if (!id.empty() && v) pool_[id].push_back(std::move(v));
    }
    std::size_t pooled(const std::string& id) const {
        auto it = pool_.find(id);
        return it == pool_.end() ? 0 : it->second.size();
    }
    void clear() { pool_.clear(); }

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<T>>> pool_;
};

}  // namespace kit
