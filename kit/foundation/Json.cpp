#include "kit/foundation/Json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kit::json {

namespace {

thread_local std::string tError;

Value fromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return Value();
        case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return Value(j.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            if (u > std::uint64_t(INT64_MAX)) return Value(double(u));
            return Value(std::int64_t(u));
        }
        case nlohmann::json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::json::value_t::string: return Value(j.get_ref<const std::string&>());
        case nlohmann::json::value_t::array: {
            Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromJson(e));
            return Value(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            Dict d;
            for (auto it = j.begin(); it != j.end(); ++it) d.emplace_hint(d.end(), it.key(), fromJson(it.value()));
            return Value(std::move(d));
        }
        default: return Value();
    }
}

bool toJson(const Value& v, nlohmann::json& out) {
    switch (v.type()) {
        case Value::Type::Null: out = nullptr; return true;
        case Value::Type::Bool: out = v.boolValue(); return true;
        case Value::Type::Int: out = v.integerValue(); return true;
        case Value::Type::Real:
            if (!std::isfinite(v.doubleValue())) return false;
            out = v.doubleValue();
            return true;
        case Value::Type::String: out = v.str(); return true;
        case Value::Type::Array: {
            out = nlohmann::json::array();
            for (const auto& e : v.arr()) {
                nlohmann::json je;
                if (!toJson(e, je)) return false;
                out.push_back(std::move(je));
            }
            return true;
        }
        case Value::Type::Dict: {
            out = nlohmann::json::object();
            for (const auto& [k, e] : v.dict_()) {
                nlohmann::json je;
                if (!toJson(e, je)) return false;
                out[k] = std::move(je);
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace

std::optional<Value> parse(std::string_view text) {
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        tError = "The data couldn't be read because it isn't in the correct format.";
        return std::nullopt;
    }
    tError.clear();
    return fromJson(j);
}

std::optional<std::string> write(const Value& v, bool pretty) {
    nlohmann::json j;
    if (!toJson(v, j)) {
        tError = "Invalid type in JSON write";
        return std::nullopt;
    }
    try {
        return j.dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const std::exception& e) {
        tError = e.what();
        return std::nullopt;
    }
}

std::string lastError() { return tError; }

}  // namespace kit::json
