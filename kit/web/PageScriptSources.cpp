#include "kit/web/PageScriptSources.h"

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
    const std::string lower = text::toLower(html);
    std::size_t at = 0;
    unsigned line = 1;
    std::size_t counted = 0;
    while (true) {
        const std::size_t comment = lower.find("<!--", at);
        const std::size_t open = lower.find("<script", at);
        if (open == std::string::npos) break;
        if (comment != std::string::npos && comment < open) {
            const std::size_t end = lower.find("-->", comment + 4);
            if (end == std::string::npos) break;
            at = end + 3;
            continue;
        }
        const std::size_t tagEnd = lower.find('>', open);
        if (tagEnd == std::string::npos) break;
        const std::size_t close = lower.find("</script", tagEnd);
        const std::size_t codeEnd = close == std::string::npos ? html.size() : close;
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
        if (close == std::string::npos) break;
        at = close + 8;
    }
    return out;
}

}  // namespace kit
