/*
 * Loads the page scripts' function table from a module; the form without a path keeps its first
 * result, even null.
 */
#include "kit/web/ScriptLibrary.h"

#include "kit/foundation/ModuleTable.h"

namespace kit::script {

const Functions* library() {
    static const Functions* const table = library(KIT_WEB_MODULE_PATH);
    return table;
}

const Functions* library(const std::string& path) {
    return static_cast<const Functions*>(loadModuleTable(path.c_str(), "kit_web_functions", "page scripts"));
}

}  // namespace kit::script
