#include "kit/foundation/LoopTurn.h"

#include <atomic>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Environment.h"

namespace kit {

namespace {

struct TurnBound {
    std::atomic<double> seconds{LoopTurn::kSeconds};
};

// Each loop's thread is in a turn of its own.
struct TurnState {
    const TurnBound* of = nullptr;  // the environment the turn began in
    double began = 0;  // real seconds
    bool bounded = false;
};

TurnBound& turnBound() { return Environment::current().get<TurnBound>(); }

TurnState& turnState() {
    thread_local TurnState state;
    const TurnBound* bound = &turnBound();
    if (state.of != bound) state = TurnState{bound};
    return state;
}

}  // namespace

void LoopTurn::setSeconds(double seconds) { turnBound().seconds = seconds; }

bool LoopTurn::timeLeft() {
    const TurnState& turn = turnState();
    return !turn.bounded || Clock::realSeconds() - turn.began < turn.of->seconds.load();
}

void LoopTurn::begin(bool bounded) {
    TurnState& turn = turnState();
    turn.bounded = bounded;
    turn.began = Clock::realSeconds();
}

}  // namespace kit
