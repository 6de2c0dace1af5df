/*
 * Keeps the names of played sounds, in call order and with repeats, on the current environment's
 * instance.
 */
#include "kit/media/SystemSound.h"

#include "kit/foundation/Environment.h"

namespace kit {

SystemSound& SystemSound::shared() { return Environment::current().get<SystemSound>(); }

bool SystemSound::play(const std::string& name) {
    if (name.empty()) return false;
    played_.push_back(name);
    return true;
}

}  // namespace kit
