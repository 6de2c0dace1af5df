#pragma once
// Regular expressions in the dialect the client's patterns are written in
// (ICU-like: possessive quantifiers such as "{4,20}+" are accepted).

#include <string>
#include <vector>

namespace kit::regex {

// The pattern matches the whole text.  A pattern that does not compile never matches.
bool matchesWhole(const std::string& pattern, const std::string& text);
// The pattern matches somewhere in the text.
bool search(const std::string& pattern, const std::string& text);
// Every match of the pattern (whole match texts, in order).
std::vector<std::string> findAll(const std::string& pattern, const std::string& text);

}  // namespace kit::regex
