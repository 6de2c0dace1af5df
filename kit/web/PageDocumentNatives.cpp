// The natives the page's document reaches: its elements, their attributes,
// text and HTML, their boxes, the page's height and scroll, and its title.

#include "kit/web/PageScriptImpl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebView.h"
#include "kit/web/PageNodes.h"

namespace kit {

namespace {

// Scripts hold elements as numbers, never as pointers. A number the tree does not know gives
// nullptr, so each caller needs its own answer for that.
DomNode* elementArg(JSContext* cx, JS::CallArgs& args, PageScript::Impl& page) {
    return page.tree().node(integer(cx, args.get(0)));
}

PAGE_NATIVE(nRoot) {
    WebDom& dom = page.tree();
    // The order is fixed: root, head, body. Zero stands for none, so a page without a head gives
    // something like [1, 0, 5].
    std::vector<double> ids{double(dom.root()->number), double(dom.head() ? dom.head()->number : 0),
                            double(dom.body() ? dom.body()->number : 0)};
    return setNumbers(cx, args.rval(), ids);
}

PAGE_NATIVE(nById) {
    DomNode* n = page.tree().byId(str(cx, args.get(0)));
    args.rval().setInt32(n ? n->number : 0);
    return true;
}

PAGE_NATIVE(nSelect) {
    WebDom& dom = page.tree();
    const int root = integer(cx, args.get(0));
    // Zero searches from the root of the tree. Any other number must name a node; one that does
    // not finds an empty list rather than falling back to the root.
    DomNode* from = root ? dom.node(root) : dom.root();
    if (!from) return setNumbers(cx, args.rval(), {});
    auto found = dom.select(*from, str(cx, args.get(1)), JS::ToBoolean(args.get(2)));
    // Null is kept apart from an empty list: null means the selection itself gave no result, an
    // empty list that nothing matched.
    if (!found) {
        args.rval().setNull();
        return true;
    }
    std::vector<double> ids;
    ids.reserve(found->size());
    for (DomNode* n : *found) ids.push_back(n->number);
    return setNumbers(cx, args.rval(), ids);
}

PAGE_NATIVE(nTag) {
    DomNode* n = elementArg(cx, args, page);
    return setString(cx, args.rval(), n ? n->tag : "");
}

PAGE_NATIVE(nAttrs) {
    DomNode* n = elementArg(cx, args, page);
    if (!n) return true;
    // Gives a list of pairs, so href="x" alone becomes [["href","x"]]. The array and the item are
    // rooted because making each string can start a collection, which may move or free what is not
    // rooted.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, n->attributes.size()));
    if (!array) return false;
    JS::RootedValue item(cx);
    for (std::size_t i = 0; i < n->attributes.size(); ++i) {
        if (!setStrings(cx, &item, {n->attributes[i].first, n->attributes[i].second})) return false;
        if (!JS_SetElement(cx, array, static_cast<uint32_t>(i), item)) return false;
    }
    args.rval().setObject(*array);
    return true;
}

PAGE_NATIVE(nAttr) {
    DomNode* n = elementArg(cx, args, page);
    // The name is lower-cased first, so "HREF" finds href. An attribute present but empty gives
    // "", a missing one null.
    const std::string* v = n ? n->attribute(text::toLower(str(cx, args.get(1)))) : nullptr;
    if (!v) {
        args.rval().setNull();
        return true;
    }
    return setString(cx, args.rval(), *v);
}

PAGE_NATIVE(nSetAttr) {
    if (DomNode* n = elementArg(cx, args, page)) {
        auto name = boundedStr(cx, args.get(1), 1000);
        auto value = pageText(cx, args.get(2), page, "attribute");
        if (!name || !value) return true;
        // The edit is handed over as a closure so that it happens within the page's own handling
        // of attribute changes; calling the tree directly would go past it. The closure holds
        // references to this call's locals, so changeAttribute must run it before it returns.
        page.changeAttribute(*n, *name, [&] { page.tree().setAttribute(*n, *name, *value); });
    }
    return true;
}

PAGE_NATIVE(nRemoveAttr) {
    if (DomNode* n = elementArg(cx, args, page)) {
        const std::string name = str(cx, args.get(1));
        page.changeAttribute(*n, name, [&] { page.tree().removeAttribute(*n, name); });
    }
    return true;
}

PAGE_NATIVE(nParent) {
    DomNode* n = elementArg(cx, args, page);
    // Zero when the node has no parent, as at the top of the tree or for one taken out of it.
    args.rval().setInt32(n && n->parent ? n->parent->number : 0);
    return true;
}

PAGE_NATIVE(nChildren) {
    std::vector<double> ids;
    if (DomNode* n = elementArg(cx, args, page)) {
        for (auto& c : n->children) {
            // Only elements are listed: for a<b>x</b>c the text on either side is left out and one
            // number comes back.
            if (c->kind == DomNode::Kind::Element) ids.push_back(c->number);
        }
    }
    return setNumbers(cx, args.rval(), ids);
}

PAGE_NATIVE(nText) {
    DomNode* n = elementArg(cx, args, page);
    if (!n) return setString(cx, args.rval(), "");
    // A second argument that is true asks for innerText; left out, it is undefined, reads as false
    // and gives textContent.
    return setString(cx, args.rval(), JS::ToBoolean(args.get(1)) ? WebDom::innerText(*n) : WebDom::textContent(*n));
}

PAGE_NATIVE(nSetText) {
    if (DomNode* n = elementArg(cx, args, page)) {
        auto text = pageText(cx, args.get(1), page, "text");
        if (!text) return true;
        // As with attributes, the change goes through the page, and the closure must run before
        // this call returns since it refers to locals.
        page.changeContent(*n, [&] { page.tree().setText(*n, *text); });
    }
    return true;
}

PAGE_NATIVE(nHtml) {
    DomNode* n = elementArg(cx, args, page);
    if (!n) return setString(cx, args.rval(), "");
    return setString(cx, args.rval(), JS::ToBoolean(args.get(1)) ? page.tree().outerHTML(*n) : page.tree().innerHTML(*n));
}

PAGE_NATIVE(nSetHtml) {
    DomNode* n = elementArg(cx, args, page);
    if (!n) return true;
    auto html = scriptHtml(cx, args.get(1), page);
    // With no HTML to set, the element keeps the content it had.
    if (!html) return true;
    page.changeContent(*n, [&] { page.tree().setInnerHTML(*n, *html); });
    return true;
}

PAGE_NATIVE(nFrame) {
    DomNode* n = elementArg(cx, args, page);
    auto v = page.viewPtr();
    if (!n || !v || !v->shownDocument()) return true;
    // The lookup below finds the element by its number written as an attribute, so the page's
    // numbering has to come first. The shown document is asked for again afterwards instead of
    // being kept from the check above.
    page.number(false);
    auto f = v->shownDocument()->frameWhere(WebDom::kNumberAttribute, std::to_string(n->number));
    if (!f) return true;
    return setNumbers(cx, args.rval(), {std::round(f->x), std::round(f->y), std::round(f->width), std::round(f->height)});
}

PAGE_NATIVE(nPageHeight) {
    auto v = page.viewPtr();
    // Changes not yet laid out are laid out first, so a script that adds content and then reads
    // the height sees the new one. The height is rounded up: 812.2 gives 813.
    if (v && page.dirty) page.layOutTree();
    args.rval().setNumber(v && v->shownDocument() ? std::ceil(v->shownDocument()->height()) : 0.0);
    return true;
}

PAGE_NATIVE(nScrollTo) {
    auto v = page.viewPtr();
    if (!v) return true;
    double y = 0;
    // NaN and the infinities move nothing; NaN in particular has no place in a clamp.
    if (!JS::ToNumber(cx, args.get(0), &y) || !std::isfinite(y)) return true;
    auto scroll = v->scrollView();
    // The max keeps the upper bound from falling below the lower one, which std::clamp requires.
    // Content of 500 in a view of 800 with a top inset of 20 gives max(-300, -20) = -20, so every
    // y lands on -20. Content of 2000 gives 1200, and a y of 5000 stops there.
    const double bottom = std::max(scroll->contentSize().height - scroll->bounds().height, -scroll->contentInset().top);
    scroll->setContentOffset({scroll->contentOffset().x, std::clamp(y, -scroll->contentInset().top, bottom)});
    return true;
}

PAGE_NATIVE(nTitle) {
    auto v = page.viewPtr();
    // The tree's title comes first, then one held by the page, then the shown document's. page.dom
    // is tested instead of calling page.tree(), so reading a title does not build the tree.
    if (page.dom) return setString(cx, args.rval(), page.dom->title());
    if (page.title) return setString(cx, args.rval(), *page.title);
    return setString(cx, args.rval(), v && v->shownDocument() ? v->shownDocument()->title() : std::string());
}

PAGE_NATIVE(nSetTitle) {
    auto bounded = pageText(cx, args.get(0), page, "title");
    if (!bounded) return true;
    page.retitle(*bounded);
    return true;
}
}  // namespace

const JSFunctionSpec kPageDocumentNatives[] = {
    JS_FN("root", nRoot, 0, 0),           JS_FN("byId", nById, 1, 0),
    JS_FN("select", nSelect, 3, 0),       JS_FN("tag", nTag, 1, 0),
    JS_FN("attrs", nAttrs, 1, 0),         JS_FN("attr", nAttr, 2, 0),
    JS_FN("setAttr", nSetAttr, 3, 0),     JS_FN("removeAttr", nRemoveAttr, 2, 0),
    JS_FN("parent", nParent, 1, 0),       JS_FN("children", nChildren, 1, 0),
    JS_FN("text", nText, 2, 0),           JS_FN("setText", nSetText, 2, 0),
    JS_FN("html", nHtml, 2, 0),           JS_FN("setHtml", nSetHtml, 2, 0),
    JS_FN("frame", nFrame, 1, 0),         JS_FN("pageHeight", nPageHeight, 0, 0),
    JS_FN("scrollTo", nScrollTo, 1, 0),   JS_FN("title", nTitle, 0, 0),
    JS_FN("setTitle", nSetTitle, 1, 0),   JS_FS_END};

}  // namespace kit
