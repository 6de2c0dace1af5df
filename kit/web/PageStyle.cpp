// An element's style as pages read and set it: its own declarations (the
// style attribute, as element.style) and the style it shows once laid out
// (getComputedStyle, read from the laid-out page); and the viewport the
// page is seen through (its size, how far it is scrolled, and element
// boxes measured from its top left as browsers measure them).

#include "kit/ui/ScrollView.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/web/PageContext.h"
#include "kit/web/PagePlatform.h"
#include "kit/web/WebDom.h"

namespace kit {

namespace {

// Finds the element in the laid-out page by the number WebDom gave it, which the layout carries as
// an attribute, and not by pointer, because the script side holds only el.__id. Whatever goes
// wrong, the script gets an empty string and no exception.
bool styleComputed(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    const int number = integer(cx, args.get(0));
    const std::string property = boundedStr(cx, args.get(1), 100).value_or("");
    // Checked before laidOutPage, so that a number the tree does not know, or a property name that
    // is empty or past the limit of 100, costs no layout.
    if (!page.pageTree().node(number) || property.empty()) return setString(cx, args.rval(), "");
    // Laying out first brings pending changes in and numbers the elements, without which
    // styleWhere would have nothing to match. The result is null when the view is gone or its page
    // is still being replaced, so it has to be tested before use.
    auto laidOut = page.laidOutPage();
    auto style = laidOut ? laidOut->styleWhere(WebDom::kNumberAttribute, std::to_string(number), property) : std::nullopt;
    return setString(cx, args.rval(), style.value_or(""));
}

// The view's width and height and the page's scroll offsets, in points.
bool styleViewport(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    auto v = page.pageView();
    // Without a view the script still gets four numbers, since it indexes the result without
    // checking it.
    if (!v) return setNumbers(cx, args.rval(), {0, 0, 0, 0});
    const auto& scroll = v->scrollView();
    const Point offset = scroll->contentOffset();
    // The order is fixed: the script reads width, height, x and y as entries 0 to 3. Adding the
    // inset makes the resting position zero: with a top inset of 50, an offset of -50 gives a
    // scrollY of 0, and an offset of 150 gives 200. getBoundingClientRect subtracts these values,
    // so a box at y 500 is then reported at 300.
    return setNumbers(cx, args.rval(), {v->bounds().width, v->bounds().height, offset.x + scroll->contentInset().left,
                                        offset.y + scroll->contentInset().top});
}

const JSFunctionSpec kPageStyleNatives[] = {
    JS_FN("computed", pageNative<styleComputed>, 2, 0),
    JS_FN("viewport", pageNative<styleViewport>, 0, 0),
    JS_FS_END};

// An element's style object keeps no declarations itself: reads parse the style attribute again
// and writes put the whole attribute back, so objects got from the same element agree. When a
// property is declared twice the later value wins, and setting null or an empty string deletes it.
// The proxies pass names the object has straight through and send others to cssName:
// backgroundColor becomes background-color, webkitTransform becomes -webkit-transform, cssFloat
// becomes float. Computed styles ask the native for each property read, and the window's sizes and
// offsets are getters, so neither goes stale in a variable the page keeps.
constexpr const char* kPageStyleScript = R"JS(
const cssName = k => k === "cssFloat" ? "float" : k.startsWith("--") ? k : k.replace(/^webkit/, "-webkit").replace(/[A-Z]/g, c => "-" + c.toLowerCase());
function readDeclarations(text) {
  const out = new Map();
  for (const part of (text || "").split(";")) {
    const i = part.indexOf(":");
    if (i < 0) continue;
    const k = part.slice(0, i).trim(), v = part.slice(i + 1).trim();
    if (k) out.set(k.startsWith("--") ? k : k.toLowerCase(), v);
  }
  return out;
}
function writeDeclarations(all) { return Array.from(all, ([k, v]) => k + ": " + v + ";").join(" "); }
// The declarations of the style attribute, read and written as the page's
// scripts name them (background-color, backgroundColor, cssText).
function styleOf(el) {
  const own = {
    get cssText() { return el.getAttribute("style") || ""; },
    set cssText(v) { el.setAttribute("style", toText(v)); },
    get length() { return readDeclarations(el.getAttribute("style")).size; },
    item(i) { return Array.from(readDeclarations(el.getAttribute("style")).keys())[i] || ""; },
    getPropertyValue(k) { return readDeclarations(el.getAttribute("style")).get(toText(k).toLowerCase()) || ""; },
    getPropertyPriority() { return ""; },
    setProperty(k, v) {
      const all = readDeclarations(el.getAttribute("style")), key = toText(k);
      const name = key.startsWith("--") ? key : key.toLowerCase();
      if (v === null || v === undefined || toText(v) === "") all.delete(name); else all.set(name, toText(v));
      el.setAttribute("style", writeDeclarations(all));
    },
    removeProperty(k) { const old = this.getPropertyValue(k); this.setProperty(k, ""); return old; }
  };
  return new Proxy(own, {
    get(target, k) {
      if (typeof k !== "string" || k in target) return Reflect.get(target, k);
      return target.getPropertyValue(cssName(k));
    },
    set(target, k, v) {
      if (typeof k !== "string") return false;
      if (k in target) return Reflect.set(target, k, v);
      target.setProperty(cssName(k), v);
      return true;
    }
  });
}
defineProperty(Element.prototype, "style", { configurable: true, get() { return styleOf(this); }, set(v) { this.setAttribute("style", toText(v)); } });
// The style an element shows, read when asked (its page laid out first).
function getComputedStyle(el) {
  if (!(el instanceof Element)) throw new MakeTypeError("Failed to execute 'getComputedStyle': parameter 1 is not of type 'Element'.");
  const own = {
    getPropertyValue(k) { return n.computed(el.__id, toText(k)); },
    getPropertyPriority() { return ""; }
  };
  return new Proxy(own, {
    get(target, k) {
      if (typeof k !== "string" || k in target) return Reflect.get(target, k);
      return n.computed(el.__id, cssName(k));
    },
    set() { throw new DOMException("The computed style cannot be changed.", "NoModificationAllowedError"); }
  });
}
// Boxes as browsers give them: from the viewport's top left.
method(Element.prototype, "getBoundingClientRect", function getBoundingClientRect() {
  const f = frame(this.__id), v = n.viewport();
  const x = f[0] - v[2], y = f[1] - v[3];
  return { x, y, left: x, top: y, width: f[2], height: f[3], right: x + f[2], bottom: y + f[3] };
});
const viewportOf = i => () => n.viewport()[i];
each([["innerWidth", 0], ["innerHeight", 1], ["scrollX", 2], ["pageXOffset", 2], ["scrollY", 3], ["pageYOffset", 3]], ([name, i]) => {
  defineProperty(globalThis, name, { configurable: true, enumerable: true, get: viewportOf(i) });
});
Object.assign(world, {
  getComputedStyle,
  devicePixelRatio: 2,
  scrollBy(x, y) { const top = typeof x === "object" && x ? toNumber(x.top) || 0 : toNumber(y) || 0; n.scrollTo(n.viewport()[3] + top); }
});
)JS";

}  // namespace

// As it runs, the script calls defineProperty, method and each and adds to world, but defines none
// of them, so they must be in scope before it is evaluated.
PagePiece pageStylePiece() { return {"style", kPageStyleScript, kPageStyleNatives}; }

}  // namespace kit
