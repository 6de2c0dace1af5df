#include "kit/foundation/Gzip.h"

#include <zlib.h>

#include <algorithm>

namespace kit::gzip {

namespace {

// Room for the inflated bytes up front.  A gzip stream ends with the input's
// length (mod 2^32); it is outside data, so it only sizes the first buffer,
// capped by what deflate can reach (about 1032:1) and by a fixed ceiling.
std::size_t firstGuess(std::string_view bytes, std::size_t maxBytes) {
    const std::size_t kCeiling = maxBytes + 1;
    const std::size_t reachable = bytes.size() * 1032;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 18 && b[0] == 0x1f && b[1] == 0x8b) {
        const unsigned char* t = b + bytes.size() - 4;
        const std::size_t isize = std::size_t(t[0]) | std::size_t(t[1]) << 8 | std::size_t(t[2]) << 16 |
                                  std::size_t(t[3]) << 24;
        // One byte over, so a right guess ends the stream without a regrow.
        return std::min({isize + 1, reachable, kCeiling});
    }
    return std::min(bytes.size() * 4 + 64, kCeiling);
}

}  // namespace

std::optional<std::string> inflate(std::string_view bytes, std::size_t maxBytes) {
    if (bytes.empty()) return std::string();
    z_stream zs{};
    // 15 window bits + 32: detect a gzip or zlib header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    std::string out(std::max<std::size_t>(firstGuess(bytes, maxBytes), 64), '\0');
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.total_out >= out.size()) {
            // One byte of room past the ceiling tells a stream that ends
            // exactly there from one that goes on.
            if (out.size() > maxBytes) {
                rc = Z_MEM_ERROR;
                break;
            }
            out.resize(std::min(out.size() * 2, maxBytes + 1));
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + zs.total_out);
        zs.avail_out = uInt(out.size() - zs.total_out);
        rc = ::inflate(&zs, Z_SYNC_FLUSH);
        // Z_BUF_ERROR with output room left means the input ran out early.
        if (rc == Z_BUF_ERROR && zs.avail_out > 0) break;
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    std::size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced > maxBytes) return std::nullopt;
    out.resize(produced);
    return out;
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
