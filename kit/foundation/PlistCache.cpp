/*
 * Keeps parsed files by path and decides whether an entry still describes the file open on a given
 * descriptor. lookup and take both go through findLocked, which compares stamps and, while an
 * entry still holds bytes, the content too. store replaces what the path had and then evicts from
 * the back of the list. The map, the list and totalBytes_ must change together under mutex_, which
 * the helpers ending in Locked expect to be held already.
 */
#include "kit/foundation/PlistCache.h"

#include "kit/foundation/Environment.h"

#include <algorithm>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kit {

namespace {

// Wall-clock time, because it is compared with file times; a monotonic clock has another origin.
std::int64_t nowNanos() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}


// Asks for one byte beyond the expected size, so that a file that has grown does not compare
// equal.
bool sameContent(int fd, std::string_view expected) {
    auto now = FileBytes::readStart(fd, expected.size() + 1);
    return now && now->view() == expected;
}

// Parsed values take a few times their file's size.
constexpr std::size_t kValueOverhead = 4;

}  // namespace

// A file whose times are recent could still change without its times
// changing, because file-system clocks tick coarsely.
bool PlistCache::settled(const FileStamp& s) const {
    const std::int64_t m = s.mtimeSec * 1'000'000'000 + s.mtimeNsec;
    const std::int64_t c = s.ctimeSec * 1'000'000'000 + s.ctimeNsec;
    // The later of the two times counts. A time in the future gives a negative age and so stays
    // unsettled.
    return nowNanos() - std::max(m, c) > settleNanos_;
}

std::optional<FileStamp> FileStamp::of(int fd) {
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp s;
    s.device = std::uint64_t(st.st_dev);
    s.inode = std::uint64_t(st.st_ino);
    s.size = std::int64_t(st.st_size);
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    s.ctimeSec = st.st_ctim.tv_sec;
    s.ctimeNsec = st.st_ctim.tv_nsec;
    return s;
}

PlistCache::Entry* PlistCache::findLocked(const std::string& path, const FileStamp& stamp, int fd) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (!(e.stamp == stamp)) {
        eraseLocked(it);
        return nullptr;
    }
    if (e.bytes) {
        // Check settledness before the comparison: a change after it shows in the times.
        const bool nowSettled = settled(stamp);
        if (!sameContent(fd, e.bytes->view())) {
            eraseLocked(it);
            return nullptr;
        }
        // From here on the stamp alone is enough, so the bytes and their share of the cost are
        // given back.
        if (nowSettled) {
            totalBytes_ -= e.bytes->size();
            e.cost -= e.bytes->size();
            e.bytes.reset();
        }
    }
    // Moves the node to the front without invalidating the iterator kept in the entry.
    lru_.splice(lru_.begin(), lru_, e.lru);
    return &e;
}

std::optional<PlistCache::Hit> PlistCache::lookup(const std::string& path, const FileStamp& stamp, int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* e = findLocked(path, stamp, fd);
    if (!e) return std::nullopt;
    return Hit{e->value};
}

std::optional<std::shared_ptr<Value>> PlistCache::take(const std::string& path, const FileStamp& stamp, int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* e = findLocked(path, stamp, fd);
    if (!e) return std::nullopt;
    std::shared_ptr<Value> value = std::move(e->value);
    eraseLocked(entries_.find(path));
    // The entry gave up its own reference in the move, so a count above 1 means a reader still
    // holds the value and must not see it change.
    if (value && value.use_count() > 1) value = std::make_shared<Value>(*value);
    return value;
}

void PlistCache::store(const std::string& path, const FileStamp& stamp, std::shared_ptr<Value> value,
                       FileBytes bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto old = entries_.find(path);
    if (old != entries_.end()) eraseLocked(old);
    Entry e;
    e.stamp = stamp;
    e.value = std::move(value);
    // A 1000-byte file costs 4000, or 5000 while its bytes are kept.
    e.cost = bytes.size() * kValueOverhead;
    if (!settled(stamp)) {
        e.cost += bytes.size();
        e.bytes = std::move(bytes);
    }
    // Too large to ever fit, so it is not linked in; the path's former entry is already gone.
    if (e.cost > maxBytes_) return;
    lru_.push_front(path);
    e.lru = lru_.begin();
    totalBytes_ += e.cost;
    entries_.emplace(path, std::move(e));
    evictLocked();
}

void PlistCache::erase(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(path);
    if (it != entries_.end()) eraseLocked(it);
}

void PlistCache::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    lru_.clear();
    totalBytes_ = 0;
}

std::size_t PlistCache::entryCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

void PlistCache::eraseLocked(std::unordered_map<std::string, Entry>::iterator it) {
    // The cost must be subtracted and the list node removed while the entry still exists.
    totalBytes_ -= it->second.cost;
    lru_.erase(it->second.lru);
    entries_.erase(it);
}

void PlistCache::evictLocked() {
    while (totalBytes_ > maxBytes_ && !lru_.empty()) eraseLocked(entries_.find(lru_.back()));
}

PlistCache& PlistCache::shared() { return Environment::current().get<PlistCache>(); }

}  // namespace kit
