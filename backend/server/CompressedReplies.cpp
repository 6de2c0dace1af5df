#include "backend/server/CompressedReplies.h"

#include <utility>

#include "kit/foundation/Gzip.h"

namespace backend {

namespace {

// Replies cross only the loopback: the fastest level is the cheapest to
// make, and any level inflates to the same text.
constexpr int kLevel = 1;

}  // namespace

CompressedReplies::CompressedReplies(std::size_t maxEntries, std::size_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

std::string CompressedReplies::gzip(const std::string& text) {
    // Found by length, then by its bytes: a compare stops at the first
    // byte that differs, where hashing a long text reads all of it.
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->text != text) continue;
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().body;
        }
    }
    // Compressed outside the lock: other workers' replies need not wait.
    std::string body = kit::gzip::compress(text, kLevel).value_or(std::string());
    const std::size_t bytes = text.size() + body.size();
    if (maxEntries_ == 0 || bytes > maxBytes_ / 4) return body;
    std::lock_guard<std::mutex> lock(mu_);
    // Two workers may have made the same body at once: one entry will do.
    for (const Entry& e : entries_) {
        if (e.text == text) return body;
    }
    entries_.push_front(Entry{text, body});
    bytes_ += bytes;
    while (entries_.size() > maxEntries_ || bytes_ > maxBytes_) {
        bytes_ -= entries_.back().text.size() + entries_.back().body.size();
        entries_.pop_back();
    }
    return body;
}

std::size_t CompressedReplies::size() const {
    std::lock_guard<std::mutex> lock(mu_);
    return entries_.size();
}

}  // namespace backend
