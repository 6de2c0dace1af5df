#pragma once
// The recent requests a server keeps for tests to read back: at most a
// number of entries and of recorded bytes (recordedBytes of Exchange.h),
// dropping the oldest first.  The newest entry always stays, even when it
// alone is larger than the byte bound.  Not thread-safe: the server guards it.

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "backend/server/Exchange.h"

namespace backend {

template <typename Entry>
class RequestLog {
public:
    RequestLog(std::size_t maxEntries, std::size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

    void add(Entry e) {
        bytes_ += recordedBytes(e);
        entries_.push_back(std::move(e));
        while (entries_.size() > 1 && (entries_.size() > maxEntries_ || bytes_ > maxBytes_)) {
            bytes_ -= recordedBytes(entries_.front());
            entries_.pop_front();
        }
    }

    void clear() {
        entries_.clear();
        bytes_ = 0;
    }

    // Oldest first.
    std::vector<Entry> entries() const { return {entries_.begin(), entries_.end()}; }

    template <typename Pred>
    std::optional<Entry> find(const Pred& pred) const {
        for (const auto& e : entries_) {
            if (pred(e)) return e;
        }
        return std::nullopt;
    }

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    std::size_t maxEntries_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    std::deque<Entry> entries_;
};

}  // namespace backend
