#pragma once
// kit::Value: the one dynamic value of the platform layer.  Replies, request
// parameters, property-list stores and user defaults all hold Values.
//
// Readings follow the loose rules of a dynamic object runtime: a missing key
// reads as null, null reads as 0, "" or false, and a string reads as a number
// by its leading digits ("12abc" is 12, "abc" is 0, "1.9" is 1).

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kit {

class Value;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value>;
using Bytes = std::vector<std::uint8_t>;

// A point in time, seconds since 1970-01-01 00:00:00 UTC.
struct Date {
    double seconds = 0;
    bool operator==(const Date&) const = default;
};

class Value {
public:
    enum class Type { Null, Bool, Int, Real, String, Data, Date, Array, Dict };

    Value() = default;
    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    // Frees nested containers without recursing once they nest deep.
    ~Value() {
        if (isArray() || isDict()) releaseNested();
    }
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t(i)) {}
    Value(long i) : v_(std::int64_t(i)) {}
    Value(long long i) : v_(std::int64_t(i)) {}
    Value(unsigned i) : v_(std::int64_t(i)) {}
    Value(unsigned long i) : v_(std::int64_t(i)) {}
    Value(unsigned long long i) : v_(std::int64_t(i)) {}
    Value(double d) : v_(d) {}
    Value(float d) : v_(double(d)) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Bytes d) : v_(std::move(d)) {}
    Value(kit::Date d) : v_(d) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dict d) : v_(std::move(d)) {}
    // Value{{"k", 1}, {"j", "x"}} builds a dictionary.
    Value(std::initializer_list<std::pair<const std::string, Value>> items) : v_(Dict(items)) {}

    static Value array(std::initializer_list<Value> items = {}) { return Value(Array(items)); }
    static Value dict() { return Value(Dict{}); }

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInt() || isReal() || isBool(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }

    // Readings.
    int intValue() const { return int(integerValue()); }
    std::int64_t integerValue() const;
    double doubleValue() const;
    float floatValue() const { return float(doubleValue()); }
    bool boolValue() const;
    // Strings as themselves; numbers in decimal; null and containers as "".
    std::string stringValue() const;

    // Direct access; the caller checks the type first (wrong type reads empty).
    const std::string& str() const;
    const Bytes& data() const;
    kit::Date date() const;
    const Array& arr() const;
    Array& arr();          // turns a non-array into an empty array
    const Dict& dict_() const;
    Dict& dict_();         // turns a non-dictionary into an empty dictionary

    // Reading that never changes the value, whatever its constness: a missing
    // key, an index out of range or the wrong type reads null.  Read paths use
    // these; the mutable operator[] and at() below are for writing.
    const Value& get(std::string_view key) const { return (*this)[key]; }
    const Value& get(std::size_t i) const { return at(i); }

    // Dictionary access.  The const form reads null for a missing key or a
    // non-dictionary; the mutable form makes the value a dictionary.
    const Value& operator[](std::string_view key) const;
    Value& operator[](std::string_view key);
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Value& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    bool has(std::string_view key) const;
    void erase(std::string_view key);
    // Array access; out of range reads null.
    const Value& at(std::size_t i) const;
    Value& at(std::size_t i);
    void push(Value v);
    // Elements of an array or entries of a dictionary; 0 for anything else.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    bool operator==(const Value& o) const { return v_ == o.v_; }
    bool operator!=(const Value& o) const { return !(*this == o); }

    // A short human-readable description, for logs.  Any depth.
    std::string description() const;

    static const Value& null();

private:
    void releaseNested() noexcept;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, kit::Date, Array, Dict> v_;
};

// Reads a decimal integer the way a string object would: leading blanks, an
// optional sign, then digits up to the first non-digit ("12abc" is 12).
std::int64_t leadingInteger(std::string_view s);
// Reads a floating-point number from the start of a text ("1.5x" is 1.5).
double leadingDouble(std::string_view s);

}  // namespace kit
