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
