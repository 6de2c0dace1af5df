/*
 * Holds the audio state of the current environment and passes interruptions on to the registered
 * handlers.
 */
#include "kit/media/AudioSession.h"

#include <vector>

#include "kit/foundation/Environment.h"

namespace kit {

AudioSession& AudioSession::shared() { return Environment::current().get<AudioSession>(); }

bool AudioSession::setCategory(Category category) {
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    active_ = active;
    return true;
}

bool AudioSession::requestRecordPermission() {
    // The answer is stored, so later calls return it without asking or counting again.
    if (permission_ == RecordPermission::Undetermined) {
        ++requests_;
        permission_ = answer_ ? RecordPermission::Granted : RecordPermission::Denied;
    }
    return permission_ == RecordPermission::Granted;
}

std::uint64_t AudioSession::addInterruptionHandler(InterruptionHandler handler) {
    // Ids start at 1, which lets a player use 0 for "not registered".
    const std::uint64_t id = nextHandler_++;
    handlers_.emplace(id, std::move(handler));
    return id;
}

void AudioSession::removeInterruptionHandler(std::uint64_t id) { handlers_.erase(id); }

void AudioSession::simulateInterruption(bool began) {
    // A handler may remove itself (or others) while being told.
    std::vector<InterruptionHandler> copy;
    // Map order is registration order, as ids only grow. A handler removed during the round is
    // still called from the copy.
    for (auto& [id, h] : handlers_) copy.push_back(h);
    for (auto& h : copy) {
        if (h) h(began);
    }
}

}  // namespace kit
