#pragma once
// What a person sees of a web view's page: its outline nodes (headings,
// paragraphs, links, pictures) inside the visible part, with their frames
// in window coordinates.

#include <vector>

#include "kit/ui/WebDocument.h"

namespace kit {
class WebView;
}  // namespace kit

namespace kit::testing {

class WebPageQuery {
public:
    static std::vector<WebNode> visibleNodes(const WebView& view);
    // "Link \"text\" -> url (x,y wxh)" and the like, one line a node.
    static std::string describe(const WebNode& node);
};

}  // namespace kit::testing
