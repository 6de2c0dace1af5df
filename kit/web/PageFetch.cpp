// fetch as pages use it, over the same request native as XMLHttpRequest
// (the page's own host, the requests in flight and waiting bounded as
// theirs): a promise of a Response, read as text, JSON or bytes; a request
// refused or failed rejects with a TypeError, as browsers' network errors do.

#include "kit/web/PagePlatform.h"

namespace kit {

namespace {

// Turns a page's fetch call into one native request and its answer into a Response. The address is
// resolved against the page's own, headers are gathered under lower-case names (appending a to
// Accept, then b to accept, gives "a, b"), and the object left in requests under the native's id
// settles the promise through onload or onerror. All of this runs inside the promise's executor,
// so a bad address or a GET with a body rejects rather than throws. A Response's body can be taken
// once: text, json and arrayBuffer share one used flag, so clone must come before any of them.
constexpr const char* kPageFetchScript = R"JS(
const { URL, URLSearchParams } = need("url");
const headerList = Symbol("headers");
class Headers {
  constructor(init) {
    defineProperty(this, headerList, { value: new Map() });
    if (init === undefined || init === null) return;
    if (init instanceof Headers) { for (const [k, v] of init) this.append(k, v); return; }
    if (typeof init[Symbol.iterator] === "function") { for (const pair of init) { const p = Array.from(pair); this.append(p[0], p[1]); } return; }
    for (const k of Object.keys(init)) this.append(k, init[k]);
  }
  append(k, v) {
    const key = toText(k).toLowerCase(), value = headerValue(k, v, "append", "Headers", MakeTypeError), all = this[headerList];
    all.set(key, all.has(key) ? all.get(key) + ", " + value : value);
  }
  set(k, v) { this[headerList].set(toText(k).toLowerCase(), headerValue(k, v, "set", "Headers", MakeTypeError)); }
  get(k) { const v = this[headerList].get(toText(k).toLowerCase()); return v === undefined ? null : v; }
  has(k) { return this[headerList].has(toText(k).toLowerCase()); }
  delete(k) { this[headerList].delete(toText(k).toLowerCase()); }
  forEach(fn, self) { for (const [k, v] of this) fn.call(self, v, k, this); }
  keys() { return Array.from(this[headerList].keys()).sort()[Symbol.iterator](); }
  values() { return Array.from(this, p => p[1])[Symbol.iterator](); }
  entries() { return Array.from(this[headerList]).sort((a, b) => a[0] < b[0] ? -1 : 1)[Symbol.iterator](); }
  [Symbol.iterator]() { return this.entries(); }
}
const responseBody = Symbol("body");
const statusTexts = { 200: "OK", 201: "Created", 204: "No Content", 301: "Moved Permanently", 302: "Found", 304: "Not Modified",
  400: "Bad Request", 401: "Unauthorized", 403: "Forbidden", 404: "Not Found", 500: "Internal Server Error", 503: "Service Unavailable" };
class Response {
  constructor(body, init) {
    const i = init || {};
    const status = i.status === undefined ? 200 : toNumber(i.status);
    defineProperty(this, responseBody, { value: { text: body === undefined || body === null ? "" : toText(body), used: false } });
    defineProperty(this, "status", { value: status, enumerable: true });
    defineProperty(this, "statusText", { value: i.statusText !== undefined ? toText(i.statusText) : statusTexts[status] || "", enumerable: true });
    defineProperty(this, "headers", { value: new Headers(i.headers), enumerable: true });
    defineProperty(this, "url", { value: i.url === undefined ? "" : toText(i.url), enumerable: true });
  }
  get ok() { return this.status >= 200 && this.status <= 299; }
  get redirected() { return false; }
  get type() { return "basic"; }
  get bodyUsed() { return this[responseBody].used; }
  __take() {
    const b = this[responseBody];
    if (b.used) return Promise.reject(new MakeTypeError("Failed to execute 'text' on 'Response': body stream already read"));
    b.used = true;
    return Promise.resolve(b.text);
  }
  text() { return this.__take(); }
  json() { return this.__take().then(t => JSON.parse(t)); }
  arrayBuffer() { return this.__take().then(t => new (need("text coding").TextEncoder)().encode(t).buffer); }
  clone() {
    if (this[responseBody].used) throw new MakeTypeError("Failed to execute 'clone' on 'Response': Response body is already used");
    return new Response(this[responseBody].text, { status: this.status, statusText: this.statusText, headers: this.headers, url: this.url });
  }
}
function fetch(input, init) {
  return new Promise((resolve, reject) => {
    const i = init || {};
    const url = new URL(typeof input === "object" && input !== null && "url" in input ? input.url : toText(input), n.href()).href;
    const method = toText(i.method || "GET").toUpperCase();
    const headers = new Headers(i.headers);
    let body = i.body === undefined || i.body === null ? "" : i.body;
    if (body instanceof URLSearchParams) {
      if (!headers.has("content-type")) headers.set("content-type", "application/x-www-form-urlencoded;charset=UTF-8");
      body = body.toString();
    } else if (body !== "" && !headers.has("content-type")) {
      headers.set("content-type", "text/plain;charset=UTF-8");
    }
    if ((method === "GET" || method === "HEAD") && body !== "") throw new MakeTypeError("Failed to execute 'fetch': Request with GET/HEAD method cannot have body.");
    const sent = {};
    for (const [k, v] of headers) sent[k] = v;
    const request = {
      onload() { resolve(new Response(request.responseText, { status: request.status, url })); },
      onerror() { reject(new MakeTypeError("Failed to fetch")); }
    };
    const id = n.request(method, url, toText(body), JSON.stringify(sent));
    if (id) requests.set(id, request);
  });
}
Object.assign(world, { fetch, Headers, Response });
)JS";

// The names must match what the script's last line assigns to world, and the null entry ends the
// list, since no count travels with it. The list also marks the piece as one made on first use:
// nPiece passes over a piece whose globals are null, so without it a request for "fetch" would end
// in the error that no piece has that name.
const char* const kPageFetchGlobals[] = {"fetch", "Headers", "Response", nullptr};

}  // namespace

// The first field is the key nPiece compares with the name the world's script asks for, read there
// with a bound of 40, so a rename here has to be made on the asking side too. The natives field is
// null because this piece brings no native table of its own, unlike pageLocationPiece; its script
// relies on n.href and n.request being there already. The pointers refer to constants that last as
// long as the program, so the returned piece can be copied and kept freely.
PagePiece pageFetchPiece() { return {"fetch", kPageFetchScript, nullptr, kPageFetchGlobals}; }

}  // namespace kit
