/*
 * Each object is encoded as a marker byte and its payload and is known by its index; build then
 * joins the header, the objects, a table of their offsets and the 32-byte trailer that tells a
 * reader where to start. Nothing is checked on the way, so a test can store references, counts and
 * positions that do not hold.
 */
#pragma once
// Builds small binary property lists byte by byte, so tests can forge the
// hostile ones.  Objects are added in order; references are their indexes.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kit::testsupport {

class BinaryPlistBuilder {
public:
    // Returns the new object's reference.
    std::uint8_t add(std::string bytes) {
        objects_.push_back(std::move(bytes));
        return std::uint8_t(objects_.size() - 1);
    }
    // The low four bits carry the length, and 15 there means that a longer length follows, so the
    // text must be at most 14 bytes: "text" gives 0x54 and its letters. The same limit holds for
    // UTF-16 units, array items and dictionary keys.
    std::uint8_t ascii(const std::string& s) { return add(char(0x50 | s.size()) + s); }
    std::uint8_t utf16(const std::vector<std::uint16_t>& units) {
        std::string b(1, char(0x60 | units.size()));
        for (auto u : units) {
            b += char(u >> 8);
            b += char(u & 0xFF);
        }
        return add(b);
    }
    std::uint8_t integer(std::uint8_t v) { return add(std::string{char(0x10), char(v)}); }
    // Seconds since 2001-01-01.
    std::uint8_t date(double since2001) {
        std::uint64_t bits;
        std::memcpy(&bits, &since2001, 8);
        std::string b(1, char(0x33));
        for (int i = 7; i >= 0; --i) b += char((bits >> (8 * i)) & 0xFF);
        return add(b);
    }
    std::uint8_t array(const std::vector<std::uint8_t>& refs) {
        std::string b(1, char(0xA0 | refs.size()));
        for (auto r : refs) b += char(r);
        return add(b);
    }
    std::uint8_t dict(const std::vector<std::uint8_t>& keys, const std::vector<std::uint8_t>& values) {
        // The count is stored once, taken from the keys, so there must be as many values as keys.
        std::string b(1, char(0xD0 | keys.size()));
        for (auto r : keys) b += char(r);
        for (auto r : values) b += char(r);
        return add(b);
    }

    // One-byte offsets and references, so at most 255 objects and bytes.
    std::string build(std::uint8_t top) const { return build(top, objects_.size()); }
    // The count and the shift alter what the trailer claims; the objects and the table stay where
    // they are.
    std::string build(std::uint8_t top, std::uint64_t declaredCount, int tableShift = 0) const {
        std::string out = "bplist00";
        std::vector<std::uint8_t> offsets;
        for (const auto& o : objects_) {
            offsets.push_back(std::uint8_t(out.size()));
            out += o;
        }
        // A negative shift works through unsigned wrap-around: 10 + (2^64 - 4) gives 6.
        const std::uint64_t tableAt = out.size() + std::uint64_t(tableShift);
        for (auto o : offsets) out += char(o);
        std::string trailer(32, '\0');
        trailer[6] = 1;
        trailer[7] = 1;
        putBE(trailer, 8, declaredCount);
        putBE(trailer, 16, top);
        putBE(trailer, 24, tableAt);
        return out + trailer;
    }

private:
    static void putBE(std::string& s, std::size_t at, std::uint64_t v) {
        for (int i = 7; i >= 0; --i) s[at + std::size_t(7 - i)] = char((v >> (8 * i)) & 0xFF);
    }
    std::vector<std::string> objects_;
};

}  // namespace kit::testsupport
