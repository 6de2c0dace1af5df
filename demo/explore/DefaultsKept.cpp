/*
 * Compares the defaults in memory with the preferences file read back from disk, and names the
 * top-level keys whose values differ. Nested values are compared by recursion.
 */
#include "demo/explore/DefaultsKept.h"

#include <cmath>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/UserDefaults.h"

namespace client::explore {

namespace {

bool keptAlike(const kit::Value& set, const kit::Value& kept) {
    // Fractions of a second are dropped: 12.9 matches 12.1, but 13.0 does not match 12.9.
    if (set.isDate() && kept.isDate()) return std::floor(set.date().seconds) == std::floor(kept.date().seconds);
    if (set.isDict() && kept.isDict()) {
        // The loop walks only the keys of set, so the sizes must agree for an extra key in kept to
        // be noticed.
        if (set.dict_().size() != kept.dict_().size()) return false;
        for (const auto& [key, value] : set.dict_()) {
            if (!keptAlike(value, kept[std::string(key)])) return false;
        }
        return true;
    }
    if (set.isArray() && kept.isArray()) {
        if (set.arr().size() != kept.arr().size()) return false;
        for (std::size_t i = 0; i < set.arr().size(); ++i) {
            if (!keptAlike(set.arr()[i], kept.arr()[i])) return false;
        }
        return true;
    }
    return set == kept;
}

}  // namespace

std::string DefaultsKept::file() {
    return kit::Sandbox::preferences() + "/" + kit::Bundle::main().bundleIdentifier + ".plist";
}

std::vector<std::string> DefaultsKept::lost(const kit::Value& set, const kit::Value& kept) {
    std::vector<std::string> out;
    // A set that is no dictionary has no keys to lose. Keys found only in kept are not reported
    // either.
    if (!set.isDict()) return out;
    for (const auto& [key, value] : set.dict_()) {
        if (!keptAlike(value, kept[std::string(key)])) out.emplace_back(key);
    }
    return out;
}

std::vector<std::string> DefaultsKept::lostNow() {
    return lost(kit::UserDefaults::standard().dictionaryRepresentation(), kit::plist::readDict(file()));
}

}  // namespace client::explore
