#include "kit/foundation/LoopTurn.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Environment.h"

namespace kit {

namespace {

struct TurnState {
    double seconds = LoopTurn::kSeconds;
    double began = 0;  // real seconds
    bool bounded = false;
};

TurnState& turnState() { return Environment::current().get<TurnState>(); }

}  // namespace

void LoopTurn::setSeconds(double seconds) { turnState().seconds = seconds; }

bool LoopTurn::timeLeft() {
    const TurnState& turn = turnState();
    return !turn.bounded || Clock::realSeconds() - turn.began < turn.seconds;
}

void LoopTurn::begin(bool bounded) {
    TurnState& turn = turnState();
    turn.bounded = bounded;
    turn.began = Clock::realSeconds();
}

}  // namespace kit
