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
