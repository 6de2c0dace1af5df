#include "kit/foundation/Environment.h"

#include <cstdio>
#include <cstdlib>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/PictureMemory.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"

namespace kit {

namespace {

std::atomic<Environment*> gCurrent{nullptr};
Environment* gProcessDefault = nullptr;
std::mutex gDefaultMu;

}  // namespace

namespace detail {
std::size_t nextSlotId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

Environment::Environment(EnvironmentOptions options)
    : options_(std::move(options)), previous_(gCurrent.exchange(this)) {
    // The core is made first so that it is torn down last: whatever a later
    // slot does in its destructor (log, cancel a timer, post) still works.
    log::setQuiet(options_.quietLogs);
    memory::keepPictureSizedBlocks();
    Clock::isManual();
    Sandbox::home();
    Settings::all();
    if (options_.manualClockStart) Clock::useManual(*options_.manualClockStart);
    if (!options_.home.empty()) Sandbox::setHome(options_.home);
    if (!options_.settingsFile.empty()) Settings::load(options_.settingsFile);
    if (options_.settings) Settings::set(*options_.settings);
    if (options_.randomSeed) random::seed(*options_.randomSeed);
    RunLoop::main();  // owned by the thread that makes the environment
    NotificationCenter::defaultCenter();
}

Environment::~Environment() {
    // The last made goes first.  A slot stays reachable while its destructor
    // runs; one that a destructor makes anew is destroyed in turn.
    while (true) {
        Owned next;
        {
            std::lock_guard<std::recursive_mutex> lock(mu_);
            if (made_.empty()) break;
            next = made_.back();
            made_.pop_back();
        }
        next.destroy(next.object);
        std::lock_guard<std::recursive_mutex> lock(mu_);
        if (next.id < kMaxSlots) table_[next.id].store(nullptr, std::memory_order_release);
    }
    Environment* self = this;
    if (!gCurrent.compare_exchange_strong(self, previous_)) {
        // Not the innermost one: environments must end in reverse order.
        std::fprintf(stderr, "kit::Environment destroyed out of order\n");
        std::abort();
    }
}

Environment& Environment::current() {
    if (Environment* e = gCurrent.load(std::memory_order_acquire)) return *e;
    std::lock_guard<std::mutex> lock(gDefaultMu);
    if (Environment* e = gCurrent.load(std::memory_order_acquire)) return *e;
    // Deliberately never destroyed: code may still run during process exit.
    if (!gProcessDefault) gProcessDefault = new Environment();
    return *gProcessDefault;
}

bool Environment::exists() {
    Environment* e = gCurrent.load(std::memory_order_acquire);
    return e && e != gProcessDefault;
}

std::size_t Environment::slotCount() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return made_.size();
}

void* Environment::lookup(std::size_t id) const {
    if (id < kMaxSlots) return table_[id].load(std::memory_order_acquire);
    for (const auto& o : made_) {
        if (o.id == id) return o.object;
    }
    return nullptr;
}

void Environment::adopt(std::size_t id, void* object, void (*destroy)(void*)) {
    made_.push_back({id, object, destroy});
    if (id < kMaxSlots) table_[id].store(object, std::memory_order_release);
}

}  // namespace kit
