#pragma once
// Main-queue and background work.

#include <functional>

#include "kit/foundation/RunLoop.h"

namespace kit::dispatch {

// Runs fn on the loop's thread at its next turn (thread-safe).
void async_main(std::function<void()> fn);
// Runs fn on the loop's thread after delay seconds on the clock.
TimerId after(double delaySeconds, std::function<void()> fn);
// Runs work on a small background pool, then done on the loop's thread.
void background(std::function<void()> work, std::function<void()> done = {});
// Runs work on the pool ahead of the jobs waiting there: what frees memory
// goes before the work that would take more.
void backgroundFirst(std::function<void()> work);
// The pool's threads (tests hold each busy).
int backgroundThreads();
// Blocks until every background job handed out so far has finished (tests).
void drainBackground();
// Whether a background job handed out has not finished yet.
bool backgroundBusy();

}  // namespace kit::dispatch
