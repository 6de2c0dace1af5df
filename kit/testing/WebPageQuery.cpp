/*
 * Reads a web view's shown document and turns its outline into nodes clipped to the part on
 * screen, then prints a node as one line of text. visibleNodes does all the geometry and leaves
 * frames in window coordinates, so describe only rounds and formats.
 */
#include "kit/testing/WebPageQuery.h"

#include <cmath>
#include <string>

#include "kit/foundation/Text.h"
#include "kit/ui/WebView.h"

namespace kit::testing {

namespace {
std::string pointText(double v) { return std::to_string(static_cast<long long>(std::lround(v))); }

// Long paragraphs are cut for the tree; a person reads their start.
std::string shortened(const std::string& s) {
    constexpr std::size_t kShown = 40;
    return text::characterCount(s) <= kShown ? s : text::utf16Prefix(s, kShown) + "…";
}
}  // namespace

std::vector<WebNode> WebPageQuery::visibleNodes(const WebView& view) {
    std::vector<WebNode> out;
    const auto& doc = view.shownDocument();  // as the picture shows it
    if (!doc) return out;
    const auto& scroll = view.scrollView();
    const Rect visible = scroll->bounds();
    for (auto node : doc->outline()) {
        // A node with an empty frame is kept when its origin lies in the visible part.
        if (!node.frame.intersects(visible) && !(node.frame.isEmpty() && visible.contains(node.frame.origin()))) continue;
        // Clipped before conversion, because visible is in the scroll view's own coordinates.
        node.frame = scroll->convertRect(node.frame.intersection(visible), nullptr);
        out.push_back(std::move(node));
    }
    return out;
}

std::string WebPageQuery::describe(const WebNode& node) {
    // Indexed by the numeric value of node.kind, so the order must match that enum.
    static const char* kinds[] = {"Heading", "Paragraph", "Link", "Picture"};
    std::string line = kinds[static_cast<int>(node.kind)];
    if (!node.text.empty()) line += " \"" + shortened(node.text) + "\"";
    if (!node.url.empty()) line += " -> " + node.url;
    const Rect& f = node.frame;
    line += " (" + pointText(f.x) + "," + pointText(f.y) + " " + pointText(f.width) + "x" + pointText(f.height) + ")";
    return line;
}

}  // namespace kit::testing
