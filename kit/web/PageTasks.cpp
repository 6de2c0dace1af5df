// Tasks a page queues besides its timers: microtasks, queued on the
// engine's job queue among the promise jobs (so they run in order with
// them, after the script that queued them, inside its entry's budget), and
// animation frames, on the app's clock as the timers are; and the page's
// clock (performance.now) that both are told.

#include "kit/foundation/Clock.h"
#include "kit/web/PageContext.h"
#include "kit/web/PagePlatform.h"
#include "kit/web/ScriptRuntime.h"

namespace kit {

namespace {

bool taskQueueMicrotask(JSContext* cx, JS::CallArgs& args, PageContext&) {
    if (!args.get(0).isObject() || !JS::IsCallable(&args.get(0).toObject())) {
        JS_ReportErrorASCII(cx, "Failed to execute 'queueMicrotask': The callback provided as parameter 1 is not a function.");
        return false;
    }
    JSObject* global = JS::CurrentGlobalOrNull(cx);
    if (global) ScriptRuntime::forThisThread().enqueueJob(global, &args.get(0).toObject());
    return true;
}

// The app's clock in milliseconds.
bool taskClock(JSContext*, JS::CallArgs& args, PageContext&) {
    args.rval().setNumber(Clock::now() * 1000);
    return true;
}

const JSFunctionSpec kPageTaskNatives[] = {
    JS_FN("queueMicrotask", pageNative<taskQueueMicrotask>, 1, 0),
    JS_FN("clock", pageNative<taskClock>, 0, 0),
    JS_FS_END};

constexpr const char* kPageTasksScript = R"JS(
const pageStart = n.clock();
function performanceNow() { return n.clock() - pageStart; }
const performance = { now: performanceNow, get timeOrigin() { return pageStart; } };
function queueMicrotask(callback) {
  if (typeof callback !== "function") {
    throw new MakeTypeError("Failed to execute 'queueMicrotask': The callback provided as parameter 1 is not a function.");
  }
  n.queueMicrotask(callback);
}
// Animation frames: the callbacks asked for before a frame run together,
// each told the frame's time, a sixtieth of a second on.
const frameCallbacks = new Map();
let lastFrame = 0, frameTimer = 0;
function runFrame() {
  frameTimer = 0;
  const due = Array.from(frameCallbacks);
  frameCallbacks.clear();
  const now = performanceNow();
  for (const [id, callback] of due) {
    try { callback(now); } catch (e) { reportLater(e); }
  }
}
function requestAnimationFrame(callback) {
  if (typeof callback !== "function") {
    throw new MakeTypeError("Failed to execute 'requestAnimationFrame': The callback provided as parameter 1 is not a function.");
  }
  if (!frameTimer) frameTimer = addTimer(runFrame, 1000 / 60, [], false);
  if (!frameTimer) return 0;
  frameCallbacks.set(++lastFrame, callback);
  return lastFrame;
}
function cancelAnimationFrame(id) { frameCallbacks.delete(toNumber(id)); }
Object.assign(world, { queueMicrotask, requestAnimationFrame, cancelAnimationFrame, performance });
)JS";

}  // namespace

PagePiece pageTasksPiece() { return {"tasks", kPageTasksScript, kPageTaskNatives}; }

}  // namespace kit
