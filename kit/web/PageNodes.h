#pragma once
// The nodes of a page's tree as its scripts make and move them: elements
// and texts made by the document, put in, taken out, copied, matched
// against selectors, and HTML put beside or inside an element.  Its part
// of the page's world (pageNodesPiece) wraps text nodes, fragments and
// elements alike; this header is for the natives of the tree that take
// HTML from a script.

#include <optional>
#include <string>

#include "kit/web/PageValues.h"

namespace kit {

class PageContext;

// HTML a script writes, through the bounds of a loaded page (bytes, depth,
// elements, with the tree it joins) before the parser sees it; nullopt,
// logged, when the page may not hold it (it is refused whole).
std::optional<std::string> scriptHtml(JSContext* cx, JS::HandleValue v, PageContext& page);

}  // namespace kit
