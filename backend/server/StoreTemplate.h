#pragma once
// Fresh stores made from the same fixture files are alike, and seeding one
// parses every file.  The first two fresh stores of a process are seeded;
// the second's database is kept in memory as a template, and later fresh
// stores of the same files are page copies of it (SQLite's online backup),
// which parse nothing.  A template is found by the fixture files' names and bytes, so an
// edited fixture is seeded anew, and a copy shares nothing with it: what a
// store writes never reaches the template.  A process that seeds one store
// (a demo's run) only notes the files' names and sizes, and copies no bytes.

#include <map>
#include <optional>
#include <string>

namespace backend::store_template {

// Fixture files by document name, with their bytes.
using Files = std::map<std::string, std::string>;

// Copies the template made from these files into a new database file at
// path.  False when there is none, or when copying failed (nothing is then
// left at path).
bool copyInto(const Files& files, const std::string& path, bool durable);

// Called before a fresh store is seeded from these files: their template's
// key when the store, once seeded, is to be kept as their template (files
// of these names and sizes were seeded before); else nothing, and the
// files are noted as seeded.
std::optional<std::string> keyToKeep(const Files& files);

// Keeps the database at path, seeded from the files of that key and
// committed, as their template (unless one is kept).
void keep(std::string key, const std::string& path);

}  // namespace backend::store_template
