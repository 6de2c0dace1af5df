#pragma once
// Small persistent key-value store of the app, kept as a property list under
// Library/Preferences.  What is set is kept without being asked, as the
// platform keeps it: a change is written at a later turn of the run loop
// (every change of one turn in one write), and what is still unwritten when
// the environment ends, or at reload(), is written then.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"

namespace kit {

class UserDefaults {
public:
    static UserDefaults& standard();
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const Value& get(const std::string& key);
    std::string stringForKey(const std::string& key);
    std::int64_t integerForKey(const std::string& key);
    bool boolForKey(const std::string& key);
    // A null value removes the key.
    void set(const std::string& key, Value v);
    void remove(const std::string& key);
    // Writes at once; whether the file holds the store now.
    bool synchronize();
    // Everything set, as the app reads it now (registered values left out).
    Value dictionaryRepresentation();
    // Ends this launch and starts the next (in tests): what is unwritten is
    // written, memory forgotten and the file read again.
    void reload();
    // Values read where the user's own are missing; kept in memory for the
    // run, never written to the file.  Later registrations win.
    void registerDefaults(const Value& defaults);

private:
    friend class Environment;
    UserDefaults() = default;
    void ensureLoaded();
    std::string path() const;
    // A change to write: the save is put in the loop unless one waits there.
    void changed();
    // Writes what is unwritten; a failed write stays unwritten.
    void saveChanges();
    Value store_;
    Value registered_ = Value::dict();
    bool loaded_ = false;
    bool unsaved_ = false;
    std::string loadedFrom_;
    // Held by the save waiting in the loop (gone when it has run or the loop
    // dropped it); it points here until this store goes.
    std::weak_ptr<UserDefaults*> queuedSave_;
};

}  // namespace kit
