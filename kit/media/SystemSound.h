#pragma once
// Short system sounds played by name (a scan's beep).  There is no speaker:
// each sound played is recorded, in order, for tests and the demo.

#include <string>
#include <vector>

namespace kit {

class Environment;

class SystemSound {
public:
    static SystemSound& shared();

    // Plays the named sound; false for an empty name (nothing to play).
    bool play(const std::string& name);
    const std::vector<std::string>& played() const { return played_; }

private:
    friend class ::kit::Environment;
    SystemSound() = default;
    std::vector<std::string> played_;
};

}  // namespace kit
