#pragma once
// A module of the program's own (a shared object linked with libraries the
// program does not load at its start) opened on first need, and the table of
// functions its entry point hands back.  The module's names stay local, out
// of the program's own lookups.

namespace kit {

// The table `entry` returns, or null (logged, naming `what`) when the module
// or its entry cannot be found.  Each call opens the module anew: callers
// keep the table.
const void* loadModuleTable(const char* path, const char* entry, const char* what);

}  // namespace kit

// In a module's source: its entry point, handing back a Table of the
// addresses of the functions FUNCTIONS lists (an X-macro of names).  A plain
// pointer: the loader calls every module's entry through one type.
#define KIT_MODULE_ENTRY(entry, Table, FUNCTIONS)                                     \
    extern "C" __attribute__((visibility("default"))) const void* entry() {          \
        static const Table table{FUNCTIONS(KIT_MODULE_ADDRESS)};                      \
        return &table;                                                                \
    }
#define KIT_MODULE_ADDRESS(name) &::name,

// In a library's header, inside its namespace: Functions, the table of the
// functions FUNCTIONS lists (each field named and typed as the library's own
// function), and its getters.  library() gives the module's table, the module
// loaded on the first call; null, logged once, when it cannot be loaded.
// Safe from any thread.  functions() gives the table once library() gave it.
#define KIT_MODULE_TABLE(FUNCTIONS)   \
    struct Functions {                \
        FUNCTIONS(KIT_MODULE_FIELD)   \
    };                                \
    const Functions* library();       \
    const Functions& functions();
#define KIT_MODULE_FIELD(name) decltype(&::name) name;

// In the file that opens the module, inside the library's namespace: the
// getters, over the module at `path` and its entry `entry` (log lines name
// `what`).
#define KIT_MODULE_GETTERS(path, entry, what)                                                     \
    const Functions* library() {                                                                 \
        static const Functions* const table =                                                    \
            static_cast<const Functions*>(::kit::loadModuleTable(path, entry, what));            \
        return table;                                                                            \
    }                                                                                            \
    const Functions& functions() { return *library(); }
