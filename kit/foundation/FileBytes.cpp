#include "kit/foundation/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace kit {

namespace {

// Reads into buf until `got` reaches `want` or the file ends: from the
// descriptor's offset, or (`fromStart`) at offset `got` of the file.
bool fill(int fd, char* buf, std::size_t& got, std::size_t want, bool fromStart) {
    while (got < want) {
        const ssize_t r = fromStart ? ::pread(fd, buf + got, want - got, off_t(got)) : ::read(fd, buf + got, want - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        got += std::size_t(r);
    }
    return true;
}

}  // namespace

std::optional<FileBytes> FileBytes::read(int fd, std::size_t sizeHint, std::size_t limit) {
    FileBytes out;
    std::size_t capacity = std::min(sizeHint, limit) + 1;
    out.read_ = std::make_unique_for_overwrite<char[]>(capacity);
    while (true) {
        if (!fill(fd, out.read_.get(), out.size_, capacity, false)) return std::nullopt;
        if (out.size_ < capacity || capacity > limit) return out;
        // The file grew since its size was taken.
        const std::size_t larger = std::min(capacity * 2, limit + 1);
        auto grown = std::make_unique_for_overwrite<char[]>(larger);
        std::memcpy(grown.get(), out.read_.get(), out.size_);
        out.read_ = std::move(grown);
        capacity = larger;
    }
}

std::optional<FileBytes> FileBytes::readStart(int fd, std::size_t count) {
    FileBytes out;
    out.read_ = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(count, 1));
    if (!fill(fd, out.read_.get(), out.size_, count, true)) return std::nullopt;
    return out;
}

}  // namespace kit
