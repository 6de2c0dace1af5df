// The script engine's module: its entry hands the program the table of
// kit/web/ScriptLibrary.h.

#include "kit/foundation/ModuleTable.h"
#include "kit/web/PageScript.h"
#include "kit/web/ScriptLibrary.h"
#include "kit/web/ScriptRuntime.h"

namespace {

std::unique_ptr<kit::WebScriptPage> openPage(kit::WebView& view, const kit::PageScriptLimits& limits,
                                             std::shared_ptr<const std::set<std::string>> bridgeHosts,
                                             std::size_t heapBytes) {
    // The engine (its heap and helper threads) starts with the first page:
    // a run that opens none does not hold it.
    kit::ScriptRuntime::forThisThread().setHeapLimit(heapBytes);
    return std::make_unique<kit::PageScript>(view, limits, std::move(bridgeHosts));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* kit_web_functions() {
    static const kit::script::Functions table{&openPage};
    return &table;
}
