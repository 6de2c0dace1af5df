#pragma once
// The process's audio session: the category that says what the app does
// with sound (record, play back ...), whether it is active, the microphone
// permission, and interruptions (a call coming in) that players hear about.
// There is no sound hardware here: the permission a person would give is
// set by tests and the demo, and interruptions are raised by them.

#include <cstdint>
#include <functional>
#include <map>

namespace kit {

class Environment;

class AudioSession {
public:
    enum class Category { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };
    enum class RecordPermission { Undetermined, Denied, Granted };
    using InterruptionHandler = std::function<void(bool began)>;

    static AudioSession& shared();

    bool setCategory(Category category);
    Category category() const { return category_; }
    bool setActive(bool active);
    bool isActive() const { return active_; }

    RecordPermission recordPermission() const { return permission_; }
    // Asks the person when undecided (answered at once with what
    // setPermissionAnswer chose); the reply is whether recording is allowed.
    bool requestRecordPermission();
    // What the person answers when asked (granted unless told otherwise).
    void setPermissionAnswer(bool grant) { answer_ = grant; }
    // Sets the permission as if decided earlier in the settings (tests, demo).
    void simulatePermission(RecordPermission permission) { permission_ = permission; }
    int permissionRequests() const { return requests_; }

    // Players listen while they play; the id removes the handler.
    std::uint64_t addInterruptionHandler(InterruptionHandler handler);
    void removeInterruptionHandler(std::uint64_t id);
    // An interruption begins or ends (tests, demo).
    void simulateInterruption(bool began);

private:
    friend class ::kit::Environment;
    AudioSession() = default;

    Category category_ = Category::SoloAmbient;
    bool active_ = false;
    RecordPermission permission_ = RecordPermission::Undetermined;
    bool answer_ = true;
    int requests_ = 0;
    std::uint64_t nextHandler_ = 1;
    std::map<std::uint64_t, InterruptionHandler> handlers_;
};

}  // namespace kit
