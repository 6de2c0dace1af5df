#pragma once
// Fresh stores made from the same fixture files are alike, and seeding one
// parses every file.  The first two fresh stores of a process are seeded;
// the second's database is kept in memory as a template, and later fresh
// stores of the same files are page copies of it (SQLite's online backup),
// which parse nothing.  A template is found by the fixture files' names and bytes, so an
// edited fixture is seeded anew, and a copy shares nothing with it: what a
// store writes never reaches the template.

#include <string>

namespace backend::store_template {

// Copies the template made from these fixtures into a new database file at
// path.  False when there is none, or when copying failed (nothing is then
// left at path).
bool copyInto(const std::string& fixtures, const std::string& path, bool durable);

// Keeps the database at path, just seeded from these fixtures and committed,
// as their template when they were seeded before (and none is kept yet).
void keep(std::string fixtures, const std::string& path);

}  // namespace backend::store_template
