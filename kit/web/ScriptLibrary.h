#pragma once
// The script engine, loaded when a page first runs a script instead of at
// the program's start: SpiderMonkey is the largest library the program
// would load, and its relocations alone cost more than the rest of a start.
// The page scripts (PageScript and what it builds on) are linked with it
// into a module of their own (kit_web_module) that hands back the table
// below.  The module uses kit's code and state from the program that opens
// it, not copies of its own: the program exports the kit names the module
// needs (kit/ModuleNames.cmake lists them when the module is linked).

#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "kit/ui/WebScript.h"
#include "kit/web/PageScript.h"

namespace kit::script {

struct Functions {
    // A page's script context in the engine of the calling thread, whose
    // collected heap is bounded by heapBytes.
    std::unique_ptr<WebScriptPage> (*openPage)(WebView& view, const PageScriptLimits& limits,
                                               std::shared_ptr<const std::set<std::string>> bridgeHosts,
                                               std::size_t heapBytes);
};

// The module's table, loaded on the first call; null, logged once, when it
// cannot be loaded.  Safe from any thread.
const Functions* library();
// The table of the module at path, loaded anew (logged when it cannot be).
const Functions* library(const std::string& path);

}  // namespace kit::script
