#pragma once
// A file's exact bytes: made in memory to be written, or read from the file
// into a buffer that is not cleared first (the read fills it; clearing a
// large file's buffer cost as much as a sizeable part of parsing it).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class FileBytes {
public:
    FileBytes() = default;
    FileBytes(std::string made) : made_(std::move(made)) {}  // NOLINT: text made to be written is its bytes

    // Everything `fd` holds from its offset, `sizeHint` the size expected,
    // but at most `limit` + 1 bytes, so that a longer file is noticed;
    // nothing when the read fails.
    static std::optional<FileBytes> read(int fd, std::size_t sizeHint, std::size_t limit);
    // The `count` bytes from the start of the file, or fewer at its end;
    // nothing when the read fails.
    static std::optional<FileBytes> readStart(int fd, std::size_t count);

    std::string_view view() const { return read_ ? std::string_view(read_.get(), size_) : std::string_view(made_); }
    std::size_t size() const { return view().size(); }

private:
    std::string made_;
    std::unique_ptr<char[]> read_;
    std::size_t size_ = 0;
};

}  // namespace kit
