// Where a page is, as its scripts move it: the session history (pushState,
// replaceState, back, forward, go, popstate) and the location's fragment
// (hash, hashchange), all within the page's own origin, and a reload.
// Moving within the document loads nothing; the view keeps the entries
// (WebView::navigateWithinPage) and tells the page when the person or the
// app moves over them.

#include "kit/foundation/Text.h"
#include "kit/net/UrlParts.h"
#include "kit/ui/WebFragment.h"
#include "kit/ui/WebView.h"
#include "kit/web/PageContext.h"
#include "kit/web/PagePlatform.h"

namespace kit {

namespace {

constexpr std::size_t kMaxHistoryAddress = 64 * 1024;

// The page's own address moved to one of its origin, with the same user
// and password (the rule the app's bridges rely on holds here, not in the
// page's script).
std::optional<std::string> sameOrigin(JSContext* cx, JS::HandleValue v, PageContext& page) {
    auto target = boundedStr(cx, v, kMaxHistoryAddress);
    auto to = target ? UrlParts::parse(*target) : std::nullopt;
    auto from = UrlParts::parse(page.pageAddress());
    if (!to || !from || to->origin() != from->origin() || to->username != from->username || to->password != from->password ||
        (to->origin() == "null" && !WebFragment::sameDocument(page.pageAddress(), *target))) {
        page.refuseOnce("history", "a history entry of another origin (" + text::bytePrefix(target.value_or(""), 200) + ")");
        return std::nullopt;
    }
    return to->href();
}

// pushState and replaceState: the page's address is the new one at once.
bool historyPush(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    args.rval().setBoolean(false);
    auto target = sameOrigin(cx, args.get(0), page);
    auto v = page.pageView();
    if (!target || !v) return true;
    page.setPageAddress(*target);
    v->navigateWithinPage(*target, !JS::ToBoolean(args.get(1)));
    args.rval().setBoolean(true);
    return true;
}

// A fragment of the page's address, set before its navigation goes.
bool historySetFragment(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    auto target = boundedStr(cx, args.get(0), kMaxHistoryAddress);
    if (target && WebFragment::sameDocument(page.pageAddress(), *target)) page.setPageAddress(*target);
    return true;
}

// Back (-1), forward (1) or a reload (0), in a later turn, as browsers go.
bool historyTraverse(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    const int step = integer(cx, args.get(0));
    auto v = page.pageView();
    if (!v || (step < 0 && !v->canGoBack()) || (step > 0 && !v->canGoForward())) return true;
    if (!page.scriptLoad(step < 0 ? "the page before" : step > 0 ? "the page after" : page.pageAddress())) return true;
    std::weak_ptr<WebView> weak = v;
    page.laterInPage([weak, step] {
        auto view = weak.lock();
        if (!view) return;
        if (step < 0) {
            view->goBack(true);
        } else if (step > 0) {
            view->goForward(true);
        } else {
            view->reload(true);
        }
    });
    return true;
}

bool historyLength(JSContext*, JS::CallArgs& args, PageContext& page) {
    auto v = page.pageView();
    args.rval().setNumber(v ? double(v->backCount() + 1 + v->forwardCount()) : 1.0);
    return true;
}

const JSFunctionSpec kPageHistoryNatives[] = {
    JS_FN("pushHistory", pageNative<historyPush>, 2, 0),
    JS_FN("setFragment", pageNative<historySetFragment>, 1, 0),
    JS_FN("traverse", pageNative<historyTraverse>, 1, 0),
    JS_FN("historyLength", pageNative<historyLength>, 0, 0),
    JS_FS_END};

// Where the page is: the location's fragment and moves, made with the core
// (the view tells the page of its moves whether or not a script named the
// history), and the state of the document's entries, as the view keeps them.
constexpr const char* kPageLocationScript = R"JS(
const historyAt = { entries: [{ state: null }], index: 0 };
const pageUrl = (address, base) => new (need("url").URL)(address, base);
function hashOf(address) { const i = address.indexOf("#"); return i < 0 ? "" : address.slice(i); }
function withoutHash(address) { const i = address.indexOf("#"); return i < 0 ? address : address.slice(0, i); }
// A navigation of the page's script: one to a fragment of the page is
// where the page is at once (the view follows it in a later turn).
function locationGo(address) {
  const given = toText(address);
  if (apply(includes, given, ["#"])) {
    let target = null;
    try { target = pageUrl(given, n.href()).href; } catch (e) { target = null; }
    if (target && withoutHash(target) === withoutHash(n.href())) n.setFragment(target);
  }
  n.navigate(given);
}
const urlOfPage = () => pageUrl(n.href());
defineProperty(location, "href", { configurable: true, enumerable: true, get() { return n.href(); }, set(v) { locationGo(v); } });
defineProperty(location, "hash", { configurable: true, enumerable: true,
  get() { const h = hashOf(n.href()); return h === "#" ? "" : h; },
  set(v) { const h = toText(v); locationGo(withoutHash(n.href()) + "#" + (h.startsWith("#") ? h.slice(1) : h)); } });
defineProperty(location, "origin", { configurable: true, enumerable: true, get() { return urlOfPage().origin; } });
defineProperty(location, "port", { configurable: true, enumerable: true, get() { return urlOfPage().port; } });
Object.assign(location, {
  assign(v) { locationGo(v); },
  replace(v) { locationGo(v); },
  reload() { n.traverse(0); }
});
// The view moved within the document: over its entries (step), or to a new one (a fragment followed).
pieceHooks.moved = (oldURL, newURL, step) => {
  const entries = historyAt.entries;
  if (step === 0) {
    entries.splice(historyAt.index + 1, entries.length, { state: null });
    ++historyAt.index;
  } else {
    historyAt.index = max(0, Math.min(entries.length - 1, historyAt.index + step));
    fireAt(windowTarget, new PopStateEvent("popstate", { state: entries[historyAt.index].state }));
  }
  // Only the fragment changed (not an entry the history made of another address).
  if (withoutHash(oldURL) === withoutHash(newURL) && hashOf(oldURL) !== hashOf(newURL)) {
    fireAt(windowTarget, new HashChangeEvent("hashchange", { oldURL, newURL }));
  }
};
)JS";

// The session history a script reads and writes.
constexpr const char* kPageHistoryScript = R"JS(
function historyState(state) {
  if (state === undefined || state === null) return null;
  try { return JSON.parse(JSON.stringify(state)); } catch (e) {
    throw new DOMException("The state could not be cloned: " + e.message, "DataCloneError");
  }
}
function historyTarget(url, what) {
  const target = url === undefined || url === null ? n.href() : pageUrl(toText(url), n.href()).href;
  const to = pageUrl(target), from = pageUrl(n.href());
  if (to.origin !== from.origin || to.username !== from.username || to.password !== from.password) {
    throw new DOMException("Failed to execute '" + what + "' on 'History': A history state object with URL '" + target +
                           "' cannot be created in a document with origin '" + from.origin + "'.", "SecurityError");
  }
  return target;
}
const history = {
  get length() { return n.historyLength(); },
  get state() { return historyAt.entries[historyAt.index].state; },
  get scrollRestoration() { return "auto"; },
  set scrollRestoration(v) {},
  pushState(state, title, url) {
    const entry = { state: historyState(state) }, target = historyTarget(url, "pushState");
    if (!n.pushHistory(target, false)) throw new DOMException("The history entry was refused.", "SecurityError");
    historyAt.entries.splice(historyAt.index + 1, historyAt.entries.length, entry);
    ++historyAt.index;
  },
  replaceState(state, title, url) {
    const entry = { state: historyState(state) }, target = historyTarget(url, "replaceState");
    if (!n.pushHistory(target, true)) throw new DOMException("The history entry was refused.", "SecurityError");
    historyAt.entries[historyAt.index] = entry;
  },
  back() { n.traverse(-1); },
  forward() { n.traverse(1); },
  go(delta) {
    const d = trunc(toNumber(delta)) || 0;
    if (d === 0) return n.traverse(0);
    for (let i = 0; i < Math.abs(d); ++i) n.traverse(d < 0 ? -1 : 1);
  }
};
world.history = history;
)JS";

const char* const kPageHistoryGlobals[] = {"history", nullptr};

}  // namespace

PagePiece pageLocationPiece() { return {"location", kPageLocationScript, kPageHistoryNatives}; }

PagePiece pageHistoryPiece() { return {"history", kPageHistoryScript, nullptr, kPageHistoryGlobals}; }

}  // namespace kit
