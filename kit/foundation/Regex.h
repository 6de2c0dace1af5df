#pragma once
// Regular expressions in ICU's dialect (possessive quantifiers such as
// "{4,20}+", "\uXXXX" escapes, Unicode classes), matched by code point.
// A pattern that does not compile, a match that runs past the matcher's
// time or backtracking-memory limit, or ICU that cannot be loaded (it is
// loaded when a pattern is first matched), is "no match" (and a log line).

#include <cstddef>
#include <string>
#include <vector>

namespace kit::regex {

// The pattern matches the whole text.
bool matchesWhole(const std::string& pattern, const std::string& text);
// The pattern matches somewhere in the text.
bool search(const std::string& pattern, const std::string& text);
// Every match of the pattern (whole match texts, in order).  A match that
// hits a limit ends the list there.
std::vector<std::string> findAll(const std::string& pattern, const std::string& text);

// Where every match lies, as UTF-16 offset and length (a phone platform's
// string ranges), in order; limits end the list as for findAll.
struct Match {
    std::size_t location = 0;
    std::size_t length = 0;
};
std::vector<Match> findRanges(const std::string& pattern, const std::string& text);

}  // namespace kit::regex
