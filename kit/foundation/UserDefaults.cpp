#include "kit/foundation/UserDefaults.h"

#include <utility>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"

namespace kit {

namespace {

// A property list cannot hold a null, and one null would make the whole
// store unwritable: entries that are null are left out, nulls in arrays
// become empty strings (so the other elements keep their places).
void dropNulls(Value& v) {
    if (v.isDict()) {
        auto& d = v.dict_();
        for (auto it = d.begin(); it != d.end();) {
            if (it->second.isNull()) {
                it = d.erase(it);
            } else {
                dropNulls(it->second);
                ++it;
            }
        }
    } else if (v.isArray()) {
        for (auto& e : v.arr()) {
            if (e.isNull()) e = Value("");
            else dropNulls(e);
        }
    }
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    return Environment::current().get<UserDefaults>();
}

// The environment's end is the app's exit: nothing set is lost with it.
UserDefaults::~UserDefaults() {
    if (auto queued = queuedSave_.lock()) *queued = nullptr;
    saveChanges();
}

std::string UserDefaults::path() const {
    return Sandbox::preferences() + "/" + Bundle::main().bundleIdentifier + ".plist";
}

void UserDefaults::ensureLoaded() {
    // A new home (or bundle) means another app's store: the old one keeps
    // what was set in it, and the new one is read afresh.
    std::string p = path();
    if (loaded_ && loadedFrom_ == p) return;
    saveChanges();
    unsaved_ = false;
    store_ = plist::readDict(p);
    loadedFrom_ = p;
    loaded_ = true;
}

const Value& UserDefaults::get(const std::string& key) {
    ensureLoaded();
    const Value& own = std::as_const(store_)[key];
    return own.isNull() ? std::as_const(registered_)[key] : own;
}

Value UserDefaults::dictionaryRepresentation() {
    ensureLoaded();
    return store_.isDict() ? store_ : Value::dict();
}

void UserDefaults::registerDefaults(const Value& defaults) {
    if (!defaults.isDict()) return;
    for (const auto& [key, value] : defaults.dict_()) {
        if (!value.isNull()) registered_[std::string_view(key)] = value;
    }
}

std::string UserDefaults::stringForKey(const std::string& key) {
    const Value& v = get(key);
    return v.isString() || v.isNumber() ? v.stringValue() : std::string();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) { return get(key).integerValue(); }

bool UserDefaults::boolForKey(const std::string& key) { return get(key).boolValue(); }

void UserDefaults::set(const std::string& key, Value v) {
    ensureLoaded();
    if (v.isNull()) {
        remove(key);
        return;
    }
    dropNulls(v);
    store_[std::string_view(key)] = std::move(v);
    changed();
}

void UserDefaults::remove(const std::string& key) {
    ensureLoaded();
    if (!store_.has(key)) return;
    store_.erase(key);
    changed();
}

void UserDefaults::changed() {
    unsaved_ = true;
    if (!queuedSave_.expired()) return;
    // Off the caller's path, and once for all the changes until then.
    auto queued = std::make_shared<UserDefaults*>(this);
    queuedSave_ = queued;
    RunLoop::main().postLater([queued] {
        UserDefaults* self = *queued;
        if (!self) return;
        self->queuedSave_.reset();
        self->saveChanges();
    });
}

void UserDefaults::saveChanges() {
    if (!loaded_ || !unsaved_) return;
    if (plist::writeFile(loadedFrom_, store_)) unsaved_ = false;
}

bool UserDefaults::synchronize() {
    ensureLoaded();
    unsaved_ = true;
    saveChanges();
    return !unsaved_;
}

void UserDefaults::reload() {
    saveChanges();
    loaded_ = false;
    ensureLoaded();
}

}  // namespace kit
