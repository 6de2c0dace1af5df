/*
 * Holds one tree of settings in the current environment and answers dotted-path lookups in it.
 * Both ways of filling it end in set(), which hands secret-looking values to the log and then
 * replaces the whole tree, merging nothing.
 */
#include "kit/foundation/Settings.h"

#include "kit/foundation/Environment.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"

namespace kit {

namespace {

struct SettingsState {
    Value all = Value::dict();
};
Value& stored() { return Environment::current().get<SettingsState>().all; }

// The whole path is searched, so a parent's name is enough: "push.Token.value" matches, and so
// does "monkey", which contains "key".
bool isSecretPath(const std::string& path) {
    std::string lower = text::toLower(path);
    for (const char* word : {"salt", "pkey", "secret", "key", "token", "password"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

// Every text value below a secret-looking key must stay out of the logs.
void registerSecrets(const Value& v, const std::string& path) {
    if (v.isDict()) {
        for (const auto& [k, e] : v.dict_()) registerSecrets(e, path.empty() ? k : path + "." + k);
    } else if (v.isArray()) {
        // Elements have no name of their own and are judged by the array's path.
        for (const auto& e : v.arr()) registerSecrets(e, path);
    } else if (!v.isBool() && isSecretPath(path)) {
        // A very short value would blank out ordinary words of every line.
        std::string s = v.stringValue();
        if (s.size() >= 4) log::registerSecret(s);
    }
}

}  // namespace

bool Settings::load(const std::string& path) {
    auto bytes = file::read(path);
    std::optional<Value> v;
    if (bytes) v = json::parse(*bytes);
    // JSON whose top level is not a dictionary is refused too, and the earlier settings are
    // dropped.
    if (!v || !v->isDict()) {
        set(Value::dict());
        return false;
    }
    set(std::move(*v));
    return true;
}

void Settings::set(Value all) {
    if (!all.isDict()) all = Value::dict();
    // Must come before the move below, which takes the contents of all.
    registerSecrets(all, "");
    stored() = std::move(all);
}

const Value& Settings::all() { return stored(); }

// Stops at the first null step. The reference points into the stored tree, so do not keep it
// across set().
const Value& Settings::get(const std::string& dottedPath) {
    const Value* v = &stored();
    for (const auto& part : text::split(dottedPath, ".")) {
        v = &(*v)[part];
        if (v->isNull()) return Value::null();
    }
    return *v;
}

std::string Settings::string(const std::string& dottedPath) { return get(dottedPath).stringValue(); }

}  // namespace kit
