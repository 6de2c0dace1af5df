/*
 * Decodes a binary property list held in memory into a tree of Values. parseBinary applies the
 * file size limit and hands the buffer to a BinaryReader, whose read() takes the layout from the
 * trailer and descends from the top object. object() calls itself for members of arrays and
 * dictionaries, finding each one through the offset table. Object data must end before that table,
 * so tableAt_ is the limit in the length checks. The visit and output totals run over the whole
 * descent and are not reset, so a reader serves one read.
 */
#include "kit/foundation/PlistBinary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "kit/foundation/Plist.h"
#include "kit/foundation/PlistDate.h"
#include "kit/foundation/Text.h"

namespace kit::plist {

namespace {

// Objects visited and bytes produced, counting shared objects each time they
// are reached, so a small file cannot expand without bound.  A file whose
// containers are not shared visits each object about once per reference,
// well inside a few visits per byte.
constexpr std::uint64_t kVisitsPerByte = 8;
// A floor for tiny files: 100 bytes allow 1024 + 8 * 100 = 1824 visits.
constexpr std::uint64_t kMinVisits = 1024;
// Reached at 524160 bytes, since 1024 + 8 * 524160 = 4194304; larger files get no more.
constexpr std::uint64_t kMaxVisits = 1u << 22;
// Counts text and data bytes; containers, numbers and dates are charged as visits alone.
constexpr std::uint64_t kMaxOutputBytes = 2 * kMaxFileBytes;

class BinaryReader {
public:
    // Borrows the buffer, which must outlive the reader.
    explicit BinaryReader(std::string_view b)
        : b_(reinterpret_cast<const std::uint8_t*>(b.data())),
          n_(b.size()),
          maxVisits_(std::min(kMaxVisits, kMinVisits + kVisitsPerByte * n_)) {}

    std::optional<Value> read() {
        // Eight header bytes and a 32-byte trailer are the least a file can have. Seven header
        // bytes are compared, so the last version digit may be anything.
        if (n_ < 8 + 32 || std::memcmp(b_, "bplist0", 7) != 0) return std::nullopt;
        const std::uint8_t* t = b_ + n_ - 32;
        offsetSize_ = t[6];
        refSize_ = t[7];
        count_ = be(t + 8, 8);
        const std::uint64_t top = be(t + 16, 8);
        tableAt_ = be(t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return std::nullopt;
        if (count_ == 0 || top >= count_) return std::nullopt;
        if (tableAt_ < 8 || tableAt_ > n_ - 32) return std::nullopt;
        // Dividing avoids the overflow that count_ * offsetSize_ could have; the divisor was
        // checked to be 1 to 8 above. With 68 bytes between table and trailer and 2-byte offsets,
        // at most 34 objects pass.
        if (count_ > (n_ - 32 - tableAt_) / offsetSize_) return std::nullopt;
        std::optional<Value> out;
        bool dropped = false;
        // A date that cannot be held has no container to be left out of at the top level, so the
        // whole file reads as nothing.
        if (!object(top, 0, out, dropped) || dropped) return std::nullopt;
        return out;
    }

private:
    // Big-endian, so the bytes 01 02 give 258. Callers check the bounds first and pass at most 8
    // for len.
    static std::uint64_t be(const std::uint8_t* p, unsigned len) {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < len; ++i) v = (v << 8) | p[i];
        return v;
    }

    bool offsetOf(std::uint64_t ref, std::uint64_t& at) const {
        if (ref >= count_) return false;
        at = be(b_ + tableAt_ + ref * offsetSize_, offsetSize_);
        // An object starts after the header and before the table, so its marker byte can be read
        // without another check.
        return at >= 8 && at < tableAt_;
    }

    // The count in a marker's low nibble, or the integer after it when the
    // nibble is 0xF.  `at` moves past the marker and the count.
    bool length(std::uint8_t marker, std::uint64_t& at, std::uint64_t& len) const {
        len = marker & 0x0F;
        ++at;
        if (len != 0x0F) return true;
        if (at >= tableAt_) return false;
        const std::uint8_t im = b_[at];
        // The count must be an integer object of 1, 2, 4 or 8 bytes. Marker 0x5F followed by 0x10
        // 0x14 is a string of 20 bytes.
        if ((im & 0xF0) != 0x10 || (im & 0x0F) > 3) return false;
        const unsigned size = 1u << (im & 0x0F);
        if (at + 1 + size > tableAt_) return false;
        len = be(b_ + at + 1, size);
        at += 1 + size;
        return true;
    }

    // Needs `at` no greater than tableAt_, or the subtraction would wrap; length() leaves it so.
    // Dividing keeps a huge count from overflowing.
    bool fits(std::uint64_t at, std::uint64_t count, std::uint64_t unit) const {
        return count <= (tableAt_ - at) / unit;
    }

    bool spend(std::uint64_t bytes) {
        ++visits_;
        output_ += bytes;
        return visits_ <= maxVisits_ && output_ <= kMaxOutputBytes;
    }

    bool text(std::uint8_t marker, std::uint64_t at, std::string& out) {
        std::uint64_t len = 0;
        if (!length(marker, at, len)) return false;
        if ((marker & 0xF0) == 0x50) {
            if (!fits(at, len, 1) || !spend(len)) return false;
            out.assign(reinterpret_cast<const char*>(b_ + at), len);
            return out.find('\0') == std::string::npos;
        }
        // Three bytes per UTF-16 unit is the upper bound for UTF-8, as a surrogate pair uses two
        // units for four bytes. fits() goes first, so the product stays small.
        if (!fits(at, len, 2) || !spend(len * 3)) return false;
        out.clear();
        out.reserve(len * 3);
        for (std::uint64_t i = 0; i < len; ++i) {
            std::uint32_t cp = std::uint32_t(be(b_ + at + 2 * i, 2));
            if (cp == 0) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (i + 1 >= len) return false;
                const std::uint32_t lo = std::uint32_t(be(b_ + at + 2 * (i + 1), 2));
                if (lo < 0xDC00 || lo > 0xDFFF) return false;
                // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
            text::appendUtf8(out, char32_t(cp));
        }
        return true;
    }

    // `dropped` is set for a value that reads as missing (a date that cannot
    // be held); the caller leaves it out.
    bool object(std::uint64_t ref, std::size_t depth, std::optional<Value>& out, bool& dropped) {
        std::uint64_t at = 0;
        // Charged on each arrival, so a container that refers back to itself ends at the depth
        // limit or the visit budget.
        if (!offsetOf(ref, at) || !spend(0)) return false;
        const std::uint8_t marker = b_[at];
        dropped = false;
        switch (marker >> 4) {
            case 0x0:
                if (marker == 0x08 || marker == 0x09) out = Value(marker == 0x09);
                else if (marker == 0x00) out = Value();
                else return false;
                return true;
            case 0x1: {
                const unsigned exp = marker & 0x0F;
                if (exp > 4) return false;
                const unsigned size = 1u << exp;
                if (at + 1 + size > tableAt_) return false;
                // 16-byte integers carry their value in the low eight bytes.
                const std::uint64_t u = be(b_ + at + 1 + (size > 8 ? size - 8 : 0), size > 8 ? 8 : size);
                // Eight FF bytes come out as -1, while shorter integers are read unsigned: a
                // single FF is 255.
                out = Value(std::int64_t(u));
                return true;
            }
            case 0x2:
            case 0x3: {
                const unsigned exp = marker & 0x0F;
                // Dates share the decoding of reals but must be 8 bytes wide.
                if ((marker >> 4) == 0x3 && exp != 3) return false;
                if (exp != 2 && exp != 3) return false;
                const unsigned size = 1u << exp;
                if (at + 1 + size > tableAt_) return false;
                const std::uint64_t bits = be(b_ + at + 1, size);
                double d;
                if (size == 4) {
                    float f;
                    const auto b32 = std::uint32_t(bits);
                    std::memcpy(&f, &b32, 4);
                    d = f;
                } else {
                    std::memcpy(&d, &bits, 8);
                }
                if ((marker >> 4) == 0x2) {
                    out = Value(d);
                    return true;
                }
                const double since1970 = d + kReferenceEpoch;
                if (!isHoldableDate(since1970)) {
                    // Success with `out` left empty; callers must look at the flag before using
                    // the value.
                    dropped = true;
                    return true;
                }
                out = Value(Date{since1970});
                return true;
            }
            case 0x4: {
                std::uint64_t len = 0;
                if (!length(marker, at, len) || !fits(at, len, 1) || !spend(len)) return false;
                out = Value(Bytes(b_ + at, b_ + at + len));
                return true;
            }
            case 0x5:
            case 0x6: {
                std::string s;
                if (!text(marker, at, s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case 0x8:
                // Archiver references have no Value; they read as null, as before.
                out = Value();
                return true;
            case 0xA: {
                std::uint64_t len = 0;
                // Checked before the reserve below, so a false count cannot ask for more elements
                // than the file has room to reference.
                if (!length(marker, at, len) || !fits(at, len, refSize_)) return false;
                // The top object has depth 0, so containers at depths 0 to 511 are accepted, 512
                // levels in all.
                if (depth >= kMaxDepth) return false;
                Array a;
                a.reserve(std::size_t(len));
                for (std::uint64_t i = 0; i < len; ++i) {
                    std::optional<Value> e;
                    bool skip = false;
                    if (!object(be(b_ + at + i * refSize_, refSize_), depth + 1, e, skip)) return false;
                    if (!skip) a.push_back(std::move(*e));
                }
                out = Value(std::move(a));
                return true;
            }
            case 0xD: {
                std::uint64_t len = 0;
                // The middle test keeps 2 * len from wrapping. All key references come first, then
                // all value references: with len 3, key 0 pairs with reference 3.
                if (!length(marker, at, len) || len > (tableAt_ - at) / 2 || !fits(at, 2 * len, refSize_)) {
                    return false;
                }
                if (depth >= kMaxDepth) return false;
                Dict d;
                std::string key;
                for (std::uint64_t i = 0; i < len; ++i) {
                    std::uint64_t keyAt = 0;
                    if (!offsetOf(be(b_ + at + i * refSize_, refSize_), keyAt) || !spend(0)) return false;
                    const std::uint8_t km = b_[keyAt];
                    // Keys are resolved here instead of through object() because they must be
                    // strings; they still cost a visit and their text.
                    if ((km >> 4) != 0x5 && (km >> 4) != 0x6) return false;
                    if (!text(km, keyAt, key)) return false;
                    std::optional<Value> e;
                    bool skip = false;
                    if (!object(be(b_ + at + (len + i) * refSize_, refSize_), depth + 1, e, skip)) return false;
                    // The last of several equal keys wins, though a dropped date leaves an earlier
                    // value in place. Moving from key is fine because text() refills it on the
                    // next round.
                    if (!skip) d.insert_or_assign(std::move(key), std::move(*e));
                }
                out = Value(std::move(d));
                return true;
            }
            default: return false;
        }
    }

    const std::uint8_t* b_;
    std::uint64_t n_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t tableAt_ = 0;
    std::uint64_t maxVisits_;
    std::uint64_t visits_ = 0;
    std::uint64_t output_ = 0;
};

}  // namespace

std::optional<Value> parseBinary(std::string_view bytes) {
    if (bytes.size() > kMaxFileBytes) return std::nullopt;
    return BinaryReader(bytes).read();
}

}  // namespace kit::plist
