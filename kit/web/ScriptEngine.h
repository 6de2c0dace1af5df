#pragma once
// kit's script engine for web views: opens a PageScript for each page with
// the environment's limits, and lets a page reach the app's bridges only
// when it comes from one of the settings' web hosts ("web"."hosts").
// Install one per environment with WebView::setScriptEngine.  The engine
// itself is loaded with the first page (kit/web/ScriptLibrary.h); when it
// cannot be, pages show without their scripts.

#include <memory>
#include <set>
#include <string>

#include "kit/ui/WebScript.h"
#include "kit/web/PageScript.h"
#include "kit/web/ScriptLibrary.h"

namespace kit {

class ScriptEngine final : public WebScriptEngine {
public:
    static constexpr std::size_t kHeapBytes = 64u * 1024 * 1024;

    // modulePath: the engine's module, when not the one built with the program.
    explicit ScriptEngine(PageScriptLimits limits = {}, std::string modulePath = {});
    std::unique_ptr<WebScriptPage> open(WebView& view) override;
    const std::set<std::string>& bridgeHosts() const { return *hosts_; }

private:
    PageScriptLimits limits_;
    std::shared_ptr<const std::set<std::string>> hosts_;
    std::string modulePath_;
    bool loaded_ = false;
    const script::Functions* functions_ = nullptr;
};

}  // namespace kit
