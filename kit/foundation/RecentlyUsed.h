#pragma once
// A map that keeps what was used last: each entry weighs something (one, its
// bytes), and keeping one past a budget lets go of the entries used longest
// ago first.  Looking an entry up counts as using it.  Not thread-safe.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace kit {

template <class Key, class Value, class Hash = std::hash<Key>>
class RecentlyUsed {
public:
    explicit RecentlyUsed(std::size_t budget) : budget_(budget) {}

    // The value kept under the key, now the one used last; null when none is.
    Value* find(const Key& key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second.used);
        return &it->second.value;
    }
    // Keeps the value under the key (in place of one kept there), after
    // letting go of the least used entries its weight would put over budget.
    Value& keep(Key key, Value value, std::size_t weight = 1) {
        if (auto it = entries_.find(key); it != entries_.end()) drop(it);
        while (!order_.empty() && weight_ + weight > budget_) drop(entries_.find(*order_.back()));
        auto it = entries_.emplace(std::move(key), Entry{std::move(value), weight, {}}).first;
        order_.push_front(&it->first);
        it->second.used = order_.begin();
        weight_ += weight;
        return it->second.value;
    }
    void clear() {
        entries_.clear();
        order_.clear();
        weight_ = 0;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // What the entries kept weigh together.
    std::size_t weight() const { return weight_; }

private:
    struct Entry {
        Value value;
        std::size_t weight;
        typename std::list<const Key*>::iterator used;
    };
    void drop(typename std::unordered_map<Key, Entry, Hash>::iterator it) {
        weight_ -= it->second.weight;
        order_.erase(it->second.used);
        entries_.erase(it);
    }

    std::size_t budget_;
    std::size_t weight_ = 0;
    std::unordered_map<Key, Entry, Hash> entries_;
    std::list<const Key*> order_;  // most recently used first
};

}  // namespace kit
