// Addresses as pages read and build them: URL (read by UrlParts, libcurl's
// parser, resolved against a base) and URLSearchParams (the query as
// application/x-www-form-urlencoded pairs, decoded and encoded with the
// engine's own URI functions).

#include "kit/net/UrlParts.h"
#include "kit/web/PageContext.h"
#include "kit/web/PagePlatform.h"

namespace kit {

namespace {

// An address, and a base for it, in the parts URL gives (null when not one).
bool urlParse(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    // Null is set first so that the early returns below answer it. The script tells failure by
    // that null: parsedUrl turns it into a TypeError, canParse into false.
    args.rval().setNull();
    // Applies to the address and the base separately, 65536 bytes each, and before the parser sees
    // either.
    constexpr std::size_t kMaxAddress = 64 * 1024;
    auto address = boundedStr(cx, args.get(0), kMaxAddress);
    // A missing base becomes an optional that holds a value, so the check below can tell it from a
    // base that boundedStr refused.
    auto base = args.get(1).isUndefined() ? std::optional<std::string>("") : boundedStr(cx, args.get(1), kMaxAddress);
    // A refusal is reported to the page's context, yet the native returns true: returning false
    // would mean an exception is pending, and raising the error is left to the script.
    if (!address || !base) {
        page.refuseOnce("address", "an address of more than " + std::to_string(kMaxAddress) + " bytes");
        return true;
    }
    auto parts = UrlParts::parse(*address, *base);
    if (!parts) return true;
    return setStrings(cx, args.rval(),
                      {parts->scheme + ":", parts->username, parts->password, parts->host, parts->port, parts->path,
                       parts->query, parts->fragment, parts->origin(), parts->href()});
}

// One native serves the constructor, canParse and the setters, so an address is judged by the same
// parser however it came about. URLSearchParams needs none. Its decoding turns "+" into a space
// before reading the escapes, so that an escaped plus survives: "a+b%2Bc" reads as "a b+c" and is
// written back as "a+b%2Bc". With a malformed escape, as in "%zz%41", the result is "%zzA".
const JSFunctionSpec kPageUrlNatives[] = {JS_FN("parseUrl", pageNative<urlParse>, 2, 0), JS_FS_END};

// URL setters build a whole address and parse it again; if that throws, parts was not yet assigned
// and the URL keeps its old value. searchParams is made on first use and linked both ways. An edit
// to it goes through __changed to __setQuery, which replaces the parts but leaves the list alone;
// a URL setter goes through __set to __read, which refills the same list without calling
// __changed. That keeps the two from calling each other endlessly, and a params object the page
// holds stays current. On "?a=1", append("b", "x y") makes the query "?a=1&b=x+y".
constexpr const char* kPageUrlScript = R"JS(
const formEncoded = s => encodeURIComponent(s).replace(/%20/g, "+").replace(/[!'()~]/g, c => "%" + c.charCodeAt(0).toString(16).toUpperCase());
function formDecoded(s) {
  const spaced = s.replace(/\+/g, " ");
  try { return decodeURIComponent(spaced); } catch (e) {
    // Malformed escapes stay as they are; the well-formed ones around them are read.
    return spaced.replace(/(%[0-9A-Fa-f]{2})+/g, run => { try { return decodeURIComponent(run); } catch (e2) { return run; } });
  }
}
const paramsState = Symbol("params");
class URLSearchParams {
  constructor(init) {
    defineProperty(this, paramsState, { value: { list: [], url: null } });
    const list = this[paramsState].list;
    if (init === undefined || init === null) return;
    if (typeof init === "object" || typeof init === "function") {
      if (init instanceof URLSearchParams) { for (const p of init[paramsState].list) list.push([p[0], p[1]]); return; }
      if (typeof init[Symbol.iterator] === "function") {
        for (const pair of init) {
          const p = Array.from(pair);
          if (p.length !== 2) throw new MakeTypeError("Failed to construct 'URLSearchParams': Sequence initializer must only contain pair elements");
          list.push([toText(p[0]), toText(p[1])]);
        }
        return;
      }
      for (const k of Object.keys(init)) list.push([k, toText(init[k])]);
      return;
    }
    this.__read(toText(init));
  }
  __read(query) {
    const list = this[paramsState].list;
    list.length = 0;
    const s = query.startsWith("?") ? query.slice(1) : query;
    for (const piece of s.split("&")) {
      if (piece === "") continue;
      const i = piece.indexOf("=");
      list.push(i < 0 ? [formDecoded(piece), ""] : [formDecoded(piece.slice(0, i)), formDecoded(piece.slice(i + 1))]);
    }
  }
  __changed() { const url = this[paramsState].url; if (url) url.__setQuery(this.toString()); }
  get size() { return this[paramsState].list.length; }
  append(k, v) { this[paramsState].list.push([toText(k), toText(v)]); this.__changed(); }
  delete(k, v) {
    const key = toText(k), s = this[paramsState];
    s.list.splice(0, s.list.length, ...s.list.filter(p => !(p[0] === key && (v === undefined || p[1] === toText(v)))));
    this.__changed();
  }
  get(k) { const key = toText(k), p = this[paramsState].list.find(q => q[0] === key); return p ? p[1] : null; }
  getAll(k) { const key = toText(k); return this[paramsState].list.filter(p => p[0] === key).map(p => p[1]); }
  has(k, v) { const key = toText(k); return this[paramsState].list.some(p => p[0] === key && (v === undefined || p[1] === toText(v))); }
  set(k, v) {
    const key = toText(k), value = toText(v), list = this[paramsState].list;
    const i = list.findIndex(p => p[0] === key);
    if (i < 0) list.push([key, value]);
    else { list[i][1] = value; for (let j = list.length - 1; j > i; --j) if (list[j][0] === key) list.splice(j, 1); }
    this.__changed();
  }
  sort() { this[paramsState].list.sort((a, b) => a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0); this.__changed(); }
  forEach(fn, self) { for (const [k, v] of this[paramsState].list.slice()) fn.call(self, v, k, this); }
  keys() { return this[paramsState].list.map(p => p[0])[Symbol.iterator](); }
  values() { return this[paramsState].list.map(p => p[1])[Symbol.iterator](); }
  entries() { return this[paramsState].list.map(p => [p[0], p[1]])[Symbol.iterator](); }
  [Symbol.iterator]() { return this.entries(); }
  toString() { return this[paramsState].list.map(([k, v]) => formEncoded(k) + "=" + formEncoded(v)).join("&"); }
}
const urlState = Symbol("url");
function parsedUrl(address, base) {
  const parts = n.parseUrl(toText(address), base === undefined ? undefined : toText(base));
  if (!parts) throw new MakeTypeError("Failed to construct 'URL': Invalid URL");
  return parts;
}
class URL {
  constructor(address, base) {
    const b = base === undefined ? undefined : base instanceof URL ? base.href : toText(base);
    defineProperty(this, urlState, { value: { parts: parsedUrl(address, b), params: null } });
  }
  static canParse(address, base) { return n.parseUrl(toText(address), base === undefined ? undefined : toText(base)) !== null; }
  __set(address) { this[urlState].parts = parsedUrl(address); const p = this[urlState].params; if (p) p.__read(this.search); }
  __setQuery(query) { const p = this[urlState].parts; this[urlState].parts = parsedUrl(this.__without(6, 7) + (query ? "?" + query : "") + p[7]); }
  // The address written again without the parts from..until (6 the query, 7 the fragment).
  __without(from, until) {
    const p = this[urlState].parts;
    const auth = p[1] || p[2] ? p[1] + (p[2] ? ":" + p[2] : "") + "@" : "";
    const head = p[8] === "null" && !p[3] ? p[0] : p[0] + "//" + auth + p[3] + (p[4] ? ":" + p[4] : "");
    let out = head + p[5];
    for (let i = 6; i <= 7; ++i) if (i < from || i > until) out += p[i];
    return out;
  }
  get href() { return this[urlState].parts[9]; }
  set href(v) { this.__set(toText(v)); }
  get protocol() { return this[urlState].parts[0]; }
  set protocol(v) { const s = toText(v).replace(/:.*$/, ""); this.__set(s + this.href.slice(this.protocol.length - 1)); }
  get username() { return this[urlState].parts[1]; }
  get password() { return this[urlState].parts[2]; }
  get hostname() { return this[urlState].parts[3]; }
  set hostname(v) { const p = this[urlState].parts; this.__set(p[0] + "//" + toText(v) + (p[4] ? ":" + p[4] : "") + p[5] + p[6] + p[7]); }
  get port() { return this[urlState].parts[4]; }
  set port(v) { const p = this[urlState].parts, port = toText(v); this.__set(p[0] + "//" + p[3] + (port ? ":" + port : "") + p[5] + p[6] + p[7]); }
  get host() { const p = this[urlState].parts; return p[3] + (p[4] ? ":" + p[4] : ""); }
  set host(v) { const p = this[urlState].parts; this.__set(p[0] + "//" + toText(v) + p[5] + p[6] + p[7]); }
  get origin() { return this[urlState].parts[8]; }
  get pathname() { return this[urlState].parts[5]; }
  set pathname(v) { const p = this[urlState].parts, path = toText(v); this.__set(p[0] + "//" + this.host + (path.startsWith("/") ? "" : "/") + path + p[6] + p[7]); }
  get search() { const s = this[urlState].parts[6]; return s === "?" ? "" : s; }
  set search(v) { const s = toText(v).replace(/^\?/, ""); this.__set(this.__without(6, 7) + (s ? "?" + s : "") + this[urlState].parts[7]); }
  get hash() { const h = this[urlState].parts[7]; return h === "#" ? "" : h; }
  set hash(v) { const h = toText(v).replace(/^#/, ""); this.__set(this.__without(7, 7) + (h ? "#" + h : "")); }
  get searchParams() {
    const s = this[urlState];
    if (!s.params) { s.params = new URLSearchParams(this.search); s.params[paramsState].url = this; }
    return s.params;
  }
  toString() { return this.href; }
  toJSON() { return this.href; }
}
Object.assign(world, { URL, URLSearchParams });
)JS";

// The two classes that the script's last statement assigns to world, with nullptr marking the end
// because a plain pointer to the names carries no length.
const char* const kPageUrlGlobals[] = {"URL", "URLSearchParams", nullptr};

}  // namespace

// Both classes stay in one script because URL sets the link through paramsState, a symbol private
// to it, and URLSearchParams calls back into __setQuery. The script also relies on n, world,
// defineProperty, toText and MakeTypeError from the scope it is evaluated in.
PagePiece pageUrlPiece() { return {"url", kPageUrlScript, kPageUrlNatives, kPageUrlGlobals}; }

}  // namespace kit
