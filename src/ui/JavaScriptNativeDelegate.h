#pragma once
// The operations a web page's script may call on the object an in-app web
// page publishes in its script context.  Each is called by its name from
// the page; none answers anything.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/WebView.h"

namespace client {

class JavaScriptNativeDelegate {
public:
    virtual ~JavaScriptNativeDelegate() = default;

    // Cheer for a car club that is not open yet.
    virtual void plateCheerUp() {}
    // Share the cheer page.
    virtual void plateCheerUpShare() {}
    virtual void originalArticleGetUrl(const kit::Value& /*url*/) {}
    // The index of the picture the user tapped in the page.
    virtual void actionOriginalArticleImageClick(std::int32_t /*index*/) {}
    // The page's picture addresses.
    virtual void postOriginalArticleImageUrl(const kit::Value& /*urls*/) {}

    // The operations by the names the page calls them, for publishing in a
    // web view's script context.  The delegate is held weakly: a call after
    // it is gone does nothing.
    static std::map<std::string, kit::WebView::ScriptMethod> scriptMethods(
        const std::weak_ptr<JavaScriptNativeDelegate>& delegate);
};

}  // namespace client
