// Events as pages use them: Event and its kinds made by scripts, and the
// person's taps, dispatched through the capture, target and bubble phases
// over the target's ancestors, the document and the window; listeners
// added with their options (capture, once, passive), the "on" properties
// and attributes, stopPropagation, stopImmediatePropagation and
// preventDefault.  A listener that throws is told as an uncaught error
// (after the script that dispatched, in its entry) and the others still
// run.  Also DOMException, which the other pieces throw.

#include "kit/web/PagePlatform.h"

namespace kit {

namespace {

// An event runs along the path from eventPath. For a p in a div of the page that is p, div, its
// ancestors, document, window. Capturing listeners run from the window inwards, then the target's
// capturing ones, then its others, and a bubbling event goes back out; an element outside the page
// meets only its own ancestors. invoke walks a copy of the listeners, so one added meanwhile waits
// for the next pass, while the removed flag skips one taken out. A once listener is removed before
// its call, so a dispatch from inside it cannot run it again.
constexpr const char* kPageEventsScript = R"JS(
const domExceptionCodes = { IndexSizeError: 1, HierarchyRequestError: 3, WrongDocumentError: 4, InvalidCharacterError: 5,
  NotFoundError: 8, NotSupportedError: 9, InvalidStateError: 11, SyntaxError: 12, InvalidAccessError: 15,
  SecurityError: 18, NetworkError: 19, AbortError: 20, QuotaExceededError: 22, DataCloneError: 25 };
class DOMException extends Error {
  constructor(message, name) {
    super(message === undefined ? "" : toText(message));
    defineProperty(this, "name", { value: name === undefined ? "Error" : toText(name), configurable: true, writable: true });
  }
  get code() { return domExceptionCodes[this.name] || 0; }
}
const eventState = Symbol("event");
class Event {
  constructor(type, init) {
    if (arguments.length < 1) throw new MakeTypeError("Failed to construct 'Event': 1 argument required, but only 0 present.");
    const i = init === undefined || init === null ? {} : init;
    defineProperty(this, eventState, { value: { stop: false, now: false, passive: false, dispatching: false, trusted: false, path: [],
                                                prevented: false, target: null, current: null, phase: 0 } });
    defineProperty(this, "type", { value: toText(type), enumerable: true, configurable: true });
    defineProperty(this, "bubbles", { value: !!i.bubbles, enumerable: true, configurable: true });
    defineProperty(this, "cancelable", { value: !!i.cancelable, enumerable: true, configurable: true });
    defineProperty(this, "composed", { value: !!i.composed, enumerable: true });
    defineProperty(this, "timeStamp", { value: performanceNow(), enumerable: true });
  }
  get isTrusted() { return this[eventState].trusted; }
  get target() { return this[eventState].target; }
  get srcElement() { return this[eventState].target; }
  get currentTarget() { return this[eventState].current; }
  get eventPhase() { return this[eventState].phase; }
  get defaultPrevented() { return this[eventState].prevented; }
  get returnValue() { return !this[eventState].prevented; }
  set returnValue(v) { if (!v) this.preventDefault(); }
  get cancelBubble() { return this[eventState].stop; }
  set cancelBubble(v) { if (v) this[eventState].stop = true; }
  preventDefault() { const s = this[eventState]; if (this.cancelable && !s.passive) s.prevented = true; }
  stopPropagation() { this[eventState].stop = true; }
  stopImmediatePropagation() { const s = this[eventState]; s.stop = true; s.now = true; }
  composedPath() { return this[eventState].dispatching ? this[eventState].path.slice() : []; }
  initEvent(type, bubbles, cancelable) {
    if (this[eventState].dispatching) return;
    defineProperty(this, "type", { value: toText(type) });
    defineProperty(this, "bubbles", { value: !!bubbles });
    defineProperty(this, "cancelable", { value: !!cancelable });
  }
}
// The phases, added in one call to each (a call for each costs the engine more).
const eventPhases = {};
each([["NONE", 0], ["CAPTURING_PHASE", 1], ["AT_TARGET", 2], ["BUBBLING_PHASE", 3]], ([name, value]) => {
  eventPhases[name] = { value, enumerable: true };
});
defineProperties(Event, eventPhases);
defineProperties(Event.prototype, eventPhases);
class CustomEvent extends Event {
  constructor(type, init) {
    super(type, init);
    defineProperty(this, "detail", { value: init && init.detail !== undefined ? init.detail : null, enumerable: true });
  }
}
class UIEvent extends Event {
  constructor(type, init) {
    super(type, init);
    defineProperty(this, "detail", { value: init && init.detail !== undefined ? toNumber(init.detail) : 0, enumerable: true });
  }
}
class MouseEvent extends UIEvent {
  constructor(type, init) {
    super(type, init);
    const i = init || {};
    for (const k of ["screenX", "screenY", "clientX", "clientY", "button", "buttons"]) {
      defineProperty(this, k, { value: toNumber(i[k]) || 0, enumerable: true });
    }
    for (const k of ["ctrlKey", "shiftKey", "altKey", "metaKey"]) defineProperty(this, k, { value: !!i[k], enumerable: true });
    defineProperty(this, "relatedTarget", { value: i.relatedTarget || null, enumerable: true });
  }
  get pageX() { return this.clientX; }
  get pageY() { return this.clientY; }
}
class HashChangeEvent extends Event {
  constructor(type, init) {
    super(type, init);
    defineProperty(this, "oldURL", { value: init && init.oldURL !== undefined ? toText(init.oldURL) : "", enumerable: true });
    defineProperty(this, "newURL", { value: init && init.newURL !== undefined ? toText(init.newURL) : "", enumerable: true });
  }
}
class PopStateEvent extends Event {
  constructor(type, init) {
    super(type, init);
    defineProperty(this, "state", { value: init && init.state !== undefined ? init.state : null, enumerable: true });
  }
}
const windowTarget = { __listeners: {} };
function listenerOptions(options) {
  if (typeof options === "boolean") return { capture: options, once: false, passive: false };
  const o = options === null || typeof options !== "object" ? {} : options;
  return { capture: !!o.capture, once: !!o.once, passive: !!o.passive };
}
// What a listener list belongs to: the window's methods are called on the global.
function targetOf(self) { return self === globalThis || self === undefined ? windowTarget : self; }
const eventTargetMethods = {
  addEventListener(type, fn, options) {
    if (fn === null || fn === undefined) return;
    if (typeof fn !== "function" && typeof fn !== "object") {
      throw new MakeTypeError("Failed to execute 'addEventListener': parameter 2 is not of type 'Object'.");
    }
    const t = targetOf(this), o = listenerOptions(options), key = toText(type);
    const all = t.__listeners[key] || (t.__listeners[key] = []);
    if (all.some(l => l.fn === fn && l.capture === o.capture)) return;
    all.push({ fn, capture: o.capture, once: o.once, passive: o.passive, removed: false });
  },
  removeEventListener(type, fn, options) {
    const t = targetOf(this), o = listenerOptions(options), all = t.__listeners[toText(type)];
    if (!all) return;
    const i = all.findIndex(l => l.fn === fn && l.capture === o.capture);
    if (i >= 0) { all[i].removed = true; all.splice(i, 1); }
  },
  dispatchEvent(event) {
    if (!(event instanceof Event)) throw new MakeTypeError("Failed to execute 'dispatchEvent': parameter 1 is not of type 'Event'.");
    if (event[eventState].dispatching) throw new DOMException("The event is already being dispatched.", "InvalidStateError");
    return !dispatch(targetOf(this), event);
  }
};
class EventTarget {
  constructor() { defineProperty(this, "__listeners", { value: {} }); }
}
each(Object.keys(eventTargetMethods), k => method(EventTarget.prototype, k, eventTargetMethods[k]));
Object.setPrototypeOf(Element.prototype, EventTarget.prototype);
defineProperty(document, "__listeners", { value: {} });
each(Object.keys(eventTargetMethods), k => method(document, k, eventTargetMethods[k]));
// The target, its ancestors, and the document and window above an element of the page's tree.
function eventPath(target) {
  if (target === windowTarget) return [windowTarget];
  if (target === document) return [document, windowTarget];
  const path = [target];
  let top = target;
  for (let up = target.parentNode; up; up = up.parentNode) { path.push(up); top = up; }
  if (top === document.documentElement) path.push(document, windowTarget);
  return path;
}
// The "on" handler of a target for a type: a property set by a script, or
// an attribute's code (bounded as all code handed to the compiler is).
function onHandler(target, type) {
  const owner = target === windowTarget ? globalThis : target;
  const own = owner["on" + type];
  if (typeof own === "function") return own;
  if (target === windowTarget || target === document || typeof target.getAttribute !== "function") return null;
  const code = target.getAttribute("on" + type);
  if (code === null) return null;
  refuseCode("event-handler attribute", code.length, "code");
  return new MakeFunction("event", code);
}
// An error thrown by a listener is told as uncaught, and dispatch goes on.
function reportLater(error) { n.queueMicrotask(() => { throw error; }); }
// The listeners of one target for one pass: the capturing ones, or the
// others (the "on" handler first among them).
function invoke(target, event, phase, capturing) {
  const s = event[eventState];
  s.current = target === windowTarget ? globalThis : target;
  s.phase = phase;
  const self = s.current;
  if (!capturing) {
    const h = onHandler(target, event.type);
    if (h) {
      try { if (h.call(self, event) === false) event.preventDefault(); } catch (e) { reportLater(e); }
      if (s.now) return;
    }
  }
  const all = target.__listeners[event.type];
  if (!all) return;
  for (const l of all.slice()) {
    if (l.removed || l.capture !== capturing) continue;
    if (l.once) eventTargetMethods.removeEventListener.call(target, event.type, l.fn, l.capture);
    s.passive = l.passive;
    try {
      if (typeof l.fn === "function") l.fn.call(self, event);
      else if (typeof l.fn.handleEvent === "function") l.fn.handleEvent(event);
    } catch (e) { reportLater(e); }
    s.passive = false;
    if (s.now) return;
  }
}
// Dispatches an event at a target; true when its default was prevented.
function dispatch(target, event) {
  const s = event[eventState];
  const path = eventPath(target);
  s.dispatching = true;
  s.target = target === windowTarget ? globalThis : target;
  s.path = path.map(t => t === windowTarget ? globalThis : t);
  s.stop = false; s.now = false;
  try {
    for (let i = path.length - 1; i > 0 && !s.stop; --i) invoke(path[i], event, Event.CAPTURING_PHASE, true);
    // At the target, capturing listeners first, then the others.
    if (!s.stop) invoke(path[0], event, Event.AT_TARGET, true);
    if (!s.stop) invoke(path[0], event, Event.AT_TARGET, false);
    if (event.bubbles) for (let i = 1; i < path.length && !s.stop; ++i) invoke(path[i], event, Event.BUBBLING_PHASE, false);
  } finally {
    s.dispatching = false;
    s.current = null;
    s.phase = 0;
  }
  return s.prevented;
}
// The person's tap: a click that bubbles and may be cancelled, trusted.
function personClick(id) {
  const event = new MouseEvent("click", { bubbles: true, cancelable: true, detail: 1, button: 0 });
  event[eventState].trusted = true;
  return dispatch(wrap(id), event);
}
method(Element.prototype, "click", function click() {
  dispatch(this, new MouseEvent("click", { bubbles: true, cancelable: true, detail: 1 }));
});
// Whether a tap on the element reaches a click handler.
function listensForClick(id) {
  for (const t of eventPath(wrap(id))) {
    if (t.__listeners.click && t.__listeners.click.length) return true;
    const owner = t === windowTarget ? globalThis : t;
    if (typeof owner.onclick === "function") return true;
    if (t !== windowTarget && t !== document && typeof t.hasAttribute === "function" && t.hasAttribute("onclick")) return true;
  }
  return false;
}
function fireAt(target, event) { dispatch(target, event); }
Object.assign(world, {
  Event, CustomEvent, UIEvent, MouseEvent, HashChangeEvent, PopStateEvent, EventTarget, DOMException,
  addEventListener(type, fn, options) { eventTargetMethods.addEventListener.call(windowTarget, type, fn, options); },
  removeEventListener(type, fn, options) { eventTargetMethods.removeEventListener.call(windowTarget, type, fn, options); },
  dispatchEvent(event) { return eventTargetMethods.dispatchEvent.call(windowTarget, event); }
});
method(document, "createEvent", function createEvent(kind) {
  const k = toText(kind).toLowerCase();
  const made = k === "customevent" ? new CustomEvent("") : k.startsWith("mouseevent") ? new MouseEvent("") : new Event("");
  return made;
});
Object.assign(pieceHooks, {
  loaded() {
    readyState = "interactive";
    fireAt(document, new Event("DOMContentLoaded", { bubbles: true }));
    readyState = "complete";
    fireAt(windowTarget, new Event("load"));
  },
  click: personClick,
  listens: listensForClick
});
)JS";

}  // namespace

// The script uses names it does not declare, such as defineProperty, Element, document, wrap,
// world and pieceHooks, so it must run where these already exist. It gives back through the last
// two: world receives the event classes and the window's listener methods, pieceHooks the ways in.
// loaded fires DOMContentLoaded at the document with readyState "interactive", then load at the
// window with "complete". click returns true when a listener prevented the default, the opposite
// of what dispatchEvent tells scripts. listens looks along the whole path, so a handler on an
// ancestor counts too.
PagePiece pageEventsPiece() { return {"events", kPageEventsScript, nullptr}; }

}  // namespace kit
