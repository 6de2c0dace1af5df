#pragma once
// A page's style rules' declarations, parsed once per page.  litehtml parses
// a rule's declarations again for every element the rule matches; the
// elements made here take them parsed instead.  Declarations that use
// custom properties (var()) depend on the element and are parsed for each.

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

    struct Parsed;

private:
    std::shared_ptr<Parsed> parsed_;  // shared with the elements made
};

}  // namespace kit
