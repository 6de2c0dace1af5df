#pragma once
// A page's style rules' declarations, parsed once per page.  litehtml parses
// a rule's declarations again for every element the rule matches; the
// elements made here take them parsed instead.  Declarations that use
// custom properties (var()) depend on the element and are parsed for each.
//
// While the page is built, an element whose computed style is made from the
// same things as one styled before it (same class and tag, inline style and
// declarations, and a parent of the same style) takes that style's computed
// fields instead of computing them again, as a page repeats its paragraphs,
// links, headings and table cells.  A table computes its own, but a like
// table's children may still share.

#include <memory>

namespace litehtml {
class document;
class element;
}  // namespace litehtml

namespace kit {

class WebStyleCache {
public:
    WebStyleCache();

    // The element litehtml would make for a tag, taking its rules'
    // declarations from the cache; nullptr where litehtml makes it itself.
    std::shared_ptr<litehtml::element> make(const char* tag, const std::shared_ptr<litehtml::document>& doc);
    // The page is built: later styling (a hover, say) computes for itself.
    void finishBuilding();

    struct Parsed;

private:
    std::shared_ptr<Parsed> parsed_;  // shared with the elements made
};

}  // namespace kit
