#pragma once
// kit's script engine for web views: opens a PageScript for each page with
// the environment's limits, and lets a page reach the app's bridges only
// when it comes from one of the settings' web hosts ("web"."hosts").
// Install one per environment with WebView::setScriptEngine.

#include <memory>
#include <set>
#include <string>

#include "kit/ui/WebScript.h"
#include "kit/web/PageScript.h"

namespace kit {

class ScriptEngine final : public WebScriptEngine {
public:
    static constexpr std::size_t kHeapBytes = 64u * 1024 * 1024;

    explicit ScriptEngine(PageScriptLimits limits = {});
    std::unique_ptr<WebScriptPage> open(WebView& view) override;
    const std::set<std::string>& bridgeHosts() const { return *hosts_; }

private:
    PageScriptLimits limits_;
    std::shared_ptr<const std::set<std::string>> hosts_;
};

}  // namespace kit
