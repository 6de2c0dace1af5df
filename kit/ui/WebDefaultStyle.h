#pragma once
// The style sheet every page starts from, as a browser's own.  litehtml
// tries each of its selectors on each element of a page; a page is given
// only the rules whose selectors end in a tag the page can have (a rule
// for any other tag matches nothing there), parsed once for each such set
// of tags and shared by the pages that have it.

#include <memory>
#include <string_view>

namespace litehtml {
class context;
}

namespace kit {

class WebDefaultStyle {
public:
    // The defaults for a page's markup (as litehtml will be given it).
    static std::shared_ptr<litehtml::context> forPage(std::string_view html);
};

}  // namespace kit
