#include "kit/web/ChangeReach.h"

#include <string_view>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/ui/WebDocument.h"
#include "kit/web/WebDom.h"

namespace kit {

namespace {

// Elements whose content or attributes act past their own box, drawn or not.
bool reachesPast(const DomNode& node) {
    if (node.kind != DomNode::Kind::Element) return false;
    const std::string& t = node.tag;
    return t == "style" || t == "link" || t == "base" || t == "meta" || t == "title";
}

// The node or one under it reaches past its box.
bool holdsReaching(const DomNode& node) {
    std::vector<const DomNode*> todo{&node};
    while (!todo.empty()) {
        const DomNode* n = todo.back();
        todo.pop_back();
        if (reachesPast(*n)) return true;
        for (const auto& c : n->children) todo.push_back(c.get());
    }
    return false;
}

// A script's code is never laid out.
bool inScript(const DomNode& node) {
    for (const DomNode* n = &node; n; n = n->parent) {
        if (n->kind == DomNode::Kind::Element && n->tag == "script") return true;
    }
    return false;
}

// An element or some text other than spaces.
bool holdsSomething(const DomNode& node) {
    for (const auto& c : node.children) {
        if (c->kind == DomNode::Kind::Element) return true;
        if (c->text.find_first_not_of(" \t\n\r\f") != std::string::npos) return true;
    }
    return false;
}

// The nearest of the node and its ancestors that the laid-out page has is
// not drawn (nor, then, anything under it).
bool hiddenFrom(const DomNode* node, const WebDocument& page) {
    for (; node; node = node->parent) {
        if (node->kind != DomNode::Kind::Element) continue;
        if (auto shown = page.displaysWhere(WebDom::kNumberAttribute, std::to_string(node->number))) return !*shown;
    }
    return false;
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

bool ChangeReach::attributeUnseen(const WebDom& dom, const DomNode& element, const std::string& name,
                                  const WebDocument* laidOut) {
    if (reachesPast(element)) return false;
    const std::string key = text::toLower(name);
    const bool own = (startsWith(key, "data-") || startsWith(key, "aria-")) && key != WebDom::kNumberAttribute;
    if (own && !stylesName(dom, key)) return true;
    // Read or not, the element's siblings and what they hold are drawn only where its parent is.
    return laidOut && hiddenFrom(element.parent, *laidOut);
}

bool ChangeReach::contentUnseen(const DomNode& node, const WebDocument* laidOut) const {
    if (holdsReaching(node)) return false;
    if (inScript(node)) return true;
    return laidOut && hiddenFrom(holdsSomething(node) ? &node : node.parent, *laidOut);
}

bool ChangeReach::titleUnseen(const std::string& before, const std::string& after, const WebDocument* laidOut) const {
    // A blank title may change what ":empty" finds.
    if (!laidOut || text::trim(before).empty() || text::trim(after).empty()) return false;
    auto shown = laidOut->displays("title");
    if (!shown) shown = laidOut->displays("head");
    return shown && !*shown;
}

bool ChangeReach::stylesName(const WebDom& dom, const std::string& name) {
    if (!styles_) {
        std::string all;
        std::vector<const DomNode*> todo{dom.root()};
        while (!todo.empty()) {
            const DomNode* n = todo.back();
            todo.pop_back();
            if (!n) continue;
            if (n->kind == DomNode::Kind::Element && n->tag == "style") {
                all += WebDom::textContent(*n);
                all += '\n';
                continue;
            }
            for (const auto& c : n->children) todo.push_back(c.get());
        }
        styles_ = text::toLower(all);
    }
    // An escape may spell any name.
    return styles_->find('\\') != std::string::npos || styles_->find(name) != std::string::npos;
}

}  // namespace kit
