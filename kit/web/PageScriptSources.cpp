#include "kit/web/PageScriptSources.h"

#include <string_view>

#include "kit/foundation/Text.h"
#include "kit/ui/WebDocument.h"
#include "kit/web/WebDom.h"

namespace kit {

namespace {

// The script tag's attributes, read by the same parser as the page's tree
// (quotes, entities and spacing as browsers read them).
DomNode* scriptElement(const WebDom& dom) {
    auto found = dom.select(*dom.root(), "script", false);
    return found && !found->empty() ? found->front() : nullptr;
}

bool isJavaScript(const std::string* type) {
    if (!type) return true;
    const std::string t = text::toLower(text::trim(*type));
    return t.empty() || t.find("javascript") != std::string::npos || t == "text/ecmascript";
}

}  // namespace

std::vector<PageScriptSource> pageScriptSources(const std::string& html, const std::string& pageUrl) {
    std::vector<PageScriptSource> out;
    constexpr auto npos = std::string::npos;
    std::size_t at = 0;
    unsigned line = 1;
    std::size_t counted = 0;
    // The next comment's and script's starts, each searched again only once
    // passed: the page is read through once, however many it holds.
    std::size_t comment = html.find("<!--");
    std::size_t open = text::findIgnoringCase(html, "<script", 0);
    while (open != npos) {
        if (comment != npos && comment < open) {
            const std::size_t end = html.find("-->", comment + 4);
            if (end == npos) break;
            at = end + 3;
        } else {
            const std::size_t tagEnd = html.find('>', open);
            if (tagEnd == npos) break;
            const std::size_t close = text::findIgnoringCase(html, "</script", tagEnd);
            const std::size_t codeEnd = close == npos ? html.size() : close;
            for (; counted < tagEnd; ++counted) line += html[counted] == '\n';
            const WebDom tag(std::string_view(html).substr(open, tagEnd + 1 - open));
            if (const DomNode* element = scriptElement(tag); element && isJavaScript(element->attribute("type"))) {
                if (const std::string* src = element->attribute("src")) {
                    // An external script's own code between its tags is never run.
                    if (!text::trim(*src).empty()) out.push_back({{}, WebDocument::resolve(pageUrl, text::trim(*src)), line});
                } else {
                    out.push_back({html.substr(tagEnd + 1, codeEnd - tagEnd - 1), {}, line});
                }
            }
            if (close == npos) break;
            at = close + 8;
        }
        if (comment != npos && comment < at) comment = html.find("<!--", at);
        if (open < at) open = text::findIgnoringCase(html, "<script", at);
    }
    return out;
}

}  // namespace kit
