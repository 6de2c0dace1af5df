/*
 * Reads and writes dictionary files by name in the documents folder. Every read goes through
 * readShared, which turns anything but a dictionary into null, so read, readDict and exists agree
 * on what counts as stored. Both ways of writing run cleanNulls before the data reaches the file.
 */
#include "src/session/PlistStore.h"

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/PlistDate.h"
#include "kit/foundation/Sandbox.h"

namespace client {

std::string PlistStore::path(const std::string& name) { return kit::Sandbox::documentPath(name); }

std::shared_ptr<const kit::Value> PlistStore::readShared(const std::string& name) {
    auto v = kit::plist::readShared(path(name));
    if (!v || !v->isDict()) return nullptr;
    return v;
}

std::optional<kit::Value> PlistStore::read(const std::string& name) {
    auto v = readShared(name);
    if (!v) return std::nullopt;
    // The copy lets the caller change the result without touching the shared value.
    return *v;
}

kit::Value PlistStore::readDict(const std::string& name) {
    auto v = readShared(name);
    return v ? *v : kit::Value::dict();
}

// Tests for a readable dictionary, not for a file: a damaged file answers false.
bool PlistStore::exists(const std::string& name) { return readShared(name) != nullptr; }

namespace {

bool unstorable(const kit::Value& v) {
    return v.isNull() || (v.isDate() && !kit::plist::isHoldableDate(v.date().seconds));
}

}  // namespace

// Only the children are replaced, never `v` itself: {a: null, b: [null, 1]} becomes {a: "", b:
// ["", 1]}, while a bare null stays null.
void PlistStore::cleanNulls(kit::Value& v) {
    if (v.isDict()) {
        for (auto& [key, item] : v.dict_()) {
            if (unstorable(item)) item = "";
            else cleanNulls(item);
        }
    } else if (v.isArray()) {
        for (auto& item : v.arr()) {
            if (unstorable(item)) item = "";
            else cleanNulls(item);
        }
    }
}

bool PlistStore::write(const std::string& name, kit::Value dict) {
    if (!dict.isDict()) return false;
    // `dict` was taken by value, so the caller's own dictionary keeps its nulls.
    cleanNulls(dict);
    return kit::plist::writeFile(path(name), std::move(dict));
}

bool PlistStore::setValue(const std::string& name, const std::string& key, const kit::Value& value) {
    if (key.empty() || value.isNull()) return false;
    return kit::plist::updateFile(path(name), [&](kit::Value& dict) {
        if (!dict.isDict()) return false;
        kit::Value& slot = dict[key];
        slot = value;
        if (unstorable(slot)) slot = "";
        // A binary file may hold null markers (or archiver references, read
        // as null) that an XML property list cannot: they are stored as the
        // empty text, as a whole write stores them.
        cleanNulls(dict);
        return true;
    });
}

bool PlistStore::remove(const std::string& name) { return kit::file::remove(path(name)); }

}  // namespace client
