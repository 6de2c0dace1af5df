#include "kit/web/WebDom.h"

#include <gumbo.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <functional>
#include <utility>

#include "kit/foundation/HtmlText.h"
#include "kit/foundation/Text.h"
#include "kit/ui/HtmlBounds.h"

namespace kit {

namespace {

bool isVoid(const std::string& tag) {
    static const std::string_view kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                             "link", "meta", "param", "source", "track", "wbr"};
    // Written out for every element of a page: most tags are none of these by their length alone.
    if (tag.size() < 2 || tag.size() > 6) return false;
    return std::find(std::begin(kVoid), std::end(kVoid), std::string_view(tag)) != std::end(kVoid);
}

bool isRaw(const std::string& tag) { return tag == "script" || tag == "style"; }

// Elements whose text is written as it is: the parser reads it as text up to
// the element's own end tag, without references (those of a title or a
// textarea it reads, so theirs is escaped).
bool writesRawText(const std::string& tag) {
    return HtmlBounds::readsRawText(tag) && tag != "title" && tag != "textarea";
}

// A raw element's text as layout reads it: nothing in it may end the
// element where the tree does not.  In a style "</style" becomes "<\/style",
// which CSS reads the same; in the others a word joiner follows the "<",
// which draws nothing.  Nothing ends a plaintext element.
void appendRawForLayout(std::string& out, const std::string& tag, std::string_view text) {
    if (tag == "plaintext") {
        out += text;
        return;
    }
    const std::string end = "</" + tag;
    const std::string_view mend = tag == "style" ? "\\" : "\u2060";
    std::size_t from = 0;
    for (std::size_t at; (at = text::findIgnoringCase(text, end, from)) != std::string_view::npos; from = at + 1) {
        out.append(text.substr(from, at + 1 - from)).append(mend);
    }
    out.append(text.substr(from));
}

std::string nameOf(const GumboElement& e) {
    if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string name(piece.data ? piece.data : "", piece.length);
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
    return plain ? text::toLower(name) : "span";
}

bool plainName(std::string_view name) {
    return !name.empty() && name.find_first_of("\"'<>/= \t\n\r\f") == std::string_view::npos;
}

// In document order.  Only the open elements are kept, each with the next and
// the end of its children (the walk changes nothing): a first match near the
// top of a page of many paragraphs is found without going through them all.
template <typename Visit>
void eachNode(const DomNode& root, Visit visit) {
    if (!visit(root)) return;
    using Child = const std::unique_ptr<DomNode>*;
    auto range = [](const DomNode& n) {
        return std::pair<Child, Child>(n.children.data(), n.children.data() + n.children.size());
    };
    std::vector<std::pair<Child, Child>> open{range(root)};
    while (!open.empty()) {
        auto& [next, end] = open.back();
        if (next == end) {
            open.pop_back();
            continue;
        }
        const DomNode& child = **next++;
        if (!visit(child)) return;
        if (!child.children.empty()) open.push_back(range(child));
    }
}

// A class attribute's words are apart by any ASCII white space, as a page's
// classList reads them.
bool betweenWords(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Whether a class attribute holds a word, found in place: a query asks it of
// every element of a page.
bool hasWord(std::string_view words, std::string_view word) {
    for (std::size_t at = words.find(word); at != std::string_view::npos; at = words.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || betweenWords(words[at - 1])) && (end == words.size() || betweenWords(words[end]))) return true;
    }
    return false;
}

// Tags are short: compared in place, without a call for each element.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// One compound selector: tag, ids, classes, attributes.
struct Compound {
    std::string tag;  // lower case; empty for any element
    std::vector<std::string> ids, classes;
    std::vector<std::pair<std::string, std::optional<std::string>>> attributes;

    // The kind and tag in place, where most elements differ; the rest in a
    // call of its own, which leaves the usual case small enough to inline.
    bool matches(const DomNode& n) const {
        if (n.kind != DomNode::Kind::Element) return false;
        if (!tag.empty() && !sameName(tag, n.tag)) return false;
        return (ids.empty() && classes.empty() && attributes.empty()) || matchesAttributes(n);
    }
    [[gnu::noinline]] bool matchesAttributes(const DomNode& n) const;
};

bool Compound::matchesAttributes(const DomNode& n) const {
    for (const auto& id : ids) {
        const std::string* v = n.attribute("id");
        if (!v || *v != id) return false;
    }
    if (!classes.empty()) {
        const std::string* v = n.attribute("class");
        if (!v) return false;
        for (const auto& c : classes) {
            if (!hasWord(*v, c)) return false;
        }
    }
    for (const auto& [name, value] : attributes) {
        const std::string* v = n.attribute(name);
        if (!v || (value && *v != *value)) return false;
    }
    return true;
}

bool nameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

std::optional<Compound> readCompound(std::string_view s) {
    Compound c;
    std::size_t i = 0;
    auto name = [&]() {
        std::size_t from = i;
        while (i < s.size() && nameChar(s[i])) ++i;
        return std::string(s.substr(from, i - from));
    };
    const bool any = i < s.size() && s[i] == '*';
    if (any) {
        ++i;
    } else {
        c.tag = text::toLower(name());
    }
    while (i < s.size()) {
        const char k = s[i++];
        if (k == '#' || k == '.') {
            std::string n = name();
            if (n.empty()) return std::nullopt;
            (k == '#' ? c.ids : c.classes).push_back(n);
        } else if (k == '[') {
            std::string n = text::toLower(name());
            if (n.empty() || i >= s.size()) return std::nullopt;
            std::optional<std::string> value;
            if (s[i] == '=') {
                ++i;
                if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                    const char q = s[i++];
                    auto end = s.find(q, i);
                    if (end == std::string_view::npos) return std::nullopt;
                    value = std::string(s.substr(i, end - i));
                    i = end + 1;
                } else {
                    value = name();
                }
            }
            if (i >= s.size() || s[i] != ']') return std::nullopt;
            ++i;
            c.attributes.emplace_back(n, value);
        } else {
            return std::nullopt;
        }
    }
    if (!any && c.tag.empty() && c.ids.empty() && c.classes.empty() && c.attributes.empty()) return std::nullopt;
    return c;
}

using Chain = std::vector<Compound>;

// The ancestors of an element that matched the chain's last compound: each
// earlier compound is matched by the nearest ancestor past the one before.
[[gnu::noinline]] bool ancestorsMatch(const DomNode& n, const Chain& chain) {
    std::size_t k = chain.size() - 1;
    for (const DomNode* up = n.parent; up && k > 0; up = up->parent) {
        if (chain[k - 1].matches(*up)) --k;
    }
    return k == 0;
}

bool matchesChain(const DomNode& n, const Chain& chain) {
    return chain.back().matches(n) && (chain.size() == 1 || ancestorsMatch(n, chain));
}

}  // namespace

const std::string* DomNode::attribute(std::string_view name) const {
    for (const auto& [k, v] : attributes) {
        if (k == name) return &v;
    }
    return nullptr;
}

// A write-out under way: the elements open, each with the next of its
// children to write, and what layout has kept so far.
struct WebDom::Writing {
    // What layout keeps of a page is bounded (HtmlBounds): once its elements
    // cost kMaxCost, the rest of the page is left out.  Each start tag it keeps
    // costs at least kElement, and each text that follows a tag at least kText
    // (the bound's depth starts at two), so once those written pass the bound
    // the rest would only be cut: it is not written.  Counted only where the
    // bound surely counts them: outside text it reads raw, and no deeper than
    // its depth limit can reach (an element costs it at most two levels of
    // depth for each of the tree's).
    class Share {
    public:
        // Whether the node is written; counts it.
        bool takes(const DomNode& node) {
            if (counted_ > HtmlBounds::kMaxCost) return false;
            if (node.kind == DomNode::Kind::Text) {
                if (node.text.empty()) return true;
                if (raw_ == 0 && !afterText_) counted_ += kText;
                afterText_ = true;
                return true;
            }
            afterText_ = false;
            if (raw_ == 0 && depth_ <= (HtmlBounds::kMaxDepth - 4) / 2) counted_ += kElement;
            return true;
        }
        void opened(const DomNode& element) {
            ++depth_;
            raw_ += HtmlBounds::readsRawText(element.tag);
        }
        void closed(const DomNode& element) {
            --depth_;
            raw_ -= HtmlBounds::readsRawText(element.tag);
            afterText_ = false;
        }

    private:
        static constexpr double kElement = 1 + 3.0 / 16;
        static constexpr double kText = 1 + 2.0 / 16;

        double counted_ = 0;
        int depth_ = 0;  // the open elements
        int raw_ = 0;    // of them, those whose content is read as text
        bool afterText_ = false;
    };

    const DomNode* top = nullptr;
    bool forLayout = false;
    bool begun = false;  // the top is written
    bool past = false;   // past what layout keeps: only the open elements' end tags are left
    bool unended = false;  // past a plaintext element: not even those
    std::uint64_t changes = 0;  // the tree's when it began
    std::string out;
    std::vector<std::pair<const DomNode*, std::size_t>> open;
    Share share;

    void start(const DomNode& node, bool layout, std::uint64_t treeChanges) {
        top = &node;
        forLayout = layout;
        begun = past = unended = false;
        changes = treeChanges;
        out.clear();
        open.clear();
        share = Share();
    }
};

std::unique_ptr<DomNode> WebDom::make(DomNode::Kind kind, DomNode* parent) {
    auto n = std::make_unique<DomNode>();
    n->kind = kind;
    n->parent = parent;
    n->number = next_++;
    numbers_[n->number] = n.get();
    if (kind == DomNode::Kind::Element) ++elements_;
    return n;
}

void WebDom::forget(DomNode& node) {
    std::vector<DomNode*> todo{&node};
    while (!todo.empty()) {
        DomNode* n = todo.back();
        todo.pop_back();
        if (n->number && numbers_.erase(n->number) && n->kind == DomNode::Kind::Element) --elements_;
        for (auto& c : n->children) todo.push_back(c.get());
    }
}

std::vector<std::unique_ptr<DomNode>> WebDom::parse(std::string_view html, DomNode* parent, bool fragment) {
    std::vector<std::unique_ptr<DomNode>> made;
    std::string source = html::wellFormed(html);
    if (fragment) source = "<body>" + source;
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* parsed = gumbo_parse_with_options(&options, source.data(), source.size());
    if (!parsed) return made;
    const GumboNode* top = parsed->root;
    if (fragment) {
        // The fragment is what landed in the body.
        const GumboVector& kids = top->v.element.children;
        for (unsigned i = 0; i < kids.length; ++i) {
            auto* k = static_cast<const GumboNode*>(kids.data[i]);
            if (k->type == GUMBO_NODE_ELEMENT && k->v.element.tag == GUMBO_TAG_BODY) top = k;
        }
    }
    struct Step {
        const GumboNode* from;
        DomNode* into;  // nullptr: a top node, kept in made
        int depth;
    };
    std::vector<Step> todo;
    auto push = [&](const GumboNode* from, DomNode* into, int depth) {
        const GumboVector& kids = from->v.element.children;
        for (unsigned i = kids.length; i-- > 0;) todo.push_back({static_cast<const GumboNode*>(kids.data[i]), into, depth});
    };
    if (fragment) {
        push(top, nullptr, 1);
    } else {
        todo.push_back({top, nullptr, 0});
    }
    while (!todo.empty()) {
        auto [from, into, depth] = todo.back();
        todo.pop_back();
        if (elements_ >= kMaxNodes || numbers_.size() >= kMaxMade) break;
        std::unique_ptr<DomNode> node;
        DomNode* owner = into ? into : parent;
        if (from->type == GUMBO_NODE_TEXT || from->type == GUMBO_NODE_WHITESPACE || from->type == GUMBO_NODE_CDATA) {
            node = make(DomNode::Kind::Text, owner);
            node->text = from->v.text.text;
        } else if (from->type == GUMBO_NODE_ELEMENT || from->type == GUMBO_NODE_TEMPLATE) {
            if (depth >= kMaxDepth) {
                // Too deep: only its text stays.
                node = make(DomNode::Kind::Text, owner);
                std::vector<const GumboNode*> texts{from};
                while (!texts.empty()) {
                    const GumboNode* t = texts.back();
                    texts.pop_back();
                    if (t->type == GUMBO_NODE_TEXT || t->type == GUMBO_NODE_WHITESPACE) node->text += t->v.text.text;
                    if (t->type != GUMBO_NODE_ELEMENT && t->type != GUMBO_NODE_TEMPLATE) continue;
                    const GumboVector& kids = t->v.element.children;
                    for (unsigned i = kids.length; i-- > 0;) texts.push_back(static_cast<const GumboNode*>(kids.data[i]));
                }
            } else {
                node = make(DomNode::Kind::Element, owner);
                const GumboElement& e = from->v.element;
                node->tag = nameOf(e);
                for (unsigned i = 0; i < e.attributes.length; ++i) {
                    auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
                    if (!plainName(a->name) || std::string_view(a->name) == kNumberAttribute) continue;
                    node->attributes.emplace_back(text::toLower(a->name), a->value);
                }
                push(from, node.get(), depth + 1);
            }
        } else {
            continue;  // comments
        }
        if (into) {
            into->children.push_back(std::move(node));
        } else {
            made.push_back(std::move(node));
        }
    }
    gumbo_destroy_output(&options, parsed);
    return made;
}

namespace {
std::atomic<std::size_t> treesAlive{0};
}  // namespace

WebDom::~WebDom() { --treesAlive; }

std::size_t WebDom::alive() { return treesAlive; }

WebDom::WebDom(std::string_view html) {
    auto top = parse(html, nullptr, false);
    if (!top.empty() && top.front()->kind == DomNode::Kind::Element) root_ = std::move(top.front());
    if (!root_) {
        root_ = make(DomNode::Kind::Element, nullptr);
        root_->tag = "html";
    }
    for (const char* part : {"head", "body"}) {
        bool found = false;
        for (auto& c : root_->children) found = found || c->tag == part;
        if (found) continue;
        auto n = make(DomNode::Kind::Element, root_.get());
        n->tag = part;
        root_->children.push_back(std::move(n));
    }
    ++treesAlive;
}

DomNode* WebDom::head() const {
    for (auto& c : root_->children) {
        if (c->tag == "head") return c.get();
    }
    return nullptr;
}

DomNode* WebDom::body() const {
    for (auto& c : root_->children) {
        if (c->tag == "body") return c.get();
    }
    return nullptr;
}

DomNode* WebDom::node(int number) const {
    auto it = numbers_.find(number);
    return it == numbers_.end() ? nullptr : it->second;
}

DomNode* WebDom::byId(const std::string& id) const {
    DomNode* found = nullptr;
    eachNode(*root_, [&](const DomNode& n) {
        const std::string* v = n.kind == DomNode::Kind::Element ? n.attribute("id") : nullptr;
        if (v && *v == id) found = const_cast<DomNode*>(&n);
        return !found;
    });
    return found;
}

namespace {

std::optional<std::vector<Chain>> readSelector(const std::string& written) {
    // CSS reads a NUL as U+FFFD: a selector holding one names no element.
    const std::string selector = text::replaceAll(written, std::string_view("\0", 1), "\xEF\xBF\xBD");
    std::vector<Chain> chains;
    for (const auto& part : text::split(selector, ",")) {
        Chain chain;
        for (const auto& word : text::split(text::trim(part), " ")) {
            if (word.empty()) continue;
            auto c = readCompound(word);
            if (!c) return std::nullopt;
            chain.push_back(std::move(*c));
        }
        if (chain.empty()) return std::nullopt;
        chains.push_back(std::move(chain));
    }
    return chains;
}

}  // namespace

std::optional<bool> WebDom::matches(const DomNode& node, const std::string& selector) const {
    auto chains = readSelector(selector);
    if (!chains) return std::nullopt;
    return std::any_of(chains->begin(), chains->end(), [&](const Chain& chain) { return matchesChain(node, chain); });
}

std::optional<std::vector<DomNode*>> WebDom::select(const DomNode& root, const std::string& selector, bool all) const {
    auto read = readSelector(selector);
    if (!read) return std::nullopt;
    const std::vector<Chain>& chains = *read;
    std::vector<DomNode*> out;
    // Room at once for every element, the most a query finds: a large
    // page's list grown step by step is copied over and over.
    out.reserve(all ? elements_ : 1);
    eachNode(root, [&](const DomNode& n) {
        if (&n == &root || n.kind != DomNode::Kind::Element) return true;
        for (const auto& chain : chains) {
            if (matchesChain(n, chain)) {
                out.push_back(const_cast<DomNode*>(&n));
                break;
            }
        }
        return all || out.empty();
    });
    return out;
}

std::string WebDom::title() const {
    std::string t;
    eachNode(*root_, [&](const DomNode& n) {
        if (n.tag == "title") t = text::trim(textContent(n));
        return n.tag != "title";
    });
    return t;
}

void WebDom::setTitle(const std::string& title) {
    ++changes_;
    DomNode* node = nullptr;
    eachNode(*root_, [&](const DomNode& n) {
        if (n.tag == "title") node = const_cast<DomNode*>(&n);
        return !node;
    });
    if (!node) {
        DomNode* h = head();
        if (!h) return;
        auto made = make(DomNode::Kind::Element, h);
        made->tag = "title";
        node = made.get();
        h->children.push_back(std::move(made));
    }
    setText(*node, title);
}

std::string WebDom::textContent(const DomNode& node) {
    std::string out;
    eachNode(node, [&](const DomNode& n) {
        if (n.kind == DomNode::Kind::Text) out += n.text;
        return true;
    });
    return out;
}

std::string WebDom::innerText(const DomNode& node) {
    std::string out;
    bool space = false;
    std::vector<const DomNode*> todo{&node};
    while (!todo.empty()) {
        const DomNode* n = todo.back();
        todo.pop_back();
        if (n->kind == DomNode::Kind::Element && (isRaw(n->tag) || n->tag == "head")) continue;
        if (n->kind == DomNode::Kind::Text) {
            for (char c : n->text) {
                if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
                    space = !out.empty();
                    continue;
                }
                if (space) out += ' ';
                space = false;
                out += c;
            }
        }
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) todo.push_back(it->get());
    }
    return out;
}

void WebDom::setText(DomNode& node, const std::string& text) {
    ++changes_;
    if (node.kind != DomNode::Kind::Element) return;
    for (auto& c : node.children) forget(*c);
    node.children.clear();
    if (text.empty()) return;
    auto t = make(DomNode::Kind::Text, &node);
    t->text = html::wellFormed(text);
    node.children.push_back(std::move(t));
}

void WebDom::write(const DomNode& root, std::string& out, bool forLayout) const {
    Writing writing;
    writing.start(root, forLayout, changes_);
    writing.out = std::move(out);
    writeOn(writing, [] { return true; });
    out = std::move(writing.out);
}

bool WebDom::writeOn(Writing& w, const std::function<bool()>& goOn) const {
    constexpr int kNodesBetweenAsks = 256;
    int left = kNodesBetweenAsks;
    // A node's open tag (an element's close tag once its children are written).
    auto open = [&w](const DomNode& n) {
        // Past what layout keeps only the open elements' end tags are written.
        if (w.forLayout && !w.share.takes(n)) {
            w.past = true;
            return;
        }
        std::string& out = w.out;
        if (n.kind == DomNode::Kind::Text) {
            if (!n.parent || !writesRawText(n.parent->tag)) {
                html::appendEscaped(out, n.text, false);
            } else if (w.forLayout) {
                appendRawForLayout(out, n.parent->tag, n.text);
            } else {
                out += n.text;
            }
            return;
        }
        (out += '<').append(n.tag);
        for (const auto& [k, v] : n.attributes) {
            (out += ' ').append(k).append("=\"");
            html::appendEscaped(out, v, true);
            out += '"';
        }
        if (w.forLayout) {
            char number[16];
            const auto written = std::to_chars(number, number + sizeof number, n.number);
            (out += ' ').append(kNumberAttribute).append("=\"").append(number, written.ptr) += '"';
        }
        out += '>';
        if (isVoid(n.tag)) return;
        if (w.forLayout) w.share.opened(n);
        // A script's content never lays out: none of it is written for layout.
        w.open.emplace_back(&n, w.forLayout && n.tag == "script" ? n.children.size() : 0);
    };
    if (!std::exchange(w.begun, true)) open(*w.top);
    while (!w.open.empty()) {
        auto& [n, next] = w.open.back();
        if (w.past || next == n->children.size()) {
            // Nothing ends a plaintext element: neither an end tag nor what
            // follows it would be read as markup, so none is written.
            if (w.forLayout && n->tag == "plaintext") w.past = w.unended = true;
            if (!w.unended) w.out.append("</").append(n->tag) += '>';
            if (w.forLayout) w.share.closed(*n);
            w.open.pop_back();
            continue;
        }
        const DomNode& child = *n->children[next++];
        open(child);
        if (--left == 0) {
            if (!goOn()) return false;
            left = kNodesBetweenAsks;
        }
    }
    return true;
}

std::string WebDom::innerHTML(const DomNode& node) const {
    std::string out;
    for (const auto& c : node.children) write(*c, out, false);
    return out;
}

std::string WebDom::outerHTML(const DomNode& node) const {
    std::string out;
    write(node, out, false);
    return out;
}

void WebDom::setInnerHTML(DomNode& node, std::string_view html) {
    ++changes_;
    if (node.kind != DomNode::Kind::Element || isVoid(node.tag)) return;
    for (auto& c : node.children) forget(*c);
    node.children.clear();
    if (isRaw(node.tag)) {
        auto t = make(DomNode::Kind::Text, &node);
        t->text = html::wellFormed(html);
        node.children.push_back(std::move(t));
        return;
    }
    node.children = parse(html, &node, true);
}

void WebDom::setAttribute(DomNode& node, const std::string& name, const std::string& value) {
    ++changes_;
    const std::string key = text::toLower(name);
    if (!plainName(key) || key == kNumberAttribute || node.kind != DomNode::Kind::Element) return;
    for (auto& [k, v] : node.attributes) {
        if (k == key) {
            v = html::wellFormed(value);
            return;
        }
    }
    node.attributes.emplace_back(key, html::wellFormed(value));
}

void WebDom::removeAttribute(DomNode& node, const std::string& name) {
    ++changes_;
    const std::string key = text::toLower(name);
    auto& a = node.attributes;
    a.erase(std::remove_if(a.begin(), a.end(), [&](auto& p) { return p.first == key; }), a.end());
}

DomNode* WebDom::create(DomNode::Kind kind, const std::string& tagOrText) {
    if (numbers_.size() >= kMaxMade) return nullptr;
    auto made = make(kind, nullptr);
    if (kind == DomNode::Kind::Text) {
        made->text = html::wellFormed(tagOrText);
    } else if (kind == DomNode::Kind::Element) {
        made->tag = text::toLower(tagOrText);
    }
    DomNode* node = made.get();
    outside_[node->number] = std::move(made);
    return node;
}

DomNode* WebDom::clone(const DomNode& node, bool deep) {
    if (numbers_.size() >= kMaxMade) return nullptr;
    auto copy = make(node.kind, nullptr);
    copy->tag = node.tag;
    copy->attributes = node.attributes;
    copy->text = node.text;
    DomNode* top = copy.get();
    outside_[top->number] = std::move(copy);
    if (!deep) return top;
    // Breadth by breadth, within the bound on the nodes made.
    std::vector<std::pair<const DomNode*, DomNode*>> todo{{&node, top}};
    while (!todo.empty()) {
        auto [from, into] = todo.back();
        todo.pop_back();
        for (const auto& c : from->children) {
            if (numbers_.size() >= kMaxMade) return top;
            auto made = make(c->kind, into);
            made->tag = c->tag;
            made->attributes = c->attributes;
            made->text = c->text;
            todo.emplace_back(c.get(), made.get());
            into->children.push_back(std::move(made));
        }
    }
    return top;
}

bool WebDom::inTree(const DomNode& node) const {
    const DomNode* top = &node;
    while (top->parent) top = top->parent;
    return top == root_.get();
}

void WebDom::detach(DomNode& node) {
    ++changes_;
    DomNode* parent = node.parent;
    if (!parent) return;
    auto& kids = parent->children;
    auto it = std::find_if(kids.begin(), kids.end(), [&](const std::unique_ptr<DomNode>& c) { return c.get() == &node; });
    if (it == kids.end()) return;
    std::unique_ptr<DomNode> taken = std::move(*it);
    kids.erase(it);
    taken->parent = nullptr;
    outside_[node.number] = std::move(taken);
}

bool WebDom::insert(DomNode& parent, DomNode& child, DomNode* before) {
    ++changes_;
    if (parent.kind == DomNode::Kind::Text || isVoid(parent.tag)) return false;
    if (before && before->parent != &parent) return false;
    for (const DomNode* up = &parent; up; up = up->parent) {
        if (up == &child) return false;
    }
    if (&child == root_.get()) return false;
    std::vector<DomNode*> moved;
    if (child.kind == DomNode::Kind::Fragment) {
        for (auto& c : child.children) moved.push_back(c.get());
    } else {
        moved.push_back(&child);
    }
    for (DomNode* m : moved) {
        if (m == before) return true;  // already where it goes
    }
    for (DomNode* m : moved) {
        std::unique_ptr<DomNode> taken;
        if (m->parent) {
            auto& kids = m->parent->children;
            auto it = std::find_if(kids.begin(), kids.end(), [&](const std::unique_ptr<DomNode>& c) { return c.get() == m; });
            taken = std::move(*it);
            kids.erase(it);
        } else if (auto out = outside_.find(m->number); out != outside_.end()) {
            taken = std::move(out->second);
            outside_.erase(out);
        }
        if (!taken) continue;
        taken->parent = &parent;
        auto& kids = parent.children;
        auto at = before ? std::find_if(kids.begin(), kids.end(), [&](const std::unique_ptr<DomNode>& c) { return c.get() == before; })
                         : kids.end();
        kids.insert(at, std::move(taken));
    }
    return true;
}

void WebDom::setData(DomNode& node, const std::string& text) {
    ++changes_;
    if (node.kind == DomNode::Kind::Text) node.text = html::wellFormed(text);
}

bool WebDom::insertHTML(DomNode& node, const std::string& where, std::string_view html) {
    ++changes_;
    const std::string place = text::toLower(where);
    DomNode* parent = nullptr;
    DomNode* before = nullptr;
    if (place == "beforebegin" || place == "afterend") {
        parent = node.parent;
        if (!parent || parent->kind != DomNode::Kind::Element) return false;
        before = &node;
        if (place == "afterend") {
            auto& kids = parent->children;
            auto it = std::find_if(kids.begin(), kids.end(), [&](const std::unique_ptr<DomNode>& c) { return c.get() == &node; });
            before = it == kids.end() || it + 1 == kids.end() ? nullptr : (it + 1)->get();
        }
    } else if (place == "afterbegin" || place == "beforeend") {
        parent = &node;
        if (node.kind != DomNode::Kind::Element || isVoid(node.tag)) return false;
        before = place == "afterbegin" && !node.children.empty() ? node.children.front().get() : nullptr;
    } else {
        return false;
    }
    auto made = parse(html, parent, true);
    auto& kids = parent->children;
    auto at = before ? std::find_if(kids.begin(), kids.end(), [&](const std::unique_ptr<DomNode>& c) { return c.get() == before; })
                     : kids.end();
    kids.insert(at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    return true;
}

std::string WebDom::layoutHTML() const {
    Writing writing;
    return *writeLayoutHTML(writing, [] { return true; });
}

std::shared_ptr<WebDom::Writing> WebDom::beginLayoutHTML() const { return std::make_shared<Writing>(); }

std::optional<std::string> WebDom::writeLayoutHTML(Writing& writing, const std::function<bool()>& goOn) const {
    if (!writing.top || writing.changes != changes_) {
        writing.start(*root_, true, changes_);
        // As long as the last one, give or take: grown once rather than doubled piece by piece.
        writing.out.reserve(written_ + written_ / 8);
        writing.out = "<!DOCTYPE html>";
    }
    if (!writeOn(writing, goOn)) return std::nullopt;
    written_ = writing.out.size();
    std::string out = std::move(writing.out);
    writing.top = nullptr;
    return out;
}

}  // namespace kit
