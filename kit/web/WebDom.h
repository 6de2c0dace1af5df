#pragma once
// A page's element tree as its scripts see and change it: parsed from the
// page's HTML, queried by id and by simple selectors, read and written as
// text or HTML, built and rearranged node by node, and written back as HTML
// for layout.  Every node carries a number; the HTML written for layout
// tags each element with it (the kNumberAttribute attribute), so a point of
// the laid-out page leads back to its element.  Nodes a script made or took
// out of the tree stay, outside it, until it puts them back.  Bounded like
// the layout: elements nested deeper than kMaxDepth keep only their text, a
// parsed tree holds at most kMaxNodes elements, and the tree and the nodes
// outside it together at most kMaxMade nodes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

struct DomNode {
    // A fragment holds nodes outside the tree until they are put in it together.
    enum class Kind { Element, Text, Fragment };
    Kind kind = Kind::Element;
    int number = 0;
    std::string tag;   // lower case
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // of a text node
    DomNode* parent = nullptr;
    std::vector<std::unique_ptr<DomNode>> children;

    const std::string* attribute(std::string_view name) const;
};

class WebDom {
public:
    static constexpr int kMaxDepth = 160;
    static constexpr std::size_t kMaxNodes = 200000;
    static constexpr std::size_t kMaxMade = 2 * kMaxNodes;
    static constexpr const char* kNumberAttribute = "data-kit-node";

    explicit WebDom(std::string_view html);
    ~WebDom();
    WebDom(const WebDom&) = delete;
    WebDom& operator=(const WebDom&) = delete;
    // The trees not yet freed, on any thread (a large one goes off the loop's).
    static std::size_t alive();

    DomNode* root() const { return root_.get(); }  // the html element
    DomNode* head() const;
    DomNode* body() const;
    // nullptr for a node removed since, or a number never given.
    DomNode* node(int number) const;
    DomNode* byId(const std::string& id) const;
    // Elements under root matching a selector list of compound selectors
    // (tag, #id, .class, [name], [name=value]) joined by spaces; nullopt when
    // the selector cannot be read.
    std::optional<std::vector<DomNode*>> select(const DomNode& root, const std::string& selector, bool all) const;
    // Whether an element matches a selector list (nullopt when it cannot be read).
    std::optional<bool> matches(const DomNode& node, const std::string& selector) const;

    // A node made outside the tree (nullptr past kMaxMade).
    DomNode* create(DomNode::Kind kind, const std::string& tagOrText);
    // A copy outside the tree, with its descendants when deep.
    DomNode* clone(const DomNode& node, bool deep);
    // Puts child (a fragment: its children) into parent before `before`
    // (nullptr: last), taken from wherever it was; false when the tree
    // would not allow it (a node into itself or its own descendant, into a
    // text, before a node of another parent).
    bool insert(DomNode& parent, DomNode& child, DomNode* before);
    // Takes a node out of its parent; it stays, outside the tree.
    void detach(DomNode& node);
    // The root's element, or nothing for a node outside the tree.
    bool inTree(const DomNode& node) const;
    void setData(DomNode& node, const std::string& text);
    // HTML parsed as a fragment (bounded by the caller) and put beside or
    // inside an element: "beforebegin", "afterbegin", "beforeend" or
    // "afterend".  False when the place cannot be.
    bool insertHTML(DomNode& node, const std::string& where, std::string_view html);

    std::string title() const;
    void setTitle(const std::string& title);
    // Text without markup; innerText collapses spaces and skips scripts and styles.
    static std::string textContent(const DomNode& node);
    static std::string innerText(const DomNode& node);
    void setText(DomNode& node, const std::string& text);
    std::string innerHTML(const DomNode& node) const;
    std::string outerHTML(const DomNode& node) const;
    void setInnerHTML(DomNode& node, std::string_view html);
    void setAttribute(DomNode& node, const std::string& name, const std::string& value);
    void removeAttribute(DomNode& node, const std::string& name);

    // The page as HTML for layout, each element tagged with its number: the
    // whole of what layout keeps of it (what its bound would cut is left out).
    std::string layoutHTML() const;
    // The same written a piece at a time (a large page's, between turns of
    // the loop): each call writes on while goOn() holds, asked every few
    // hundred nodes, and gives the HTML once it is whole.  A change of the
    // tree since the last call starts it again from the top.
    struct Writing;
    std::shared_ptr<Writing> beginLayoutHTML() const;
    std::optional<std::string> writeLayoutHTML(Writing& writing, const std::function<bool()>& goOn) const;
    // Elements in the tree and outside it.
    std::size_t size() const { return elements_; }
    // Nodes of every kind, in the tree and outside it.
    std::size_t nodes() const { return numbers_.size(); }

private:
    std::unique_ptr<DomNode> make(DomNode::Kind kind, DomNode* parent);
    void forget(DomNode& node);
    // forLayout: numbered, and no more than layout keeps.
    void write(const DomNode& node, std::string& out, bool forLayout) const;
    // Writes on from where it stopped while goOn holds; true once all is written.
    bool writeOn(Writing& writing, const std::function<bool()>& goOn) const;
    std::vector<std::unique_ptr<DomNode>> parse(std::string_view html, DomNode* parent, bool fragment);

    std::unique_ptr<DomNode> root_;
    std::map<int, DomNode*> numbers_;
    std::map<int, std::unique_ptr<DomNode>> outside_;  // nodes outside the tree, by number
    std::size_t elements_ = 0;
    int next_ = 1;
    mutable std::size_t written_ = 0;  // the length of the last layoutHTML
    std::uint64_t changes_ = 0;        // of the nodes in the tree, counted
};

}  // namespace kit
