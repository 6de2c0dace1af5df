#pragma once
// The thread a page's scripts run on: a loop of its own (LoopThread) whose
// engine context (ScriptRuntime) is made there on first use and ended there,
// with its watchdog, when the thread ends.
//
// How a page lives on it (the page's script host moves here; until it has,
// PageScript still runs on the app's thread, and a page made on this one
// still reads its view from here: the app leaves the view be meanwhile).
// Ready for it: the app hears a page's answers through completions only,
// a page's timers, later turns and refused requests' answers run on the
// loop of the thread it lives on, its alerts and messages reach the view on
// the app's thread in order, a script still running when the thread
// ends is stopped there, and the engine ends cleanly whichever thread
// started it.
// - Who owns what.  The page's thread owns the page's global, its world,
//   its element tree (WebDom), its timers, its requests' answers and its
//   log; nothing else touches them.  The app's thread owns the view and the
//   document it draws.  A page without scripts has no thread: one is made
//   when something first runs in the page, as its world is today.
// - How a change reaches layout.  After an entry the page's thread writes
//   out what changed (ChangeReach says what a change reached) and posts it;
//   the app's thread lays it out and draws it when it comes.  A script's
//   read of layout (a box, a computed style) asks the app's thread and
//   waits on the page's side for the answer, as a renderer waits for its
//   layout; the app's thread never waits on a page.
// - How the app's calls come in and their completions go back.  The app's
//   script (evaluateJavaScript), taps, "javascript:" addresses, moves
//   within the page and published objects are posted to the page's loop in
//   the order they were made.  A completion is posted back to the app's
//   loop, so it runs on the app's thread after the page's work queued
//   before it.  The page's calls to the app (messages, alerts, navigations,
//   the title) are posted to the app's loop; those that answer (confirm,
//   prompt, the bridge's calls) wait on the page's side for the answer.
// - How the clock reaches it.  The page's loop follows the app's: on the
//   manual clock the app's advance() tells it each time it moves the clock
//   to and waits, bounded, until the page has run its due timers and what
//   they led to, running meanwhile what the page asks of the app's thread.
//   A test that waits for a page waits for that event, never for a time.
// - Bounds.  The page's time budget, heap, memory and log are its own and
//   enforced on its thread, by its context's watchdog.  A page that is
//   stopped or that its view leaves ends there: its timers and requests
//   are dropped on its thread, its global let go, its context ended and the
//   thread joined.

#include <mutex>
#include <string>

#include "kit/foundation/LoopThread.h"

namespace kit {

class ScriptRuntime;

class PageThread final {
public:
    // name: what tools show of the thread (the page's host, say).  Its
    // engine context is made as it starts.
    explicit PageThread(const std::string& name);
    // The script running on it, if any, is stopped at its next step, and no
    // other starts; then the thread ends (its work dropped, its context
    // ended) and is joined.
    ~PageThread();
    RunLoop& loop() { return thread_.loop(); }

private:
    std::mutex mutex_;
    ScriptRuntime* runtime_ = nullptr;  // the thread's, while it lives (guarded by mutex_)
    bool ending_ = false;               // (guarded by mutex_)
    LoopThread thread_;
};

}  // namespace kit
