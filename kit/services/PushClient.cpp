/*
 * Keeps the push registration and a queue of payloads, and reports to a weakly held delegate from
 * tasks posted to the main loop. A start ends in either a refusal or a registration, and payloads
 * queue until the client is started and a delegate is alive. Each posted task carries the
 * generation current when it was posted; a reset raises that number, so older tasks do nothing.
 */
#include "kit/services/PushClient.h"

#include "kit/foundation/Environment.h"

#include <algorithm>
#include <cstdint>

#include "kit/foundation/Random.h"
#include "kit/foundation/RunLoop.h"

namespace kit {
namespace {

// Each random word gives eight digits, the highest first.  Written into the
// string in place: GCC 12 takes appending its pieces for copies out of bounds.
std::string randomHex(int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(std::size_t(std::max(digits, 0)), '0');
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i % 8 == 0) word = random::next32();
        // The top four bits pick the digit and the shift brings up the next four: 0xA1B2C3D4 gives
        // a, 1, b, 2 and so on.
        s[i] = kDigits[word >> 28];
        word <<= 4;
    }
    return s;
}

}  // namespace

PushClient& PushClient::shared() {
    return Environment::current().get<PushClient>();
}

void PushClient::start(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                       std::weak_ptr<PushClientDelegate> listener) {
    delegate_ = std::move(listener);
    appId_ = appId;
    std::string refusal = std::move(rejectNext_);
    // A refusal counts for one start only; the explicit clear is needed because a moved-from
    // string has no guaranteed content.
    rejectNext_.clear();
    if (refusal.empty() && (appId.empty() || appKey.empty() || appSecret.empty())) {
        refusal = "invalid app credentials";
    }
    const std::uint64_t gen = generation_;
    if (!refusal.empty()) {
        RunLoop::main().post([this, gen, refusal] {
            if (gen != generation_) return;
            if (auto d = delegate()) d->pushClientFailed(refusal);
        });
        return;
    }
    started_ = true;
    // The service hands out one client id per installation.
    if (clientId_.empty()) clientId_ = randomHex(32);
    RunLoop::main().post([this, gen] {
        if (gen != generation_ || !started_) return;
        // Registration is announced before the flush, so the delegate has its client id before
        // this task hands over waiting payloads.
        if (auto d = delegate()) d->pushClientRegistered(clientId_);
        flush();
    });
}

void PushClient::runBackground(bool enabled) { runBackground_ = enabled; }

void PushClient::setLocationService(bool enabled, bool userVerify) {
    locationEnabled_ = enabled;
    locationUserVerify_ = userVerify;
}

void PushClient::resume() {
    ++resumeCount_;
    if (!started_) return;
    const std::uint64_t gen = generation_;
    RunLoop::main().post([this, gen] {
        if (gen == generation_) flush();
    });
}

void PushClient::registerDeviceToken(const std::string& token) { deviceToken_ = token; }

bool PushClient::setTags(const std::vector<std::string>& tags) {
    if (!started_ || clientId_.empty()) return false;
    tags_ = tags;
    return true;
}

void PushClient::deliverPayload(const std::string& payload, bool offline) {
    pending_.push_back(Pending{payload, offline});
    if (!started_) return;
    const std::uint64_t gen = generation_;
    RunLoop::main().post([this, gen] {
        if (gen == generation_) flush();
    });
}

void PushClient::flush() {
    if (!started_) return;
    auto d = delegate();
    // Without a live delegate the payloads stay queued for a later flush.
    if (!d) return;
    std::vector<Pending> batch;
    // The queue is emptied before any delegate call, so a payload delivered from inside a callback
    // joins a fresh queue and cannot disturb this loop.
    batch.swap(pending_);
    for (const Pending& p : batch) {
        const std::uint64_t n = nextMessage_++;
        d->pushPayloadReceived(p.payload, "task-" + std::to_string(n), "msg-" + std::to_string(n), p.offline,
                               appId_);
    }
}

void PushClient::rejectNextStart(const std::string& description) {
    // start reads an empty text as no refusal, so an empty description needs a substitute.
    rejectNext_ = description.empty() ? "refused" : description;
}

void PushClient::reset() {
    ++generation_;
    // The assignment below puts every field back to its default, the generation included. Without
    // this copy it would return to 0 and match tasks posted at generation 0.
    const std::uint64_t gen = generation_;
    *this = PushClient();
    generation_ = gen;
}

}  // namespace kit
