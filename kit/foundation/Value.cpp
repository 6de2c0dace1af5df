/*
 * Reads, edits, prints and frees the dynamic value. Scalar readings switch on the type held and
 * pass strings to leadingInteger and leadingDouble, which use the number at the front of the text
 * and fall back to 0. Const accessors answer a wrong type or a missing element with a shared empty
 * object, while the mutable ones first turn the value into the container asked for, dropping what
 * it held. Printing and deep freeing keep their pending work in a vector instead of recursing, so
 * deep nesting does not exhaust the thread's stack.
 */
#include "kit/foundation/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kit {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The const accessors return references, so a wrong type needs an object that outlives the call; a
// temporary would dangle.
const std::string kEmptyString;
const Bytes kEmptyBytes;
const Array kEmptyArray;
const Dict kEmptyDict;

std::string formatReal(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // Whole numbers print without a point or exponent: 3.0 gives "3" and -0.0 gives "0". The bound
    // keeps the cast within long long; larger values take the general path.
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        return std::to_string(static_cast<long long>(d));
    }
    char buf[64];
    // Gives the shortest text that reads back as the same double. No terminator is written, so the
    // length comes from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

}  // namespace

std::int64_t leadingInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    // Accumulate as a negative number so INT64_MIN fits; clamp on overflow.
    std::int64_t acc = 0;
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    bool overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        int digit = s[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. Division truncates toward
        // zero, which makes the limit exact: with acc at -922337203685477580, digit 8 passes and
        // gives INT64_MIN, while digit 9 raises the limit to -922337203685477579 and counts as
        // overflow.
        if (acc < (lo + digit) / 10) { overflow = true; break; }
        acc = acc * 10 - digit;
    }
    if (overflow) return neg ? lo : std::numeric_limits<std::int64_t>::max();
    if (neg) return acc;
    // Without a minus sign INT64_MIN stands for 2^63, which has no positive counterpart, so it
    // clamps instead of being negated.
    return acc == lo ? std::numeric_limits<std::int64_t>::max() : -acc;
}

double leadingDouble(std::string_view s) {
    // strtod needs a terminated string, which a string_view does not promise.
    std::string copy(s);
    const char* p = copy.c_str();
    while (*p && isBlank(*p)) ++p;
    // Only plain decimal forms count; strtod would also take hex and "inf".
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    // ".5" passes, while "." and "-x" read as 0. Looking at q[1] stays within the copy, because
    // after a '.' it is at worst the terminator.
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9'))) return 0;
    char* end = nullptr;
    double d = std::strtod(p, &end);
    return end == p ? 0 : d;
}

std::int64_t Value::integerValue() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Int: return std::get<std::int64_t>(v_);
        case Type::Real: {
            double d = std::get<double>(v_);
            // Casting NaN or an out-of-range double to an integer is undefined, so these cases are
            // settled first. The bounds lie slightly inside the int64 range, so 9.21e18 already
            // reads as the maximum.
            if (std::isnan(d)) return 0;
            if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
            if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
            return static_cast<std::int64_t>(d);
        }
        case Type::String: return leadingInteger(std::get<std::string>(v_));
        default: return 0;
    }
}

double Value::doubleValue() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Int: return double(std::get<std::int64_t>(v_));
        case Type::Real: return std::get<double>(v_);
        case Type::String: return leadingDouble(std::get<std::string>(v_));
        case Type::Date: return std::get<kit::Date>(v_).seconds;
        default: return 0;
    }
}

bool Value::boolValue() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_);
        case Type::Int: return std::get<std::int64_t>(v_) != 0;
        case Type::Real: return std::get<double>(v_) != 0;
        case Type::String: {
            // "Y", "y", "T", "t" or a non-zero digit after blanks, a sign and zeros.
            const std::string& s = std::get<std::string>(v_);
            std::size_t i = 0;
            while (i < s.size() && isBlank(s[i])) ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            while (i < s.size() && s[i] == '0') ++i;
            // "000" runs out here and is false; "-007" stops at 7 and is true; "0.5" stops at the
            // point and is false, although its doubleValue is not zero.
            if (i >= s.size()) return false;
            char c = s[i];
            return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
        }
        default: return false;
    }
}

std::string Value::stringValue() const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? "1" : "0";
        case Type::Int: return std::to_string(std::get<std::int64_t>(v_));
        case Type::Real: return formatReal(std::get<double>(v_));
        case Type::String: return std::get<std::string>(v_);
        default: return {};
    }
}

const std::string& Value::str() const {
    if (auto* p = std::get_if<std::string>(&v_)) return *p;
    return kEmptyString;
}
const Bytes& Value::data() const {
    if (auto* p = std::get_if<Bytes>(&v_)) return *p;
    return kEmptyBytes;
}
kit::Date Value::date() const {
    if (auto* p = std::get_if<kit::Date>(&v_)) return *p;
    return {};
}
const Array& Value::arr() const {
    if (auto* p = std::get_if<Array>(&v_)) return *p;
    return kEmptyArray;
}
// Replacing another type destroys its content, so references into the old value end here.
Array& Value::arr() {
    if (!isArray()) v_ = Array{};
    return std::get<Array>(v_);
}
const Dict& Value::dict_() const {
    if (auto* p = std::get_if<Dict>(&v_)) return *p;
    return kEmptyDict;
}
Dict& Value::dict_() {
    if (!isDict()) v_ = Dict{};
    return std::get<Dict>(v_);
}

// One shared object serves every failed lookup, so a missing key and a stored null look alike to
// the reader; has() tells them apart.
const Value& Value::null() {
    static const Value n;
    return n;
}

const Value& Value::operator[](std::string_view key) const {
    if (auto* d = std::get_if<Dict>(&v_)) {
        auto it = d->find(std::string(key));
        if (it != d->end()) return it->second;
    }
    return null();
}

// Looking up a missing key here inserts a null entry, so even a plain read through a non-const
// value can change the dictionary.
Value& Value::operator[](std::string_view key) {
    Dict& d = dict_();
    auto it = d.find(std::string(key));
    if (it != d.end()) return it->second;
    return d.emplace(std::string(key), Value()).first->second;
}

bool Value::has(std::string_view key) const {
    auto* d = std::get_if<Dict>(&v_);
    return d && d->count(std::string(key));
}

void Value::erase(std::string_view key) {
    if (auto* d = std::get_if<Dict>(&v_)) d->erase(std::string(key));
}

const Value& Value::at(std::size_t i) const {
    if (auto* a = std::get_if<Array>(&v_); a && i < a->size()) return (*a)[i];
    return null();
}

// Writing past the end fills the gap with nulls: at(3) on a one-element array leaves four
// elements. Growth may move the elements, so references taken earlier can go stale.
Value& Value::at(std::size_t i) {
    Array& a = arr();
    if (i >= a.size()) a.resize(i + 1);
    return a[i];
}

void Value::push(Value v) { arr().push_back(std::move(v)); }

std::size_t Value::size() const {
    if (auto* a = std::get_if<Array>(&v_)) return a->size();
    if (auto* d = std::get_if<Dict>(&v_)) return d->size();
    return 0;
}

std::string Value::description() const {
    // An explicit stack: values built by code may nest deeper than the
    // thread's stack could follow.
    struct Frame {
        // Borrowed from the tree being printed, which must not change during the walk. Arrays
        // advance index, dictionaries advance member.
        const Value* v;
        std::size_t index;
        Dict::const_iterator member;
    };
    std::string out;
    std::vector<Frame> stack;
    // Writes a leaf whole, but for a container only the opening bracket, leaving a frame for the
    // loop below to finish. A dictionary with "a" holding 1 and 2 comes out as "{a = (1, 2)}".
    auto begin = [&](const Value& v) {
        switch (v.type()) {
            case Type::Null: out += "<null>"; break;
            case Type::Data:
                out += '<';
                out += std::to_string(v.data().size());
                out += " bytes>";
                break;
            case Type::Date:
                out += "<date ";
                out += formatReal(v.date().seconds);
                out += '>';
                break;
            case Type::Array:
                out += '(';
                stack.push_back(Frame{&v, 0, {}});
                break;
            case Type::Dict:
                out += '{';
                stack.push_back(Frame{&v, 0, v.dict_().begin()});
                break;
            default: out += v.stringValue();
        }
    };
    begin(*this);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.v->isArray()) {
            const Array& items = top.v->arr();
            if (top.index < items.size()) {
                if (top.index > 0) out += ", ";
                begin(items[top.index++]);  // may grow the stack: top is stale after this
                continue;
            }
            out += ')';
        } else {
            const Dict& members = top.v->dict_();
            if (top.member != members.end()) {
                if (top.member != members.begin()) out += ", ";
                // The iterator moves on before begin() can grow the stack and invalidate top; key
                // and item refer to the map's own node, so they stay valid.
                const auto& [key, item] = *top.member++;
                out += key;
                out += " = ";
                begin(item);
                continue;
            }
            out += '}';
        }
        stack.pop_back();
    }
    return out;
}

namespace {

// Containers freed by plain recursion up to this depth; below it, by a list.
constexpr int kRecursiveRelease = 256;
// Counts the releaseNested calls now open on this thread, not the depth of a value; each thread
// has its own stack to protect.
thread_local int tReleaseDepth = 0;

}  // namespace

void Value::releaseNested() noexcept {
    if (size() == 0) return;
    if (tReleaseDepth < kRecursiveRelease) {
        ++tReleaseDepth;
        v_ = std::monostate{};  // each child's destructor runs one level deeper
        --tReleaseDepth;
        return;
    }
    // Deep: move nested containers out into a flat list, so each one is
    // freed holding no container below it.
    std::vector<Value> pending;
    auto takeNested = [&pending](Value& v) {
        auto take = [&pending](Value& child) {
            // Scalars and empty containers stay behind and die with their parent, as they lead no
            // deeper.
            if ((child.isArray() || child.isDict()) && child.size() > 0) {
                pending.push_back(std::move(child));
                // A moved-from child still has its container type; making it null keeps its
                // destructor out of releaseNested.
                child.v_ = std::monostate{};
            }
        };
        if (auto* a = std::get_if<Array>(&v.v_)) {
            for (auto& child : *a) take(child);
        } else if (auto* d = std::get_if<Dict>(&v.v_)) {
            for (auto& entry : *d) take(entry.second);
        }
        // Only leaves and empty containers remain inside by now, so this destruction goes one
        // level down and stops.
        v.v_ = std::monostate{};
    };
    takeNested(*this);
    while (!pending.empty()) {
        // Moved out before takeNested runs, because that appends to pending and could reallocate
        // it under a reference to its last element.
        Value next = std::move(pending.back());
        pending.pop_back();
        takeNested(next);
    }
}

}  // namespace kit
