#include "kit/web/ScriptEngine.h"

#include <utility>

#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"

namespace kit {

namespace {
std::shared_ptr<const std::set<std::string>> webHosts() {
    auto hosts = std::make_shared<std::set<std::string>>();
    const Value& table = Settings::get("web.hosts");
    if (table.isDict()) {
        for (const auto& [host, base] : table.dict_()) hosts->insert(text::toLower(host));
    }
    return hosts;
}
}  // namespace

ScriptEngine::ScriptEngine(PageScriptLimits limits, std::string modulePath)
    : limits_(limits), hosts_(webHosts()), modulePath_(std::move(modulePath)) {}

std::unique_ptr<WebScriptPage> ScriptEngine::open(WebView& view) {
    if (!loaded_) {
        functions_ = modulePath_.empty() ? script::library() : script::library(modulePath_);
        loaded_ = true;
    }
    // Without the engine (logged when it was looked for) the page runs no script.
    if (!functions_) return nullptr;
    return functions_->openPage(view, limits_, hosts_, kHeapBytes);
}

}  // namespace kit
