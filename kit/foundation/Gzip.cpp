#include "kit/foundation/Gzip.h"

#include <zlib.h>

namespace kit::gzip {

std::optional<std::string> inflate(std::string_view bytes) {
    if (bytes.empty()) return std::string();
    z_stream zs{};
    // 15 window bits + 32: detect a gzip or zlib header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    std::string out(bytes.size() * 2 + 64, '\0');
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.total_out >= out.size()) out.resize(out.size() * 2);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + zs.total_out);
        zs.avail_out = uInt(out.size() - zs.total_out);
        rc = ::inflate(&zs, Z_SYNC_FLUSH);
        // Z_BUF_ERROR with output room left means the input ran out early.
        if (rc == Z_BUF_ERROR && zs.avail_out > 0) break;
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    std::size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
}

namespace {

std::optional<std::string> deflateWith(std::string_view bytes, int windowBits) {
    if (bytes.empty()) return std::nullopt;
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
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

std::optional<std::string> compress(std::string_view bytes) { return deflateWith(bytes, 15 + 16); }

std::optional<std::string> compressZlib(std::string_view bytes) { return deflateWith(bytes, 15); }

}  // namespace kit::gzip
