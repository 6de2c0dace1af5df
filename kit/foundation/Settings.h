#pragma once
// Deployment settings: one JSON file of values that belong to a deployment
// (hosts, salts, service keys, outside-service ids and secrets).  Nothing of
// the kind lives in code.

#include <string>

#include "kit/foundation/Value.h"

namespace kit {

class Settings {
public:
    // Reads the file; false (and empty settings) when it is missing or bad.
    static bool load(const std::string& path);
    static void set(Value all);
    static const Value& all();
    // A dotted path into the settings: get("backend.host").
    static const Value& get(const std::string& dottedPath);
    static std::string string(const std::string& dottedPath);
};

}  // namespace kit
