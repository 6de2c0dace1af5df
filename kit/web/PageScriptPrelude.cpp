/*
 * Builds, as text, the JavaScript that gives a page its world: one script that sets the world up,
 * and a function for a piece that is made only when it is first needed. The set-up script joins
 * the core, the pieces without globals, an object of shared helpers and a closing part into a
 * single function, whose call gives back the hooks the app's side drives. A wrapped piece takes
 * those same helpers as its parameters and returns its members, which the closing part defines on
 * the window. One list of helper names produces both the object and the parameters, so the two
 * forms stay in step.
 */
#include "kit/web/PageScriptPrelude.h"

#include <string>
#include <string_view>

#include "kit/web/PagePlatform.h"

namespace kit {

namespace {

// The core of the page's world, up to where the pieces' scripts run.
constexpr const char* kWorldCore = R"JS((function () {
"use strict";
const n = globalThis.__kitNatives;
delete globalThis.__kitNatives;
// Everything a guard reads or calls is taken here, before any page script
// runs: a page may replace the globals and methods of its world, and a
// guard that looked them up when called would measure what the page says.
// Values are converted once, and what was counted is what the engine gets.
const { apply, construct } = Reflect, global = globalThis;
const promiseThen = Promise.prototype.then;
const defineProperty = Object.defineProperty, defineProperties = Object.defineProperties, getPrototypeOf = Object.getPrototypeOf;
const describe = Object.getOwnPropertyDescriptor, hasOwn = Object.prototype.hasOwnProperty;
const toText = String;
// As Number's and Math's own, for what they are given here: the set-up
// makes neither object, which the engine makes when a page first names one.
// Negating converts as Number does (its valueOf called once, a BigInt kept).
const toNumber = v => { const negated = -v; return typeof negated === "bigint" ? +`${-negated}` : -negated; };
const trunc = v => v % 1 !== v % 1 ? v : v - v % 1 || v * 0;
const max = (a, b) => a !== a ? a : b !== b ? b : a > b || (a === b && 1 / a > 0) ? a : b;
const floor = v => { const t = trunc(v); return v < t ? t - 1 : t; };
const MakeArray = Array, arrayFrom = Array.from, MakeRangeError = RangeError, MakeTypeError = TypeError;
const MakeProxy = Proxy, MakeSymbol = Symbol, MakeMap = Map, MakeObject = Object, ownKeys = Object.keys;
const indexOf = String.prototype.indexOf, includes = String.prototype.includes;
const symbols = { match: Symbol.match, matchAll: Symbol.matchAll, search: Symbol.search, replace: Symbol.replace, iterator: Symbol.iterator };
// What one call may build is bounded before the engine starts on it.
const maxString = n.limit("string"), maxArray = n.limit("array"), maxMessage = n.limit("message");
function tooLong(what) { return new MakeRangeError(what + " is longer than a page may build"); }
// The world's set-up runs once in each page.  Its loops call a function for
// each item, so that the set-up's own count of steps stays below the one at
// which the engine compiles a function to machine code: the set-up would be
// compiled whole, in every page, for code that never runs again.  Each
// loop's body is small, and so is what the engine compiles of it or of this.
function each(items, body) { for (let i = 0; i < items.length; ++i) body(items[i]); }
each(["repeat", "padStart", "padEnd"], name => {
  const original = String.prototype[name];
  defineProperty(String.prototype, name, { configurable: true, writable: true, value: {
    [name](count, filler) {
      const s = toText(this), c = toNumber(count);
      const length = name === "repeat" ? s.length * max(0, trunc(c) || 0) : trunc(c) || 0;
      if (length > maxString) throw tooLong("The string");
      return filler === undefined ? apply(original, s, [c]) : apply(original, s, [c, filler]);
    } }[name] });
});
// A native that parses, splits, encodes or rewrites a string runs to its end
// once started (the watchdog cannot stop it), so the code units it would take
// or make are counted first, from its text however that was built.
const maxNative = n.limit("native");
function bounded(owner, name, units, label) {
  const original = owner[name];
  defineProperty(owner, name, { configurable: true, writable: true, value: {
    [name](...args) {
      if (owner === String.prototype && (this === undefined || this === null)) return apply(original, this, args);
      const self = owner === String.prototype ? toText(this) : this;
      const count = units(self, args);
      if (count > maxNative) {
        n.refuseNative(label || name, count);
        throw tooLong("The text for " + (label || name));
      }
      return apply(original, self, args);
    } }[name] });
}
const text = v => typeof v === "string" ? v : toText(v);
bounded(JSON, "parse", (self, args) => {
  args[0] = text(args[0]);
  if (args[0].length <= maxNative && n.tooDeep(args[0])) throw new RangeError("The text for JSON.parse nests deeper than a page may parse");
  return args[0].length;
}, "JSON.parse");
bounded(String.prototype, "split", s => s.length);
each(["encodeURI", "encodeURIComponent"], name => bounded(globalThis, name, (self, args) => {
  args[0] = text(args[0]);
  return args[0].length * 9;  // a character of three UTF-8 bytes, each written as %XX
}));
each(["decodeURI", "decodeURIComponent"], name => bounded(globalThis, name, (self, args) => {
  args[0] = text(args[0]);
  return args[0].length;
}));
bounded(String.prototype, "normalize", (s, args) => {
  const form = args[0] === undefined ? "NFC" : args[0] = text(args[0]);
  return s.length * (form === "NFKC" || form === "NFKD" ? 18 : 4);  // Unicode's bounds on how far a text grows
});
// What a replacement may make: each match's replacement, and with "$"
// references the text they copy (the matched text or the parts around it).
function occurrences(s, part) { let count = 0, at = 0; while ((at = apply(indexOf, s, [part, at])) >= 0) { ++count; at += part.length; } return count; }
// A regular expression whose flags the engine reads from its own slots: one
// of the prototype's getters, untouched, and nothing of its own in the way.
const regExpProto = RegExp.prototype, regExpGlobal = describe(regExpProto, "global").get;
const regExpFlags = describe(regExpProto, "flags").get, regExpReplace = regExpProto[symbols.replace];
function plainRegExp(re) {
  if (getPrototypeOf(re) !== regExpProto || apply(hasOwn, re, ["flags"]) || apply(hasOwn, re, ["global"])) return false;
  const g = describe(regExpProto, "global"), f = describe(regExpProto, "flags");
  return !!g && g.get === regExpGlobal && !!f && f.get === regExpFlags;
}
each(["replace", "replaceAll"], name => bounded(String.prototype, name, (s, args) => {
  let pattern = args[0], replacer;
  if (pattern !== null && (typeof pattern === "object" || typeof pattern === "function")) {
    replacer = pattern[symbols.replace];
    // The engine makes the object's text of it, as counted here, once.
    if (replacer === undefined || replacer === null) pattern = args[0] = text(pattern);
  } else {
    pattern = args[0] = text(pattern);
  }
  let matches = 1;
  if (typeof pattern === "string") {
    if (name === "replaceAll") matches = floor(s.length / max(1, pattern.length)) + 1;
  } else if (replacer === regExpReplace && isRegExp(pattern)) {
    // Every place may match, unless the engine's own view of its flags says it is not global.
    if (!plainRegExp(pattern) || apply(regExpGlobal, pattern, [])) matches = s.length + 1;
  } else {
    matches = s.length + 1;
  }
  if (typeof args[1] === "function") {
    // A replacing function's results are counted as it gives them.
    const replacing = args[1];
    let made = s.length;
    args[1] = function () {
      const r = text(replacing.apply(undefined, arguments));
      made += r.length;
      if (made > maxNative) { n.refuseNative(name, made); throw tooLong("The text for " + name); }
      return r;
    };
    return s.length;
  }
  const r = args[1] = text(args[1]);
  const around = occurrences(r, "$`") + occurrences(r, "$'"), copies = occurrences(r, "$") - around;
  return s.length + matches * (r.length + around * s.length) + copies * s.length;
}));
// A buffer is made of a length; a typed array of a length, over a buffer
// (no copy), as a copy of a typed array (whose length the engine knows), or
// of the items of any other object, taken here once into an array of the
// engine's own (a page could tell one length and then hand over another).
// The engine makes its typed arrays and buffers together when a page first
// names one, or a native first makes one (PageScript's resolve hook), and
// each is guarded then, before the page has it: what is read or called here
// is the engine's own, as a page may have changed the rest by then.
function guardArrays(...names) {
  each(names, name => {
    const own = describe(global, name), made = own && own.value;
    if (typeof made !== "function") return;
    const perItem = describe(made, "BYTES_PER_ELEMENT"), width = perItem ? perItem.value : 1, buffer = !perItem;
    const lengthOf = a => typeof a === "symbol" || typeof a === "bigint" ? 0 : toNumber(a);
    const bytesOf = args => {
      const a = args[0];
      if (buffer || a === null || (typeof a !== "object" && typeof a !== "function")) {
        if (typeof a === "object" && a !== null || typeof a === "function") args[0] = toNumber(a);
        return lengthOf(args[0]) * width;
      }
      const items = n.typedLength(a);
      if (items >= 0) return items * width;
      if (items === -2) return 0;
      let copy;
      if (a[symbols.iterator] === undefined || a[symbols.iterator] === null) {
        // Its length read once, as the engine would, and its items by that.
        const length = lengthOf(a.length);
        if (!(length * width <= maxArray)) return length * width;
        copy = [];
        for (let i = 0; i < length; ++i) copy[i] = a[i];
      } else {
        copy = apply(arrayFrom, MakeArray, [a]);
      }
      args[0] = copy;
      return copy.length * width;
    };
    // A handler of no prototype: a trap a page put on Object.prototype would be
    // handed the engine's own constructor.  The arrays the engine makes name
    // the guard as their constructor too.
    const guard = new MakeProxy(made, { __proto__: null, construct(target, args, newTarget) {
      if (bytesOf(args) > maxArray) throw tooLong("The array");
      return construct(target, args, newTarget === guard ? target : newTarget);
    } });
    defineProperty(made.prototype, "constructor", { __proto__: null, value: guard, writable: true, configurable: true });
    defineProperty(global, name, { __proto__: null, value: guard, writable: true, configurable: true });
  });
}
// Code for the compiler is bounded by its length, as the app rules
// (n.compiles); eval's by the engine, which asks the app too.  A function
// constructor first builds its code from its arguments, which are counted
// before it starts on that.
function refuseCode(way, units, what) {
  if (!n.compiles(way, units)) throw tooLong("The " + what + " for " + way);
}
const MakeFunction = Function;
// The function constructors: Function's here, the generator and async kinds'
// as the engine makes them, which it does for the first code that holds such
// a function: PageScript guards them before that code is compiled.  So the
// world's own scripts hold none (the engine would make them, unguarded, in
// every page), and what is read here is the engine's own.
function guardFunctions(kinds) {
  each(kinds, made => {
    const way = made.name;
    const bound = args => {
      let units = 0;
      for (let i = 0; i < args.length; ++i) {
        args[i] = typeof args[i] === "string" ? args[i] : `${args[i]}`;
        units += args[i].length;
      }
      refuseCode(way, units, "code");
    };
    const guard = new MakeProxy(made, { __proto__: null,
      apply(target, self, args) { bound(args); return apply(target, self, args); },
      construct(target, args, newTarget) {
        bound(args);
        return construct(target, args, newTarget === guard ? target : newTarget);
      }
    });
    defineProperty(made.prototype, "constructor", { __proto__: null, value: guard, writable: made === MakeFunction, configurable: true });
    if (made === MakeFunction) defineProperty(global, "Function", { __proto__: null, value: guard, writable: true, configurable: true });
  });
}
guardFunctions([MakeFunction]);
// A pattern's source goes to the engine's pattern compiler, which runs to its
// end as the script compiler does.  Every way a script builds a pattern from
// a string is bounded: the constructor (however reached), compile, and the
// string methods that make one of a string.  A regular expression's own
// source was bounded when it was made, so one copied from it passes.
const MakeRegExp = RegExp, regExpSource = Object.getOwnPropertyDescriptor(RegExp.prototype, "source").get;
function isRegExp(v) {
  if (v === null || (typeof v !== "object" && typeof v !== "function") || v === MakeRegExp.prototype) return false;
  try { apply(regExpSource, v, []); return true; } catch (e) { return false; }
}
function likeRegExp(v) {
  if (v === null || (typeof v !== "object" && typeof v !== "function")) return false;
  const m = v[symbols.match];
  return m !== undefined ? !!m : isRegExp(v);
}
// The pattern and flags the engine's constructor is handed: strings taken
// once, so that what was counted is what is compiled.
function patternOf(way, p, flags, honourMatch) {
  if (isRegExp(p)) return [p, flags];
  let source = p;
  if (honourMatch && likeRegExp(p)) {
    source = p.source;
    if (flags === undefined) flags = p.flags;
  }
  source = source === undefined ? "" : text(source);
  refuseCode(way, source.length, "pattern");
  return [source, flags === undefined ? undefined : text(flags)];
}
const regExpGuard = new MakeProxy(MakeRegExp, { __proto__: null,
  apply(target, self, args) {
    // RegExp(re) hands back re itself, as the engine's own does.
    if (args[1] === undefined && likeRegExp(args[0]) && args[0].constructor === regExpGuard) return args[0];
    return apply(target, self, patternOf("RegExp", args[0], args[1], true));
  },
  construct(target, args, newTarget) {
    return construct(target, patternOf("RegExp", args[0], args[1], true), newTarget === regExpGuard ? target : newTarget);
  }
});
Object.defineProperty(MakeRegExp.prototype, "constructor", { value: regExpGuard, writable: true, configurable: true });
Object.defineProperty(globalThis, "RegExp", { value: regExpGuard, writable: true, configurable: true });
// One descriptor of no prototype for every method: a module's are added
// once a page could have put a "get" on Object.prototype.
const methodShape = { __proto__: null, configurable: true, writable: true, value: undefined };
function method(owner, key, body) { methodShape.value = body; defineProperty(owner, key, methodShape); methodShape.value = undefined; }
const compile = MakeRegExp.prototype.compile;
if (typeof compile === "function") {
  method(MakeRegExp.prototype, "compile", { compile(p, f) { return apply(compile, this, patternOf("compile", p, f, false)); } }.compile);
}
// A copy made from its receiver: any object but a regular expression could
// hand the engine's own constructor a pattern of its choosing.
each([Symbol.split, Symbol.matchAll], symbol => {
  const original = MakeRegExp.prototype[symbol];
  method(MakeRegExp.prototype, symbol, { [symbol](...args) {
    if (!isRegExp(this)) throw new MakeTypeError("RegExp.prototype[" + toText(symbol) + "] needs a regular expression");
    return apply(original, this, args);
  } }[symbol]);
});
// As the engine's own: a matcher the argument has is called, else a pattern
// is made of the argument's text (taken once, and counted).
each([["match", undefined], ["matchAll", "g"], ["search", undefined]], ([name, flags]) => {
  const symbol = symbols[name];
  method(String.prototype, name, { [name](regexp) {
    if (this === undefined || this === null) throw new MakeTypeError("String.prototype." + name + " called on null or undefined");
    if (regexp !== undefined && regexp !== null) {
      if (name === "matchAll" && likeRegExp(regexp)) {
        const f = regexp.flags;
        if (f === undefined || f === null || !apply(includes, text(f), ["g"])) throw new MakeTypeError("matchAll must be called with a global RegExp");
      }
      const matcher = regexp[symbol];
      if (matcher !== undefined && matcher !== null) return apply(matcher, regexp, [this]);
    }
    const source = regexp === undefined ? "" : text(regexp), s = text(this);
    refuseCode(name, source.length, "pattern");
    return new MakeRegExp(source, flags)[symbol](s);
  } }[name]);
});
// A module's bytes go to the engine's compiler as code does (validating
// them is most of a compile's work), measured as the engine sees them (a
// buffer's or view's own length, which no property of the page can change).
// The engine makes its WebAssembly object when a script first names it,
// and it is guarded then, before the script has it.
function guardModules(W) {
  if (W === null || typeof W !== "object") return;
  const Module = W.Module;
  const bytesOf = b => max(0, n.bufferBytes(b));
  const guard = new MakeProxy(Module, { __proto__: null, construct(target, args, newTarget) {
    refuseCode("WebAssembly", bytesOf(args[0]), "module");
    return construct(target, args, newTarget === guard ? target : newTarget);
  } });
  method(Module.prototype, "constructor", guard);
  method(W, "Module", guard);
  // The promise ways (compile, and instantiate of bytes) end before they
  // compile, as the engine is given no thread to hand their results back
  // on; they are bounded all the same.
  each(["validate", "compile", "instantiate"], name => {
    const original = W[name];
    if (typeof original !== "function") return;
    method(W, name, { [name](b, ...rest) { refuseCode("WebAssembly", bytesOf(b), "module"); return apply(original, W, [b, ...rest]); } }[name]);
  });
}
// A message's text, or null when it would pass the limit (found out before it is all built).
function boundedJson(value) {
  if (typeof value === "string") return value.length > maxMessage ? null : JSON.stringify(value);
  let size = 0;
  try {
    return JSON.stringify(value, function (key, v) {
      size += String(key).length + (typeof v === "string" ? v.length : 8);
      if (size > maxMessage) throw tooLong("The message");
      return v;
    });
  } catch (e) {
    if (size > maxMessage) return null;
    throw e;
  }
}
const wrappers = new Map();
// What wraps a node of the tree (the nodes' piece wraps text nodes too).
let wrapperOf = id => new Element(id);
function wrap(id) {
  if (!id) return null;
  let w = wrappers.get(id);
  if (!w) { w = wrapperOf(id); wrappers.set(id, w); }
  return w;
}
function list(ids) { return ids ? ids.map(wrap) : []; }
// What a query found, as a browser's static list of nodes: an array whose
// length is known at once and whose nodes are wrapped as the page reads them
// by their place, so that a count or a look at a few of a large page's
// elements costs no wrapper for each of them.  Whatever else sees the list's
// own properties (a key listed or tested, a change, an array method's walk)
// has them all made first, and from then on it is a plain array.
const reflect = { __proto__: null, get: Reflect.get, set: Reflect.set, has: Reflect.has, ownKeys: Reflect.ownKeys,
  getOwnPropertyDescriptor: Reflect.getOwnPropertyDescriptor, defineProperty: Reflect.defineProperty,
  deleteProperty: Reflect.deleteProperty, preventExtensions: Reflect.preventExtensions };
class FoundNodes {
  constructor(ids) { this.ids = ids; this.whole = false; }
  at(items, i) {
    if (!apply(hasOwn, items, [i])) defineProperty(items, i, { value: wrap(this.ids[i]), writable: true, enumerable: true, configurable: true });
    return items[i];
  }
  all(items) {
    if (!this.whole) {
      this.whole = true;
      for (let i = 0; i < this.ids.length; ++i) this.at(items, i);
    }
    return items;
  }
  get(items, key, receiver) {
    if (!this.whole && typeof key === "string") {
      const i = +key;
      if (i >= 0 && i < this.ids.length && i % 1 === 0 && "" + i === key) return this.at(items, i);
    }
    return reflect.get(items, key, receiver);
  }
  set(items, key, value, receiver) { return reflect.set(this.all(items), key, value, receiver); }
  has(items, key) { return reflect.has(this.all(items), key); }
  ownKeys(items) { return reflect.ownKeys(this.all(items)); }
  getOwnPropertyDescriptor(items, key) { return reflect.getOwnPropertyDescriptor(this.all(items), key); }
  defineProperty(items, key, described) { return reflect.defineProperty(this.all(items), key, described); }
  deleteProperty(items, key) { return reflect.deleteProperty(this.all(items), key); }
  preventExtensions(items) { return reflect.preventExtensions(this.all(items)); }
}
function found(ids) { return new MakeProxy(new MakeArray(ids.length), new FoundNodes(ids)); }
function selected(root, selector, all) {
  const ids = n.select(root, String(selector), all);
  if (ids === null) throw new SyntaxError("'" + selector + "' is not a valid selector");
  return ids;
}
function frame(id) { return n.frame(id) || [0, 0, 0, 0]; }
class Element {
  constructor(id) {
    Object.defineProperty(this, "__id", { value: id });
    Object.defineProperty(this, "__listeners", { value: {} });
  }
  get nodeType() { return 1; }
  get tagName() { return n.tag(this.__id).toUpperCase(); }
  get nodeName() { return this.tagName; }
  get id() { return this.getAttribute("id") || ""; }
  set id(v) { this.setAttribute("id", v); }
  get className() { return this.getAttribute("class") || ""; }
  set className(v) { this.setAttribute("class", v); }
  get href() { return this.getAttribute("href") || ""; }
  set href(v) { this.setAttribute("href", v); }
  get src() { return this.getAttribute("src") || ""; }
  set src(v) { this.setAttribute("src", v); }
  get value() { return this.getAttribute("value") || ""; }
  set value(v) { this.setAttribute("value", v); }
  get dataset() {
    const out = {};
    for (const [k, v] of n.attrs(this.__id) || []) {
      if (k.startsWith("data-")) out[k.slice(5).replace(/-([a-z])/g, (m, c) => c.toUpperCase())] = v;
    }
    return out;
  }
  getAttribute(name) { return n.attr(this.__id, String(name)); }
  setAttribute(name, value) { n.setAttr(this.__id, String(name), String(value)); }
  removeAttribute(name) { n.removeAttr(this.__id, String(name)); }
  hasAttribute(name) { return n.attr(this.__id, String(name)) !== null; }
  get parentNode() { return wrap(n.parent(this.__id)); }
  get parentElement() { return this.parentNode; }
  get children() { return list(n.children(this.__id)); }
  get firstElementChild() { return this.children[0] || null; }
  get lastElementChild() { const c = this.children; return c[c.length - 1] || null; }
  get textContent() { return n.text(this.__id, false); }
  set textContent(v) { n.setText(this.__id, v === null || v === undefined ? "" : String(v)); }
  get innerText() { return n.text(this.__id, true); }
  set innerText(v) { this.textContent = v; }
  get innerHTML() { return n.html(this.__id, false); }
  set innerHTML(v) { n.setHtml(this.__id, v === null || v === undefined ? "" : String(v)); }
  get outerHTML() { return n.html(this.__id, true); }
  get offsetLeft() { return frame(this.__id)[0]; }
  get offsetTop() { return frame(this.__id)[1]; }
  get offsetWidth() { return frame(this.__id)[2]; }
  get offsetHeight() { return frame(this.__id)[3]; }
  get clientHeight() { return this.offsetHeight; }
  get scrollHeight() {
    const tag = n.tag(this.__id);
    return tag === "body" || tag === "html" ? n.pageHeight() : this.offsetHeight;
  }
  getBoundingClientRect() {
    const f = frame(this.__id);
    return { x: f[0], y: f[1], left: f[0], top: f[1], width: f[2], height: f[3], right: f[0] + f[2], bottom: f[1] + f[3] };
  }
  querySelector(s) { return wrap(selected(this.__id, s, false)[0]); }
  querySelectorAll(s) { return found(selected(this.__id, s, true)); }
  getElementsByTagName(t) { return this.querySelectorAll(String(t)); }
  getElementsByClassName(c) { return this.querySelectorAll("." + String(c).trim().split(/\s+/).join(".")); }
  scrollIntoView() { n.scrollTo(frame(this.__id)[1]); }
}
let readyState = "loading";
const document = {
  nodeType: 9,
  get title() { return n.title(); },
  set title(v) { n.setTitle(String(v)); },
  get documentElement() { return wrap(n.root()[0]); },
  get head() { return wrap(n.root()[1]); },
  get body() { return wrap(n.root()[2]); },
  get readyState() { return readyState; },
  get URL() { return n.href(); },
  getElementById(id) { return wrap(n.byId(String(id))); },
  querySelector(s) { return wrap(selected(0, s, false)[0]); },
  querySelectorAll(s) { return found(selected(0, s, true)); },
  getElementsByTagName(t) { return this.querySelectorAll(String(t)); },
  getElementsByClassName(c) { return this.querySelectorAll("." + String(c).trim().split(/\s+/).join(".")); }
};
const location = {
  get href() { return n.href(); },
  set href(v) { n.navigate(String(v)); },
  get host() { return n.part("host"); },
  get hostname() { return n.part("hostname"); },
  get pathname() { return n.part("pathname"); },
  get search() { return n.part("search"); },
  get protocol() { return n.part("protocol"); },
  assign(v) { n.navigate(String(v)); },
  replace(v) { n.navigate(String(v)); },
  reload() { n.navigate(n.href()); },
  toString() { return n.href(); }
};
const navigator = { get userAgent() { return n.userAgent(); }, language: "zh-CN", platform: "Linux" };
function say(args) { return Array.prototype.map.call(args, a => typeof a === "object" && a !== null ? safeJson(a) : String(a)).join(" "); }
function safeJson(v) { try { return JSON.stringify(v); } catch (e) { return String(v); } }
const console = {
  log() { n.log(say(arguments)); }, info() { n.log(say(arguments)); },
  warn() { n.log(say(arguments)); }, error() { n.log(say(arguments)); }, debug() { n.log(say(arguments)); }
};
const timers = new Map();
function addTimer(fn, ms, args, repeat) {
  let run;
  if (typeof fn === "function") {
    run = () => fn.apply(globalThis, args);
  } else {
    // A timer's text is taken when it is set, and bounded as eval's code is.
    const code = String(fn);
    refuseCode(repeat ? "setInterval" : "setTimeout", code.length, "code");
    run = () => (0, eval)(code);
  }
  const id = n.setTimer(Number(ms) || 0, repeat);
  if (id) timers.set(id, { run, repeat });
  return id;
}
function clearTimer(id) { if (timers.delete(id)) n.clearTimer(id); }
const handlers = new Proxy({}, {
  get(target, name) {
    if (typeof name !== "string" || !n.hasHandler(name)) return undefined;
    return { postMessage(body) { n.post(name, body === undefined ? "null" : boundedJson(body)); } };
  },
  has(target, name) { return typeof name === "string" && n.hasHandler(name); }
});
// A header a script sets on a request, as it is sent; one a browser would
// not send at all throws (a TypeError from Headers, a SyntaxError from
// XMLHttpRequest).  What the browser sets itself is dropped on the way out.
function headerValue(name, value, method, owner, made) {
  const sent = n.header(toText(name), toText(value));
  if (sent === null) throw made("Failed to execute '" + method + "' on '" + owner + "': '" + toText(name) + "' with its value is not a valid HTTP header.");
  return sent;
}
const requests = new Map();
class XMLHttpRequest {
  constructor() { this.readyState = 0; this.status = 0; this.responseText = ""; this.response = ""; this.__headers = {}; }
  open(method, url, async) {
    if (async === false) throw new Error("Synchronous requests are not supported");
    this.__method = String(method).toUpperCase(); this.__url = String(url); this.readyState = 1;
  }
  setRequestHeader(name, value) {
    this.__headers[toText(name)] = headerValue(name, value, "setRequestHeader", "XMLHttpRequest", m => new DOMException(m, "SyntaxError"));
  }
  send(body) {
    if (this.readyState !== 1) throw new Error("The request is not open");
    const id = n.request(this.__method, this.__url, body === undefined || body === null ? "" : String(body), JSON.stringify(this.__headers));
    if (id) requests.set(id, this);
  }
  abort() { for (const [id, r] of requests) if (r === this) requests.delete(id); this.readyState = 0; }
  getResponseHeader() { return null; }
  getAllResponseHeaders() { return ""; }
}
XMLHttpRequest.UNSENT = 0; XMLHttpRequest.OPENED = 1; XMLHttpRequest.DONE = 4;
const world = {
  document, location, navigator, console, XMLHttpRequest,
  window: globalThis, self: globalThis,
  webkit: { messageHandlers: handlers },
  alert(m) { n.alert(m === undefined ? "" : String(m)); },
  confirm(m) { return n.confirm(m === undefined ? "" : String(m)); },
  prompt(t, d) { return n.prompt(t === undefined ? "" : String(t), d === undefined || d === null ? "" : String(d)); },
  setTimeout(fn, ms, ...args) { return addTimer(fn, ms, args, false); },
  setInterval(fn, ms, ...args) { return addTimer(fn, ms, args, true); },
  clearTimeout: clearTimer, clearInterval: clearTimer,
  scrollTo(x, y) { n.scrollTo(typeof x === "object" && x ? Number(x.top) || 0 : Number(y) || 0); }
};
// What the pieces hand the app's side, besides the core's own hooks.
const pieceHooks = {};
)JS";

// The core's helpers a piece made on first use sees, as the core's names or
// (name: core's name) the engine's own, taken before any page ran.
constexpr const char* kPieceHelpers[] = {"n", "apply", "defineProperty", "toText", "toNumber", "trunc", "max",
                                         "MakeTypeError", "MakeRangeError", "maxNative", "tooLong", "DOMException",
                                         "headerValue", "requests", "need", "pageUrl", "historyAt",
                                         "Symbol: MakeSymbol", "Map: MakeMap", "Object: MakeObject"};

// The world's members made global, and the hooks handed back.
constexpr const char* kWorldEnd = R"JS(
// The pieces made when a page's script first names one of their members
// (PagePlatform.h), each once, its members made the window's as the core's
// are.  Its script has the core's helpers as they were before any page ran.
const madePieces = { __proto__: null };
function need(name) {
  let made = madePieces[name];
  if (made) return made;
  made = madePieces[name] = n.piece(name)(pieceScope);
  const members = { __proto__: null };
  each(ownKeys(made), k => { members[k] = { __proto__: null, value: made[k], writable: true, configurable: true }; });
  defineProperties(global, members);
  return made;
}
// All in one call, which costs the engine less than a call for each.
const members = {};
each(Object.keys(world), k => { members[k] = { value: world[k], writable: k !== "document" && k !== "window", configurable: true }; });
members.location = { get() { return location; }, set(v) { n.navigate(String(v)); }, configurable: false };
defineProperties(globalThis, members);
function publish(name) {
  const object = {};
  for (const m of n.methods(name) || []) {
    object[m] = function () { const r = n.call(name, m, JSON.stringify(Array.from(arguments))); return r === undefined ? undefined : JSON.parse(r); };
  }
  globalThis[name] = object;
}
return Object.assign({
  fire(id) {
    const t = timers.get(id);
    if (!t) return;
    if (!t.repeat) timers.delete(id);
    t.run();
  },
  reply(id, status, text) {
    const r = requests.get(id);
    if (!r) return;
    requests.delete(id);
    r.readyState = 4; r.status = status; r.responseText = text; r.response = text;
    if (typeof r.onreadystatechange === "function") r.onreadystatechange();
    if (status > 0 && typeof r.onload === "function") r.onload();
    if (status === 0 && typeof r.onerror === "function") r.onerror();
  },
  publish,
  need(name) { need(name); },
  modules: guardModules,
  arrays: guardArrays,
  // A function of each kind, made for this: its constructor is guarded.
  functions(generator, asyncFunction, asyncGenerator) {
    guardFunctions([getPrototypeOf(generator).constructor, getPrototypeOf(asyncFunction).constructor,
                    getPrototypeOf(asyncGenerator).constructor]);
  },
  // A promise the app's script gave: its value or reason told once it settles.
  settle(promise, token) {
    apply(promiseThen, promise, [v => {
      let json;
      try { json = v === undefined || typeof v === "function" || typeof v === "symbol" ? undefined : JSON.stringify(v); }
      catch (e) { n.settled(token, undefined, "its value could not be written as JSON (" + e + ")"); return; }
      n.settled(token, json === undefined ? "null" : json, undefined);
    }, e => n.settled(token, undefined, e instanceof Error ? e.name + ": " + e.message : String(e))]);
  },
  json(v) { return v === undefined || typeof v === "function" || typeof v === "symbol" ? undefined : JSON.stringify(v); }
}, pieceHooks);
})())JS";

}  // namespace

// The pointer leads into one text shared by all callers: it is not to be freed and stays valid
// until static objects are destroyed at exit. The script needs globalThis.__kitNatives to be set
// before it runs. It takes that object and deletes the global at once, so running the text again
// in the same world without setting it anew leaves n undefined, and the first n.limit throws. The
// script's own value is the hooks object (fire, reply, publish, need and the others), because the
// text is one function called where it stands.
const char* pageScriptPrelude() {
    // A function's static is initialised once even when several threads arrive together, the
    // others waiting for the first, so the joining needs no lock. The lambda lets the text be
    // built in steps and still be const afterwards, so no later append can move the characters
    // callers point at. If an allocation throws on the way, the static stays unset and the next
    // call starts over. The pieces are read in that first call alone: what pagePieces() gives then
    // is what later callers get too.
    static const std::string world = [] {
        // The core opens "(function () {" and does not close it, so it is no script by itself; the
        // closing half is the last line of kWorldEnd. Whatever is appended in between runs in that
        // function's scope: it is strict code, it uses the core's names directly, and what it
        // declares there does not become a global. The core has to come first because a const
        // cannot be read before its line has run, so a piece placed ahead of it would throw on
        // reading n or world.
        std::string all = kWorldCore;
        // The order of pagePieces() is the order in which the scripts run, as the joined text runs
        // from top to bottom. A piece may use at once what the core or an earlier piece has set
        // up, but a later piece's const only from a function called after that piece has run. This
        // is also the time to add to world and pieceHooks or to put another function in wrapperOf:
        // the closing part lists the keys of world once, and a member added after that does not
        // reach the window.
        for (const PagePiece& piece : pagePieces()) {
            // A piece with globals is not made during the set-up. need(name) asks n.piece for its
            // function when it is wanted, and pagePieceScript() writes a piece in the form that
            // call expects. Were its script joined here as well, its members would be built in
            // every page, and a later need() would build them a second time, with state of their
            // own, and define those over the first ones.
            if (piece.globals) continue;
            // The line break in front keeps the scripts apart. The text so far may end without
            // one, or in a one-line comment: after a piece ending in "}  // done", anything
            // appended directly would become part of that comment and be lost.
            all += "\n// ";
            // The name is a landmark for whoever reads the joined text, and the script does not
            // look it up. It stands in a one-line comment, so it must hold no line break: what
            // followed the break would be read as code in the core's scope.
            all += piece.name;
            // Ends the comment that holds the name. Without it the first line of the piece's
            // script would belong to the comment. If that line opened a function or an object, the
            // closing brace would be left without its partner, and the whole world would fail to
            // parse, not just this piece.
            all += "\n";
            // The script gets no function of its own, so its top level is the core function's
            // body. A const, let or class whose name is declared again elsewhere in that body is a
            // SyntaxError, and then nothing of the text runs. A return or an uncaught throw at the
            // top level ends the set-up before the window has its members and before the hooks are
            // handed back. Nor may the top level call need(): madePieces and pieceScope are
            // declared further down, and reading them this early throws a ReferenceError.
            all += piece.script;
        }
        // The literal reads the helpers' values as it is evaluated, so it comes after the pieces,
        // which may declare some of them, and ahead of the closing part, whose need() hands the
        // object on. Written like this in a literal, __proto__ sets the prototype and adds no
        // property. With no prototype, a name the object lacks comes out undefined in a piece, and
        // not as something a page has put on Object.prototype.
        all += "\nconst pieceScope = { __proto__: null";
        // Each entry is evaluated when the literal runs, so its value must exist by then. need
        // does, although its text comes later, because a function declaration is hoisted to the
        // top of the function around it. A const of the closing part, such as madePieces, would
        // throw a ReferenceError here, and so would a name that is neither declared nor a global.
        // Such a throw ends the set-up, so one wrong entry in the list costs the page its whole
        // world.
        for (const char* helper : kPieceHelpers) {
            // The comma goes in front because the literal already holds its __proto__ entry. The
            // result reads "{ __proto__: null, n, apply, defineProperty" and so on, with no
            // special case for the first or the last helper, and an empty list would still give a
            // valid literal.
            all += ", ";
            // The whole entry is written, colon included: "n" is shorthand for a property n, while
            // "Map: MakeMap" makes a property Map that holds the core's MakeMap. The value is
            // taken once, at this moment. An object is still shared that way: requests is the very
            // Map in which reply() looks up an id, so a request that a piece files there is
            // answered as an XMLHttpRequest is. A variable assigned again later, like the core's
            // readyState, would keep its old value here and so does not suit the list.
            all += helper;
        }
        // Closes the literal, then adds the part that defines the window's members and ends in
        // "})()", which closes the core's function and calls it. Two things there matter to a
        // piece. Object.assign lays pieceHooks over the core's hooks, so a piece's hook named fire
        // or reply takes the place of the core's. And world.location is not used as a plain value:
        // an accessor is defined in its stead, so that assigning to location navigates and leaves
        // the object as it was.
        return all + " };" + kWorldEnd;
    }();
    // This points into the static string itself and copies nothing; with an ordinary local string
    // the pointer would dangle as soon as the function returned. The length is not handed over, so
    // a caller who measures the text as a C string stops at the first zero character. A piece's
    // script must therefore not hold one literally, though an escape sequence written out in its
    // JavaScript does no harm.
    return world.c_str();
}

// Each call builds a new string, which belongs to the caller. Evaluating the text does not yet run
// the piece: it gives a function, and the piece's script runs when that function is called with
// pieceScope. need() does this and keeps the returned object in madePieces, so a second need() for
// the same name returns that object and runs nothing. If the script throws, nothing has been
// stored and the next need() tries again. The globals flag is not looked at here, so it is for the
// caller to pick the right piece.
std::string pagePieceScript(const PagePiece& piece) {
    // The directive has to stand outside the function: JavaScript rejects "use strict" inside a
    // function whose parameters are destructured, and from here it covers the function as well, so
    // the piece runs under the same rules as a joined one. The round bracket makes the function an
    // expression, which needs no name and whose value becomes the script's value. The brace after
    // it opens a pattern that picks the helpers out of the argument by name, so their order in the
    // list does not matter.
    std::string script = "\"use strict\";\n(function ({ ";
    // This walks the same list as the pieceScope literal, so a helper added to the array gets its
    // value there and its parameter here. As parameters the names hide the globals: a piece that
    // writes new Map() gets the Map the core took, even when the page has since replaced its own.
    // Other core names, such as wrap or timers, are not in reach, and a bare name outside the list
    // is looked up among the page's globals. A piece must not declare a helper's name again with
    // const or let at its top level, which is a SyntaxError.
    for (const std::string_view helper : kPieceHelpers) {
        // Keeps the part before the colon, which is the property's name in pieceScope. In "Map:
        // MakeMap" the colon is at 3, so "Map" is written; "apply" has none, find gives npos, and
        // substr(0, npos) is the whole name. The full entry would be valid here but would mean
        // something else: in a pattern "Map: MakeMap" binds the value to the name MakeMap, and a
        // plain Map in the piece would then be the page's global.
        script += helper.substr(0, helper.find(':'));
        // The last name gets a comma too, so the pattern ends in "Object, }". JavaScript allows
        // that after an ordinary entry of an object pattern, which saves a test for the last
        // helper. It does not allow it after a rest entry such as "...others", so the list cannot
        // end in one.
        script += ", ";
    }
    // The piece gets a world of its own, so a line like "world.name = value" serves in both forms:
    // joined, it adds to the core's object, and here to the one returned. This world has no
    // prototype, as page scripts may have run by now and a setter put on Object.prototype would
    // otherwise catch the assignment. need() passes on the object's own enumerable keys, so
    // members must be set on it directly. The line break before return guards against a script
    // ending in a one-line comment. The function is left uncalled, since need() supplies the
    // argument.
    return script + "}) {\nconst world = { __proto__: null };\n" + piece.script + "\nreturn world;\n})";
}

}  // namespace kit
