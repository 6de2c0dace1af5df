#include "kit/web/ScriptEngine.h"

#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "kit/web/ScriptRuntime.h"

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

ScriptEngine::ScriptEngine(PageScriptLimits limits) : limits_(limits), hosts_(webHosts()) {}

std::unique_ptr<WebScriptPage> ScriptEngine::open(WebView& view) {
    // The engine (its heap and helper threads) starts with the first page:
    // a run that opens none does not hold it.
    ScriptRuntime::forThisThread().setHeapLimit(kHeapBytes);
    return std::make_unique<PageScript>(view, limits_, hosts_);
}

}  // namespace kit
