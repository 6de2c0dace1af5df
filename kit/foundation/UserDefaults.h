#pragma once
// Small persistent key-value store of the app, kept as a property list under
// Library/Preferences.  Changes stay in memory until synchronize().

#include <string>

#include "kit/foundation/Value.h"

namespace kit {

class UserDefaults {
public:
    static UserDefaults& standard();

    const Value& get(const std::string& key);
    std::string stringForKey(const std::string& key);
    std::int64_t integerForKey(const std::string& key);
    bool boolForKey(const std::string& key);
    // A null value removes the key.
    void set(const std::string& key, Value v);
    void remove(const std::string& key);
    bool synchronize();
    // Everything set, as the app reads it now (registered values left out).
    Value dictionaryRepresentation();
    // Forgets memory and reads the file again (a new launch, in tests).
    void reload();
    // Values read where the user's own are missing; kept in memory for the
    // run, never written to the file.  Later registrations win.
    void registerDefaults(const Value& defaults);

private:
    friend class Environment;
    UserDefaults() = default;
    void ensureLoaded();
    std::string path() const;
    Value store_;
    Value registered_ = Value::dict();
    bool loaded_ = false;
    std::string loadedFrom_;
};

}  // namespace kit
