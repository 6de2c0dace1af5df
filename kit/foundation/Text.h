#pragma once
// Text helpers over UTF-8 strings: UTF-16 lengths and safe cutting, code
// points, URL escaping and trimming.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit::text {

// Length in UTF-16 code units (what a phone platform's string length reports).
std::size_t utf16Length(std::string_view s);
// The first n UTF-16 units, never splitting a surrogate pair (a pair that
// would be cut is left out whole).
std::string utf16Prefix(std::string_view s, std::size_t n);
// At most maxBytes bytes of s, cut before a character that would not fit
// whole (for a shortened text in a log line).
std::string bytePrefix(std::string_view s, std::size_t maxBytes);
// Substring by UTF-16 unit offsets, surrogate-safe.
std::string utf16Substring(std::string_view s, std::size_t from, std::size_t length);
// Whether the UTF-16 unit offset falls between the two halves of a surrogate pair.
bool splitsPair(std::string_view s, std::size_t units);
// Whether every byte belongs to a well-formed UTF-8 sequence.
bool isWellFormedUtf8(std::string_view s);
// From `byte`, a code point boundary at UTF-16 offset `units`, on to the last
// boundary at or before UTF-16 offset `to` (no further than the text's end);
// returns the bytes walked.
std::size_t advanceUtf16(std::string_view s, std::size_t& byte, std::size_t& units, std::size_t to);
std::u16string toUtf16(std::string_view s);
std::string fromUtf16(std::u16string_view s);
// Unicode code points; invalid bytes become U+FFFD.
std::vector<char32_t> codePoints(std::string_view s);
std::string fromCodePoints(std::u32string_view s);
// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp);
std::size_t characterCount(std::string_view s);

// Percent-escapes every byte except ASCII letters, digits and "-._~".
std::string urlEncode(std::string_view s);
// Percent escapes decoded to bytes; "+" left as it is.
std::string urlDecode(std::string_view s);

// ASCII white space only (markup, headers, commands).
std::string trim(std::string_view s);
// White space and line breaks as people type them: every Unicode space
// (U+3000 from a Chinese keyboard, no-break spaces) and line separator.
bool isWhiteSpace(char32_t c);
std::string trimWhiteSpace(std::string_view s);
std::vector<std::string> split(std::string_view s, std::string_view sep);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
std::string replaceAll(std::string s, std::string_view from, std::string_view to);
std::string toLower(std::string_view s);
// Where `lower` (given in lower case) first stands in s from `from` on, in
// any ASCII case; the text is searched as it is, without a lowered copy.
std::size_t findIgnoringCase(std::string_view s, std::string_view lower, std::size_t from = 0);
std::string toUpper(std::string_view s);
// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace kit::text
