#include "src/session/PlistStore.h"

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"

namespace client {

std::string PlistStore::path(const std::string& name) { return kit::Sandbox::documentPath(name); }

std::optional<kit::Value> PlistStore::read(const std::string& name) {
    auto v = kit::plist::readFile(path(name));
    if (!v || !v->isDict()) return std::nullopt;
    return v;
}

kit::Value PlistStore::readDict(const std::string& name) {
    auto v = read(name);
    return v ? std::move(*v) : kit::Value::dict();
}

bool PlistStore::exists(const std::string& name) { return read(name).has_value(); }

void PlistStore::cleanNulls(kit::Value& v) {
    if (v.isDict()) {
        for (auto& [key, item] : v.dict_()) {
            if (item.isNull()) item = "";
            else cleanNulls(item);
        }
    } else if (v.isArray()) {
        for (auto& item : v.arr()) {
            if (item.isNull()) item = "";
            else cleanNulls(item);
        }
    }
}

bool PlistStore::write(const std::string& name, kit::Value dict) {
    if (!dict.isDict()) return false;
    cleanNulls(dict);
    return kit::plist::writeFile(path(name), dict);
}

bool PlistStore::setValue(const std::string& name, const std::string& key, const kit::Value& value) {
    if (key.empty() || value.isNull()) return false;
    auto dict = read(name);
    if (!dict) return false;
    (*dict)[key] = value;
    return write(name, std::move(*dict));
}

bool PlistStore::remove(const std::string& name) { return kit::file::remove(path(name)); }

}  // namespace client
