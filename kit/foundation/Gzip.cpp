#include "kit/foundation/Gzip.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

namespace kit::gzip {

namespace {

bool isGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

// Room for the inflated bytes up front.  A gzip stream ends with the input's
// length (mod 2^32); it is outside data, so it only sizes the first buffer,
// capped by what deflate can reach (about 1032:1) and by a fixed ceiling.
std::size_t firstGuess(std::string_view bytes, std::size_t maxBytes) {
    const std::size_t kCeiling = maxBytes + 1;
    const std::size_t reachable = bytes.size() * 1032;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 18 && isGzip(bytes)) {
        const unsigned char* t = b + bytes.size() - 4;
        const std::size_t isize = std::size_t(t[0]) | std::size_t(t[1]) << 8 | std::size_t(t[2]) << 16 |
                                  std::size_t(t[3]) << 24;
        return std::min({isize, reachable, kCeiling});
    }
    return std::min(bytes.size() * 4 + 64, kCeiling);
}

// One decompressor per thread, kept: its tables are allocated once, not
// again for every small reply.
class KeptDecompressor {
public:
    KeptDecompressor() = default;
    ~KeptDecompressor() {
        if (d_) libdeflate_free_decompressor(d_);
    }
    KeptDecompressor(const KeptDecompressor&) = delete;
    KeptDecompressor& operator=(const KeptDecompressor&) = delete;

    // Nothing when there was no memory for it.
    libdeflate_decompressor* get() {
        if (!d_) d_ = libdeflate_alloc_decompressor();
        return d_;
    }

private:
    libdeflate_decompressor* d_ = nullptr;
};

}  // namespace

std::optional<std::string> inflate(std::string_view bytes, std::size_t maxBytes) {
    if (bytes.empty()) return std::string();
    thread_local KeptDecompressor kept;
    libdeflate_decompressor* d = kept.get();
    if (!d) return std::nullopt;
    // A gzip header by its magic bytes; anything else must be a zlib stream.
    // Bytes after the stream are left unread.
    const auto decompress = isGzip(bytes) ? libdeflate_gzip_decompress_ex : libdeflate_zlib_decompress_ex;
    std::string out(std::max<std::size_t>(firstGuess(bytes, maxBytes), 64), '\0');
    for (;;) {
        std::size_t used = 0;
        std::size_t produced = 0;
        const auto rc = decompress(d, bytes.data(), bytes.size(), out.data(), out.size(), &used, &produced);
        if (rc == LIBDEFLATE_SUCCESS) {
            if (produced > maxBytes) return std::nullopt;
            out.resize(produced);
            return out;
        }
        // The whole stream is read again into twice the room: a short guess
        // costs at most as much again as the final pass.  One byte of room
        // past the ceiling tells a stream that ends exactly there from one
        // that goes on.
        if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || out.size() > maxBytes) return std::nullopt;
        out.resize(std::min(out.size() * 2, maxBytes + 1));
    }
}

namespace {

std::optional<std::string> deflateWith(std::string_view bytes, int windowBits, int level) {
    if (bytes.empty()) return std::nullopt;
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    std::string out(deflateBound(&zs, uLong(bytes.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    int rc = deflate(&zs, Z_FINISH);
    std::size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
}

}  // namespace

std::optional<std::string> compress(std::string_view bytes, int level) {
    return deflateWith(bytes, 15 + 16, level);
}

std::optional<std::string> compressZlib(std::string_view bytes) { return deflateWith(bytes, 15, kDefaultLevel); }

}  // namespace kit::gzip
