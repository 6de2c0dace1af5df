/*
 * Converts Values to XML and back by way of libplist's node trees. toXml builds a tree with toNode
 * and has the library print it; fromXml has the library parse the text and copies the result out
 * with fromNode. Node frees the root of a tree on every return path, and strings and buffers the
 * library allocates are released once copied.
 */
#include "kit/foundation/PlistLibplist.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>

namespace kit::plist::libplist {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the property-list epoch.
constexpr double kEpochOffset = 978307200.0;

// Owns a whole tree: plist_free on the root also frees its children, so nodes inside a container
// must not be wrapped.
struct Node {
    plist_t p = nullptr;
    ~Node() { if (p) plist_free(p); }
};

// The caller owns the result. A null anywhere inside makes the whole conversion return nullptr.
plist_t toNode(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Bool: return plist_new_bool(v.boolValue() ? 1 : 0);
        // Negative numbers pass as their unsigned bit pattern, and fromNode casts back to signed.
        case Value::Type::Int: return plist_new_uint(std::uint64_t(v.integerValue()));
        case Value::Type::Real: return plist_new_real(v.doubleValue());
        case Value::Type::String: return plist_new_string(v.str().c_str());
        case Value::Type::Data: return plist_new_data(reinterpret_cast<const char*>(v.data().data()), v.data().size());
        case Value::Type::Date: {
            double s = v.date().seconds - kEpochOffset;
            // Rounding down keeps the microseconds from being negative: -0.25 becomes -1 second
            // and 750000 microseconds.
            double whole = std::floor(s);
            return plist_new_date(std::int32_t(whole), std::int32_t(std::lround((s - whole) * 1e6)));
        }
        case Value::Type::Array: {
            plist_t a = plist_new_array();
            for (const auto& e : v.arr()) {
                plist_t n = toNode(e);
                // The failed child was never attached, so freeing the container releases
                // everything built so far.
                if (!n) { plist_free(a); return nullptr; }
                plist_array_append_item(a, n);
            }
            return a;
        }
        case Value::Type::Dict: {
            plist_t d = plist_new_dict();
            for (const auto& [k, e] : v.dict_()) {
                plist_t n = toNode(e);
                if (!n) { plist_free(d); return nullptr; }
                plist_dict_set_item(d, k.c_str(), n);
            }
            return d;
        }
    }
    return nullptr;
}

Value fromNode(plist_t n) {
    switch (plist_get_node_type(n)) {
        case PLIST_BOOLEAN: { std::uint8_t b = 0; plist_get_bool_val(n, &b); return Value(b != 0); }
        case PLIST_UINT: { std::uint64_t u = 0; plist_get_uint_val(n, &u); return Value(std::int64_t(u)); }
        case PLIST_REAL: { double d = 0; plist_get_real_val(n, &d); return Value(d); }
        case PLIST_STRING: {
            char* s = nullptr;
            plist_get_string_val(n, &s);
            // The text is copied into the Value before the library's buffer is freed.
            Value out(std::string(s ? s : ""));
            free(s);
            return out;
        }
        case PLIST_DATA: {
            char* d = nullptr;
            std::uint64_t len = 0;
            plist_get_data_val(n, &d, &len);
            Bytes b(reinterpret_cast<std::uint8_t*>(d), reinterpret_cast<std::uint8_t*>(d) + len);
            free(d);
            return Value(std::move(b));
        }
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(n, &sec, &usec);
            return Value(kit::Date{double(sec) + usec / 1e6 + kEpochOffset});
        }
        case PLIST_ARRAY: {
            Array a;
            std::uint32_t count = plist_array_get_size(n);
            for (std::uint32_t i = 0; i < count; ++i) a.push_back(fromNode(plist_array_get_item(n, i)));
            return Value(std::move(a));
        }
        case PLIST_DICT: {
            Dict d;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(n, &it);
            char* key = nullptr;
            plist_t val = nullptr;
            while (true) {
                plist_dict_next_item(n, it, &key, &val);
                // The library signals the end of the dictionary with a null key.
                if (!key) break;
                d[key] = fromNode(val);
                // Each key is a fresh allocation to be freed here, while val still belongs to the
                // dictionary.
                free(key);
                key = nullptr;
            }
            free(it);
            return Value(std::move(d));
        }
        default: return Value();
    }
}

}  // namespace

std::optional<std::string> toXml(const Value& v) {
    Node n{toNode(v)};
    if (!n.p) return std::nullopt;
    char* xml = nullptr;
    std::uint32_t len = 0;
    plist_to_xml(n.p, &xml, &len);
    if (!xml) return std::nullopt;
    std::string out(xml, len);
    plist_to_xml_free(xml);
    return out;
}

std::optional<Value> fromXml(std::string_view bytes) {
    // Binary input is turned away by its prefix, and the length must fit the 32-bit parameter of
    // plist_from_xml.
    if (bytes.empty() || bytes.substr(0, 6) == "bplist" || bytes.size() > 0xFFFFFFFFu) return std::nullopt;
    Node n;
    plist_from_xml(bytes.data(), std::uint32_t(bytes.size()), &n.p);
    if (!n.p) return std::nullopt;
    return fromNode(n.p);
}

}  // namespace kit::plist::libplist
