/*
 * Gives page scripts a DOM over a node tree kept in C++. The natives take and return node numbers,
 * and the script below wraps those numbers in Node, Text, DocumentFragment and Element objects. A
 * call runs from a prototype method to a native, which looks the number up in the page's WebDom,
 * reads or changes it, and answers with a number, a flag or null; the script turns that into a
 * wrapper or a DOMException. Natives that move nodes, set data or insert HTML also call
 * treeChanged, telling whether the connected tree was touched.
 */
#include "kit/web/PageNodes.h"

#include "kit/foundation/HtmlText.h"
#include "kit/ui/HtmlBounds.h"
#include "kit/web/PageContext.h"
#include "kit/web/PagePlatform.h"
#include "kit/web/WebDom.h"

namespace kit {

// Nullopt covers two cases the caller can't tell apart: pageText gave no text, or the bounds
// turned the HTML down. Either way nothing has been parsed or added to the tree yet, so a caller
// can simply stop.
std::optional<std::string> scriptHtml(JSContext* cx, JS::HandleValue v, PageContext& page) {
    auto html = pageText(cx, v, page, "HTML");
    if (!html) return std::nullopt;
    // wellFormed runs first, so that the bounds measure the text in the form that is handed on,
    // not as the script sent it.
    HtmlBounds::Result bounded = HtmlBounds::apply(html::wellFormed(*html));
    // HTML the bounds had to cut is refused, not inserted short. The sum may reach the limit but
    // not pass it: with 10 places left, 10 elements go in and 11 are refused. It counts the tree
    // as it stands now and takes nothing off for nodes the HTML might replace.
    if (bounded.cut || page.pageTree().size() + bounded.elements > WebDom::kMaxNodes) {
        page.refuseOnce("elements", "HTML of " + std::to_string(bounded.elements) + " elements, more than a page may hold");
        return std::nullopt;
    }
    // The move is spelled out because html is a member of a local, which a plain return would
    // copy.
    return std::move(bounded.html);
}

namespace {

// Finds the node whose number is argument i; an argument the script left out reads as undefined.
// The pointer may be null, since a script can pass any number, so each native here tests it before
// use.
DomNode* pageNodeArg(JSContext* cx, JS::CallArgs& args, unsigned i, PageContext& page) {
    return page.pageTree().node(integer(cx, args.get(i)));
}

// Answers with the DOM's own nodeType numbers: 1 for an element, 3 for a text, 11 for a fragment,
// and 0 when the number names no node. wrapperOf in the script picks the prototype by 3 and 11 and
// takes the rest for elements, so a new kind of node needs a change in both places.
bool nodeKind(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    const DomNode* node = pageNodeArg(cx, args, 0, page);
    int kind = 0;
    if (node) kind = node->kind == DomNode::Kind::Element ? 1 : node->kind == DomNode::Kind::Text ? 3 : 11;
    args.rval().setInt32(kind);
    return true;
}

// A node made outside the tree: its number, 0 past the bound on nodes made.
bool madeNode(JS::CallArgs& args, PageContext& page, const DomNode* made) {
    // Shared by the create natives and nodeClone, so the bound is reported in one way. The refusal
    // goes to the log here, and the 0 goes to the script, where createElement, createTextNode,
    // cloneNode and the constructors see a false id and throw QuotaExceededError.
    if (!made) page.refuseOnce("nodes", "a node past the " + std::to_string(WebDom::kMaxMade) + " a page may hold");
    args.rval().setInt32(made ? made->number : 0);
    return true;
}

// Only the length of the tag is bounded here, at 200. Its syntax is checked before the call, by
// validName in the script, which wants a letter first and throws InvalidCharacterError otherwise.
bool nodeCreate(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    auto tag = boundedStr(cx, args.get(0), 200);
    if (!tag) return true;
    return madeNode(args, page, page.pageTree().create(DomNode::Kind::Element, *tag));
}

// Serves both createTextNode and new Text(). The node starts with no parent, so treeChanged is not
// called until an insert gives it a place.
bool nodeCreateText(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    auto text = pageText(cx, args.get(0), page, "text");
    if (!text) return true;
    return madeNode(args, page, page.pageTree().create(DomNode::Kind::Text, *text));
}

// A fragment takes a number and can be refused like any other node. nodesFrom makes one unless it
// is given a single Node, so append("a") asks for two nodes: the fragment and the text.
bool nodeCreateFragment(JSContext*, JS::CallArgs& args, PageContext& page) {
    return madeNode(args, page, page.pageTree().create(DomNode::Kind::Fragment, ""));
}

// Gives the numbers of the direct children in tree order, texts included. An unknown node gives an
// empty list, so firstChild and lastChild then wrap undefined. The list is built anew at each
// call, and the script's firstChild, lastChild and hasChildNodes each pay for all of it.
bool nodeChildNodes(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    std::vector<double> ids;
    if (const DomNode* node = pageNodeArg(cx, args, 0, page)) {
        for (const auto& c : node->children) ids.push_back(c->number);
    }
    return setNumbers(cx, args.rval(), ids);
}

// The node next to one (step 1) or before it (step -1), elements only when asked.
bool nodeSibling(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    // Set before the search, so that each early return and a walk off either end answer 0, no
    // sibling.
    args.rval().setInt32(0);
    const DomNode* node = pageNodeArg(cx, args, 0, page);
    // A node without a parent, such as a fragment or one just made, has no siblings to look
    // through.
    if (!node || !node->parent) return true;
    const bool forward = integer(cx, args.get(1)) > 0;
    const bool elements = JS::ToBoolean(args.get(2));
    const auto& kids = node->parent->children;
    // A node does not know its own place among its parent's children, so it is searched for from
    // the front. Walking a long list by nextSibling repeats this search at each step, and its cost
    // grows with the position.
    std::size_t at = 0;
    while (at < kids.size() && kids[at].get() != node) ++at;
    // Steps first and looks after, so the node itself is never the answer. From B in [text A,
    // element B, text C, element D], forward with elements only skips C and gives D; backward
    // skips A and then ends with 0.
    for (std::size_t i = at;;) {
        if (forward) {
            if (++i >= kids.size()) break;
        } else {
            // The index is unsigned, so it is compared with 0 before it goes down. At 0 it does
            // wrap, but the loop ends there and doesn't use it again.
            if (i-- == 0) break;
        }
        if (!elements || kids[i]->kind == DomNode::Kind::Element) {
            args.rval().setInt32(kids[i]->number);
            break;
        }
    }
    return true;
}

// The one way into the tree for nodes already made: appendChild, append, before, replaceChild and
// their kin all come here through insertBefore. The script has by then checked that the reference
// node is a child of this parent. A false answer becomes its HierarchyRequestError.
bool nodeInsert(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    DomNode* parent = pageNodeArg(cx, args, 0, page);
    DomNode* child = pageNodeArg(cx, args, 1, page);
    // A 0 here means no reference node, which is how insertBefore passes on null or undefined, and
    // the child then goes to the end.
    DomNode* before = integer(cx, args.get(2)) ? pageNodeArg(cx, args, 2, page) : nullptr;
    // Whether the connected tree is touched has to be found out before the insert. Afterwards a
    // child taken from the document and put into a loose fragment is no longer in the tree, and
    // the change would look as if it had not reached it.
    WebDom& dom = page.pageTree();
    // Where the child came from counts as much as where it goes.
    const bool reaches = parent && child && (dom.inTree(*parent) || dom.inTree(*child));
    // A reference that was named but not found must fail. Its pointer is null as well, and handing
    // that on would read as a wish to append at the end.
    const bool done = parent && child && (before || !integer(cx, args.get(2))) && dom.insert(*parent, *child, before);
    // Called for loose nodes too, with false, so the page hears of each insert that was done and
    // can tell which ones reach the connected tree.
    if (done) page.treeChanged(reaches);
    args.rval().setBoolean(done);
    return true;
}

bool nodeDetach(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    // Detaching a node that has no parent does nothing and is no error, so a script may call
    // remove() twice. removeChild is stricter: it compares the parent in the script and throws
    // NotFoundError before it gets here.
    if (DomNode* node = pageNodeArg(cx, args, 0, page); node && node->parent) {
        // Asked before the detach, since the node is out of the tree right after it and the answer
        // would then be false.
        const bool reaches = page.pageTree().inTree(*node);
        page.pageTree().detach(*node);
        page.treeChanged(reaches);
    }
    return true;
}

// The second argument asks for the descendants as well. The copy is a new node with its own
// number, so it falls under the same bound as a created one, and a null from clone() becomes 0 and
// then QuotaExceededError in the script.
bool nodeClone(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    const DomNode* node = pageNodeArg(cx, args, 0, page);
    if (!node) return true;
    return madeNode(args, page, page.pageTree().clone(*node, JS::ToBoolean(args.get(1))));
}

// Backs the data, nodeValue and textContent setters of text nodes. When pageText gives nothing,
// the old text stays and no change is announced.
bool nodeSetData(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    DomNode* node = pageNodeArg(cx, args, 0, page);
    if (!node) return true;
    auto text = pageText(cx, args.get(1), page, "text");
    if (!text) return true;
    page.pageTree().setData(*node, *text);
    // Unlike insert and detach, this may ask after the change, because new text doesn't move the
    // node.
    page.treeChanged(page.pageTree().inTree(*node));
    return true;
}

// There are three answers: true, false, and null for a selector that can't be used.
// matchesSelector in the script throws SyntaxError on null, so null must not be folded into false,
// or closest() would walk on up the tree with a bad selector.
bool nodeMatches(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    const DomNode* node = pageNodeArg(cx, args, 0, page);
    if (!node) return true;
    auto matched = page.pageTree().matches(*node, str(cx, args.get(1)));
    if (matched) {
        args.rval().setBoolean(*matched);
    } else {
        args.rval().setNull();
    }
    return true;
}

// The flag says whether the script should stay quiet, not whether HTML went in. False makes
// insertAdjacentHTML throw SyntaxError for a wrong position or a missing parent; true stands both
// for HTML inserted and for HTML refused.
bool nodeInsertHtml(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    args.rval().setBoolean(false);
    DomNode* node = pageNodeArg(cx, args, 0, page);
    if (!node) return true;
    // The longest position word, beforebegin, has 11 characters, so 20 leaves room for each of the
    // four.
    const std::string where = boundedStr(cx, args.get(1), 20).value_or("");
    // The HTML is judged before the position is looked at. A call with both refused HTML and a
    // wrong position therefore answers true, and the script throws nothing.
    auto html = scriptHtml(cx, args.get(2), page);
    if (!html) {
        args.rval().setBoolean(true);  // refused, as innerHTML is: logged, not thrown
        return true;
    }
    const bool done = page.pageTree().insertHTML(*node, where, *html);
    // Testing the element itself does for all four positions: its children are connected when it
    // is, and what goes beside it shares its parent.
    if (done) page.treeChanged(page.pageTree().inTree(*node));
    args.rval().setBoolean(done);
    return true;
}

// Answers isConnected. A node can have a parent and still get false here, for instance a child of
// a fragment that was never inserted. An unknown number gives false too.
bool nodeInTree(JSContext* cx, JS::CallArgs& args, PageContext& page) {
    const DomNode* node = pageNodeArg(cx, args, 0, page);
    args.rval().setBoolean(node && page.pageTree().inTree(*node));
    return true;
}

// The script calls these by name on its object n, so a name changed here must change there as
// well. The numbers only set each function's length and don't check arguments. The script also
// uses parent, children, text, tag and attrs, which this table doesn't bring. JS_FS_END has to
// stay last, as the engine reads up to it.
const JSFunctionSpec kPageNodeNatives[] = {
    JS_FN("nodeKind", pageNative<nodeKind>, 1, 0),
    JS_FN("create", pageNative<nodeCreate>, 1, 0),
    JS_FN("createText", pageNative<nodeCreateText>, 1, 0),
    JS_FN("createFragment", pageNative<nodeCreateFragment>, 0, 0),
    JS_FN("childNodes", pageNative<nodeChildNodes>, 1, 0),
    JS_FN("sibling", pageNative<nodeSibling>, 3, 0),
    JS_FN("insert", pageNative<nodeInsert>, 3, 0),
    JS_FN("detach", pageNative<nodeDetach>, 1, 0),
    JS_FN("clone", pageNative<nodeClone>, 2, 0),
    JS_FN("setData", pageNative<nodeSetData>, 2, 0),
    JS_FN("matches", pageNative<nodeMatches>, 2, 0),
    JS_FN("insertHtml", pageNative<nodeInsertHtml>, 3, 0),
    JS_FN("inTree", pageNative<nodeInTree>, 1, 0),
    JS_FS_END};

// Relies on the core's script around it: wrap, list, wrappers and n are used but not declared
// here, and wrapperOf is assigned. The Text and DocumentFragment constructors enter themselves in
// wrappers, so that a node made with new keeps its one wrapper. replaceWith reads nextSibling
// before remove(), since a removed node has no sibling to mark the place. Dataset names map both
// ways: fooBar is stored as data-foo-bar, and ownKeys turns it back. The element members are
// gathered as descriptors because copying them by assignment would run their getters.
constexpr const char* kPageNodesScript = R"JS(
// Every node of the tree inherits from Node; elements, texts and fragments
// are wrapped by their kind.
function Node() { throw new MakeTypeError("Illegal constructor"); }
const nodeKinds = { ELEMENT_NODE: 1, ATTRIBUTE_NODE: 2, TEXT_NODE: 3, CDATA_SECTION_NODE: 4, PROCESSING_INSTRUCTION_NODE: 7,
  COMMENT_NODE: 8, DOCUMENT_NODE: 9, DOCUMENT_TYPE_NODE: 10, DOCUMENT_FRAGMENT_NODE: 11 };
// The prototype is made whole, as one object: the engine takes an object's
// properties as it is made at a fraction of what adding each costs.  Then
// the constructor is hidden and the kinds made constant, as browsers have them.
Node.prototype = { __proto__: EventTarget.prototype, constructor: Node, ...nodeKinds,
  get childNodes() { return list(n.childNodes(this.__id)); },
  get firstChild() { return wrap(n.childNodes(this.__id)[0]); },
  get lastChild() { const c = n.childNodes(this.__id); return wrap(c[c.length - 1]); },
  get nextSibling() { return wrap(n.sibling(this.__id, 1, false)); },
  get previousSibling() { return wrap(n.sibling(this.__id, -1, false)); },
  get nextElementSibling() { return wrap(n.sibling(this.__id, 1, true)); },
  get previousElementSibling() { return wrap(n.sibling(this.__id, -1, true)); },
  get isConnected() { return n.inTree(this.__id); },
  get ownerDocument() { return document; },
  get childElementCount() { return n.children(this.__id).length; },
  hasChildNodes() { return n.childNodes(this.__id).length > 0; },
  getRootNode() { let top = this; for (let up = top.parentNode; up; up = up.parentNode) top = up; return top === document.documentElement ? document : top; },
  contains(other) {
    if (other === null || other === undefined) return false;
    for (let at = other; at; at = at.parentNode) if (at === this) return true;
    return false;
  },
  insertBefore(child, before) {
    const c = nodeId(child, "insertBefore");
    const b = before === null || before === undefined ? 0 : nodeId(before, "insertBefore");
    if (b && n.parent(b) !== this.__id) throw new DOMException("The node before which the new node is to be inserted is not a child of this node.", "NotFoundError");
    if (!n.insert(this.__id, c, b)) throw new DOMException("The new child element contains the parent.", "HierarchyRequestError");
    return child;
  },
  appendChild(child) { return this.insertBefore(child, null); },
  removeChild(child) {
    const c = nodeId(child, "removeChild");
    if (n.parent(c) !== this.__id) throw new DOMException("The node to be removed is not a child of this node.", "NotFoundError");
    n.detach(c);
    return child;
  },
  replaceChild(child, old) {
    const o = nodeId(old, "replaceChild");
    if (n.parent(o) !== this.__id) throw new DOMException("The node to be replaced is not a child of this node.", "NotFoundError");
    if (child === old) return old;
    this.insertBefore(child, old);
    n.detach(o);
    return old;
  },
  remove() { n.detach(this.__id); },
  cloneNode(deep) {
    const id = n.clone(this.__id, !!deep);
    if (!id) throw tooManyNodes();
    return wrap(id);
  },
  append(...items) { this.appendChild(nodesFrom(items)); },
  prepend(...items) { this.insertBefore(nodesFrom(items), this.firstChild); },
  before(...items) { const p = this.parentNode; if (p) p.insertBefore(nodesFrom(items), this); },
  after(...items) { const p = this.parentNode; if (p) p.insertBefore(nodesFrom(items), this.nextSibling); },
  replaceWith(...items) { const p = this.parentNode; if (p) { const next = this.nextSibling; this.remove(); p.insertBefore(nodesFrom(items), next); } },
  replaceChildren(...items) { for (const c of this.childNodes) c.remove(); if (items.length) this.appendChild(nodesFrom(items)); }
};
const nodeKindDescriptors = {};
each(Object.keys(nodeKinds), k => { nodeKindDescriptors[k] = { value: nodeKinds[k], enumerable: true, writable: false, configurable: false }; });
defineProperties(Node, nodeKindDescriptors);
defineProperties(Node.prototype, Object.assign({ constructor: { enumerable: false } }, nodeKindDescriptors));
Object.setPrototypeOf(Element.prototype, Node.prototype);
// A wrapper of a node of the tree (each node has one, kept by wrap).
function nodeWrapper(proto, id) {
  const w = Object.create(proto);
  defineProperty(w, "__id", { value: id });
  defineProperty(w, "__listeners", { value: {} });
  return w;
}
class CharacterData {
  // new Text("...") makes a text node outside the tree, as in browsers.
  constructor(data) {
    const id = n.createText(data === undefined ? "" : toText(data));
    if (!id) throw tooManyNodes();
    defineProperty(this, "__id", { value: id });
    defineProperty(this, "__listeners", { value: {} });
    wrappers.set(id, this);
  }
  get data() { return n.text(this.__id, false); }
  set data(v) { n.setData(this.__id, v === null || v === undefined ? "" : toText(v)); }
  get nodeValue() { return this.data; }
  set nodeValue(v) { this.data = v; }
  get textContent() { return this.data; }
  set textContent(v) { this.data = v; }
  get length() { return this.data.length; }
  get nodeType() { return 3; }
  get nodeName() { return "#text"; }
  get parentNode() { return wrap(n.parent(this.__id)); }
  get parentElement() { const p = this.parentNode; return p && p.nodeType === 1 ? p : null; }
  get wholeText() { return this.data; }
}
Object.setPrototypeOf(CharacterData.prototype, Node.prototype);
class Text extends CharacterData {}
class DocumentFragment {
  constructor() {
    const id = n.createFragment();
    if (!id) throw tooManyNodes();
    defineProperty(this, "__id", { value: id });
    defineProperty(this, "__listeners", { value: {} });
    wrappers.set(id, this);
  }
  get nodeType() { return 11; }
  get nodeName() { return "#document-fragment"; }
  get parentNode() { return null; }
  get children() { return list(n.children(this.__id)); }
  get textContent() { return n.text(this.__id, false); }
  querySelector(s) { return wrap(selected(this.__id, s, false)[0]); }
  querySelectorAll(s) { return found(selected(this.__id, s, true)); }
  getElementById(id) { return this.querySelector("#" + toText(id)); }
}
Object.setPrototypeOf(DocumentFragment.prototype, Node.prototype);
wrapperOf = id => {
  const kind = n.nodeKind(id);
  return kind === 3 ? nodeWrapper(Text.prototype, id) : kind === 11 ? nodeWrapper(DocumentFragment.prototype, id) : new Element(id);
};
function tooManyNodes() { return new DOMException("The page holds as many nodes as it may.", "QuotaExceededError"); }
function nodeId(node, what) {
  if (node === null || typeof node !== "object" || !(node instanceof Node) || typeof node.__id !== "number") {
    throw new MakeTypeError("Failed to execute '" + what + "' on 'Node': parameter 1 is not of type 'Node'.");
  }
  return node.__id;
}
// Nodes and strings, as append and its kin take them: strings become texts.
function nodesFrom(items) {
  if (items.length === 1 && items[0] instanceof Node) return items[0];
  const fragment = new DocumentFragment();
  for (const item of items) fragment.appendChild(item instanceof Node ? item : document.createTextNode(item));
  return fragment;
}
// The elements' interface, for the tests pages make of them (elements are made by the document).
function HTMLElement() { throw new MakeTypeError("Illegal constructor"); }
HTMLElement.prototype = Element.prototype;
function validName(tag) {
  const t = toText(tag);
  if (!/^[A-Za-z][^\s\/>"'=\0]*$/.test(t)) throw new DOMException("The tag name provided ('" + t + "') is not a valid name.", "InvalidCharacterError");
  return t;
}
Object.assign(document, {
  createElement(tag) { const id = n.create(validName(tag)); if (!id) throw tooManyNodes(); return wrap(id); },
  createTextNode(text) { const id = n.createText(toText(text)); if (!id) throw tooManyNodes(); return wrap(id); },
  createDocumentFragment() { return new DocumentFragment(); },
  contains(node) { return !!node && (node === document || document.documentElement.contains(node)); }
});
defineProperty(document, "childNodes", { get() { return [document.documentElement]; } });
defineProperty(document, "firstElementChild", { get() { return document.documentElement; } });
defineProperty(document, "defaultView", { get() { return globalThis; } });
defineProperty(document, "location", { get() { return location; }, set(v) { location.href = v; } });
// Selectors, classes, data and what an element holds beside it.
function matchesSelector(el, s) {
  const m = n.matches(el.__id, toText(s));
  if (m === null) throw new DOMException("'" + s + "' is not a valid selector.", "SyntaxError");
  return m;
}
const tokenState = Symbol("tokens");
class DOMTokenList {
  constructor(el) { defineProperty(this, tokenState, { value: el }); }
  get __words() { const v = this[tokenState].getAttribute("class"); return v ? v.split(/[ \t\n\f\r]+/).filter(w => w) : []; }
  __write(words) { this[tokenState].setAttribute("class", words.join(" ")); }
  get length() { return this.__words.length; }
  get value() { return this[tokenState].getAttribute("class") || ""; }
  set value(v) { this[tokenState].setAttribute("class", toText(v)); }
  item(i) { const w = this.__words; return i >= 0 && i < w.length ? w[i] : null; }
  contains(token) { return this.__words.includes(toText(token)); }
  add(...tokens) {
    const w = this.__words;
    for (const t of tokens.map(checkToken)) if (!w.includes(t)) w.push(t);
    this.__write(w);
  }
  remove(...tokens) { const drop = tokens.map(checkToken); this.__write(this.__words.filter(w => !drop.includes(w))); }
  toggle(token, force) {
    const t = checkToken(token), has = this.contains(t);
    const want = force === undefined ? !has : !!force;
    if (want && !has) this.add(t);
    if (!want && has) this.remove(t);
    return want;
  }
  replace(old, replacement) {
    const o = checkToken(old), r = checkToken(replacement), w = this.__words, i = w.indexOf(o);
    if (i < 0) return false;
    w[i] = r;
    this.__write(w.filter((x, k) => w.indexOf(x) === k));
    return true;
  }
  forEach(fn, self) { this.__words.forEach((w, i) => fn.call(self, w, i, this)); }
  entries() { return this.__words.entries(); }
  keys() { return this.__words.keys(); }
  values() { return this.__words.values(); }
  [Symbol.iterator]() { return this.__words[Symbol.iterator](); }
  toString() { return this.value; }
}
function checkToken(token) {
  const t = toText(token);
  if (t === "") throw new DOMException("The token provided must not be empty.", "SyntaxError");
  if (/[ \t\n\f\r]/.test(t)) throw new DOMException("The token provided ('" + t + "') contains HTML space characters, which are not valid in tokens.", "InvalidCharacterError");
  return t;
}
const dataName = k => "data-" + toText(k).replace(/[A-Z]/g, c => "-" + c.toLowerCase());
const elementMethods = {
  get classList() { return new DOMTokenList(this); },
  set classList(v) { this.setAttribute("class", toText(v)); },
  get dataset() {
    const el = this;
    return new Proxy({}, {
      get(target, k) {
        if (typeof k !== "string") return undefined;
        const v = el.getAttribute(dataName(k));
        return v === null ? undefined : v;
      },
      set(target, k, v) { if (typeof k === "string") el.setAttribute(dataName(k), toText(v)); return true; },
      has(target, k) { return typeof k === "string" && el.hasAttribute(dataName(k)); },
      deleteProperty(target, k) { if (typeof k === "string") el.removeAttribute(dataName(k)); return true; },
      ownKeys() {
        return (n.attrs(el.__id) || []).filter(([k]) => k.startsWith("data-")).map(([k]) => k.slice(5).replace(/-([a-z])/g, (m, c) => c.toUpperCase()));
      },
      getOwnPropertyDescriptor(target, k) {
        if (typeof k !== "string" || !el.hasAttribute(dataName(k))) return undefined;
        return { value: el.getAttribute(dataName(k)), writable: true, enumerable: true, configurable: true };
      }
    });
  },
  matches(s) { return matchesSelector(this, s); },
  webkitMatchesSelector(s) { return matchesSelector(this, s); },
  closest(s) {
    const selector = toText(s);
    for (let el = this; el && el.nodeType === 1; el = el.parentNode) if (matchesSelector(el, selector)) return el;
    return null;
  },
  insertAdjacentHTML(where, html) {
    if (!n.insertHtml(this.__id, toText(where), html === null || html === undefined ? "" : toText(html))) {
      throw new DOMException("The value provided ('" + where + "') is not one of 'beforeBegin', 'afterBegin', 'beforeEnd', or 'afterEnd', or the element has no parent.", "SyntaxError");
    }
  },
  insertAdjacentElement(where, el) {
    const w = toText(where).toLowerCase();
    if (w === "beforebegin") { if (!this.parentNode) return null; this.parentNode.insertBefore(el, this); }
    else if (w === "afterbegin") this.insertBefore(el, this.firstChild);
    else if (w === "beforeend") this.appendChild(el);
    else if (w === "afterend") { if (!this.parentNode) return null; this.parentNode.insertBefore(el, this.nextSibling); }
    else throw new DOMException("The value provided ('" + where + "') is not one of 'beforeBegin', 'afterBegin', 'beforeEnd', or 'afterEnd'.", "SyntaxError");
    return el;
  },
  insertAdjacentText(where, text) { this.insertAdjacentElement(where, document.createTextNode(text)); },
  toggleAttribute(name, force) {
    const has = this.hasAttribute(name), want = force === undefined ? !has : !!force;
    if (want && !has) this.setAttribute(name, "");
    if (!want && has) this.removeAttribute(name);
    return want;
  },
  getAttributeNames() { return (n.attrs(this.__id) || []).map(([k]) => k); },
  get localName() { return n.tag(this.__id); }
};
// Attributes reflected as properties: text, and present-or-not.  All are
// added in one call, which costs the engine far less than a call for each.
const elementMembers = Object.getOwnPropertyDescriptors(elementMethods);
each(["name", "type", "title", "alt", "placeholder", "rel", "target", "lang", "dir", "role"], name => {
  elementMembers[name] = { configurable: true, get() { return this.getAttribute(name) || ""; }, set(v) { this.setAttribute(name, toText(v)); } };
});
each(["hidden", "disabled", "checked", "selected", "readOnly", "required", "multiple"], name => {
  const attr = name.toLowerCase();
  elementMembers[name] = { configurable: true, get() { return this.hasAttribute(attr); }, set(v) { this.toggleAttribute(attr, !!v); } };
});
defineProperties(Element.prototype, elementMembers);
Object.assign(world, { Node, Text, CharacterData, DocumentFragment, HTMLElement, Element: HTMLElement, DOMTokenList });
)JS";

}  // namespace

// Globals stays at its default nullptr, so this piece is made with the core and not on first use.
// It has to be: it adds to document and Element.prototype, which a page can use without naming any
// global made here. The struct holds bare pointers, which stay valid because the script and the
// table are constants that live as long as the program.
PagePiece pageNodesPiece() { return {"nodes", kPageNodesScript, kPageNodeNatives}; }

}  // namespace kit
