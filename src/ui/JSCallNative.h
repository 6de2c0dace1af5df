#pragma once
// A bridge object for the script bridge whose operations all do nothing.
// The screens that bridge a page implement JavaScriptNativeDelegate
// themselves; this one is available to a page that needs a silent bridge.

#include <memory>

#include "kit/ui/WebView.h"
#include "src/ui/JavaScriptNativeDelegate.h"

namespace client {

class JSCallNative : public JavaScriptNativeDelegate {
public:
    // The web view whose script context the object is published in, and the
    // web view whose page it serves (the same view here).
    std::weak_ptr<kit::WebView> jsContext;
    std::weak_ptr<kit::WebView> webView;
};

}  // namespace client
