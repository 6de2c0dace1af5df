#pragma once
// Whole-file access to the dictionary property lists kept in the documents
// folder ("me.plist", "commonConfig.plist", "firstInStatus.plist" ...).
// A file that is missing, empty, cut short or not a dictionary property list
// reads as missing, so the next whole write simply replaces it.  Reads of a
// file that has not changed are served from kit's property-list cache.

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class PlistStore {
public:
    static std::string path(const std::string& name);
    // The stored dictionary; nothing when there is no readable one.
    static std::optional<kit::Value> read(const std::string& name);
    // The stored dictionary, or an empty one.
    static kit::Value readDict(const std::string& name);
    // The stored dictionary without a copy; null when there is no readable one.
    static std::shared_ptr<const kit::Value> readShared(const std::string& name);
    static bool exists(const std::string& name);
    // Writes the dictionary whole and atomically.  Property lists cannot hold
    // nulls, nor dates outside years 1 to 9999, so those are stored as the
    // empty text at any depth instead of making the write fail.
    static bool write(const std::string& name, kit::Value dict);
    // Sets one key of an existing store; nothing is written when there is
    // no readable store, the key is empty or the value is null.
    static bool setValue(const std::string& name, const std::string& key, const kit::Value& value);
    static bool remove(const std::string& name);

    // Replaces nulls and unstorable dates inside the value, at every depth,
    // by the empty text.
    static void cleanNulls(kit::Value& v);
};

}  // namespace client
