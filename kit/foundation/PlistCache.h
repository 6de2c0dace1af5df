#pragma once
// Parsed property-list files kept in memory by path, so that reading a file
// that has not changed costs no parse.  An entry is valid only while the
// file's identity and times (device, inode, size, nanosecond modification
// and change times) match those recorded with it.  Because file times tick
// coarsely, an entry recorded while its file was fresh also keeps the file's
// bytes and is confirmed by comparing them until the file has aged.
// Bounded by an estimate of total bytes; least recently used entries go first.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "kit/foundation/FileBytes.h"
#include "kit/foundation/Value.h"

namespace kit {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0;
    std::int64_t ctimeSec = 0, ctimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
    // From an open descriptor; nothing when it cannot be read or is no regular file.
    static std::optional<FileStamp> of(int fd);
};

class PlistCache {
public:
    // What a lookup finds: the parsed value, null for a file known not to parse.
    struct Hit {
        std::shared_ptr<const Value> value;
    };

    explicit PlistCache(std::size_t maxBytes = kDefaultMaxBytes, std::int64_t settleNanos = kSettleNanos)
        : maxBytes_(maxBytes), settleNanos_(settleNanos) {}

    // The value recorded for the file open as `fd` whose stamp is `stamp`;
    // nothing when there is no valid entry.  May read the file through `fd`
    // to confirm a fresh entry.
    std::optional<Hit> lookup(const std::string& path, const FileStamp& stamp, int fd);
    // Like lookup, but hands the value over for changing and forgets the
    // entry; the value is a copy only when a reader still holds it.
    std::optional<std::shared_ptr<Value>> take(const std::string& path, const FileStamp& stamp, int fd);
    // Records what the file with this stamp holds (`bytes` are its exact
    // content); a null value records a file that does not parse.
    void store(const std::string& path, const FileStamp& stamp, std::shared_ptr<Value> value, FileBytes bytes);
    void erase(const std::string& path);
    void clear();
    std::size_t entryCount() const;

    // The current environment's cache, used by kit::plist.
    static PlistCache& shared();

    static constexpr std::size_t kDefaultMaxBytes = 32u << 20;
    // How old a file's times must be before they alone vouch for its content.
    static constexpr std::int64_t kSettleNanos = 2'000'000'000;

private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<Value> value;
        // Kept while the file is fresh; empty once its times vouch for it.
        std::optional<FileBytes> bytes;
        std::size_t cost = 0;
        std::list<std::string>::iterator lru;
    };

    // The valid entry for the file, or null (a stale entry is dropped).
    Entry* findLocked(const std::string& path, const FileStamp& stamp, int fd);
    void evictLocked();
    void eraseLocked(std::unordered_map<std::string, Entry>::iterator it);

    bool settled(const FileStamp& s) const;

    mutable std::mutex mutex_;
    std::size_t maxBytes_;
    std::int64_t settleNanos_;
    std::size_t totalBytes_ = 0;
    std::list<std::string> lru_;  // most recent first
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace kit
