/*
 * Reads and writes property lists by path, through a shared cache that is asked with the path and
 * a stamp of the open file. A read parses the file only when the cache has no match. A write goes
 * to a temporary file that is renamed over the path, and the value and its XML are then handed to
 * the cache. An update takes the value out of the cache, changes it in place and writes it back
 * the same way. Binary and XML are both read, but only XML is written.
 */
#include "kit/foundation/Plist.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/foundation/FileBytes.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/PlistBinary.h"
#include "kit/foundation/PlistCache.h"
#include "kit/foundation/PlistXml.h"

namespace kit::plist {

namespace {

// Owns one descriptor and closes it at the end of the scope, early returns included. Not copyable,
// as two owners would close the same number twice.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Up to kMaxFileBytes + 1 bytes, so that an over-long file is noticed.
std::optional<FileBytes> readAll(int fd, std::int64_t sizeHint) {
    // A negative hint is raised to 0 first: converted to size_t it would become a huge size.
    return FileBytes::read(fd, std::size_t(std::max<std::int64_t>(sizeHint, 0)), kMaxFileBytes);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t r = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may accept fewer bytes than it was given, so the next round resumes after those.
        done += std::size_t(r);
    }
    return true;
}

// The old file stays whole until the rename, so a failure before it leaves the path's content
// untouched. v passes to the cache on success.
bool writeShared(const std::string& path, std::shared_ptr<Value> v) {
    auto xml = writeXml(*v);
    if (!xml) return false;
    const std::string tmp = file::temporaryPathFor(path);
    std::uint64_t inode = 0;
    {
        Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (out.fd < 0) return false;
        struct stat st{};
        if (!writeAll(out.fd, *xml) || ::fstat(out.fd, &st) != 0) {
            ::unlink(tmp.c_str());
            return false;
        }
        // A rename keeps the inode, so this number tells below whether the file at path is still
        // the one written here.
        inode = std::uint64_t(st.st_ino);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        PlistCache::shared().erase(path);
        return false;
    }
    // Remember what is now on disk, unless someone else replaced it already.
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    auto stamp = in.fd >= 0 ? FileStamp::of(in.fd) : std::nullopt;
    if (stamp && stamp->inode == inode) PlistCache::shared().store(path, *stamp, std::move(v), std::move(*xml));
    else PlistCache::shared().erase(path);
    // True even when the cache was not filled: the file was written, and the next read can parse
    // it.
    return true;
}

}  // namespace

std::optional<std::string> toXml(const Value& v) { return writeXml(v); }

std::optional<Value> fromBytes(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxFileBytes) return std::nullopt;
    // Binary property lists start with these letters; anything else is tried as XML.
    if (bytes.substr(0, 6) == "bplist") return parseBinary(bytes);
    return parseXml(bytes);
}

std::optional<Value> fromBytes(const std::uint8_t* data, std::size_t size) {
    if (!data) return std::nullopt;
    return fromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Null stands for a missing, oversized, unreadable or malformed file alike. The value is const
// because the cache may share it.
std::shared_ptr<const Value> readShared(const std::string& path) {
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        PlistCache::shared().erase(path);
        return nullptr;
    }
    auto stamp = FileStamp::of(in.fd);
    if (!stamp) return nullptr;
    // A hit may carry a null value: a failed parse is stored below as well.
    if (auto hit = PlistCache::shared().lookup(path, *stamp, in.fd)) return hit->value;
    if (std::uint64_t(stamp->size) > kMaxFileBytes) return nullptr;
    auto bytes = readAll(in.fd, stamp->size);
    if (!bytes) return nullptr;
    std::shared_ptr<Value> value;
    if (auto parsed = fromBytes(bytes->view())) value = std::make_shared<Value>(std::move(*parsed));
    // Only bytes that match the stamp are remembered against it.
    if (std::int64_t(bytes->size()) == stamp->size) PlistCache::shared().store(path, *stamp, value, std::move(*bytes));
    return value;
}

// Returns a copy of the whole value, which the caller may change without touching the cached one.
std::optional<Value> readFile(const std::string& path) {
    auto v = readShared(path);
    if (!v) return std::nullopt;
    return *v;
}

Value readDict(const std::string& path) {
    auto v = readShared(path);
    if (!v || !v->isDict()) return Value::dict();
    return *v;
}

bool writeFile(const std::string& path, const Value& v) { return writeShared(path, std::make_shared<Value>(v)); }

bool writeFile(const std::string& path, Value&& v) { return writeShared(path, std::make_shared<Value>(std::move(v))); }

// False when the file is missing, since none is created here, and when change refuses, in which
// case nothing is written.
bool updateFile(const std::string& path, const std::function<bool(Value&)>& change) {
    std::shared_ptr<Value> value;
    {
        Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (in.fd < 0) {
            PlistCache::shared().erase(path);
            return false;
        }
        auto stamp = FileStamp::of(in.fd);
        if (!stamp) return false;
        if (auto taken = PlistCache::shared().take(path, *stamp, in.fd)) {
            value = std::move(*taken);
        } else {
            if (std::uint64_t(stamp->size) > kMaxFileBytes) return false;
            auto bytes = readAll(in.fd, stamp->size);
            if (!bytes) return false;
            if (auto parsed = fromBytes(bytes->view())) value = std::make_shared<Value>(std::move(*parsed));
        }
    }
    // The cache no longer holds the value: a refused change or a failed
    // write leaves the next read to parse the file again.
    if (!value || !change(*value)) return false;
    return writeShared(path, std::move(value));
}

// The type of fresh is the type expected: a file that parses to another type is set aside like a
// malformed one. Nothing is returned only when stat fails, as for a missing file.
std::optional<Value> readForChange(const std::string& path, Value fresh) {
    if (auto v = readShared(path); v && v->type() == fresh.type()) return *v;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // An empty file holds nothing worth keeping aside.
    if (st.st_size == 0) return fresh;
    std::string aside = path + ".unreadable";
    // Looks for a free name: with ".unreadable" and ".unreadable-2" taken, the loop stops at
    // ".unreadable-3".
    for (int n = 2; file::exists(aside) && n < 1000; ++n) aside = path + ".unreadable-" + std::to_string(n);
    PlistCache::shared().erase(path);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        log::printf("%s cannot be read nor moved aside: it is written over", path.c_str());
        return fresh;
    }
    log::printf("%s cannot be read: kept as %s, and a fresh one started", path.c_str(), aside.c_str());
    return fresh;
}

void clearCache() { PlistCache::shared().clear(); }

}  // namespace kit::plist
