#pragma once
// Values crossing between a page's natives and its scripts: text taken from
// a script's value (within a bound, refused before a byte is copied), and
// strings, numbers and lists handed back.  Internal to kit/web's natives,
// which include the engine's headers through this one.

#include "kit/web/EngineApi.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

class PageContext;

// The value as text (empty when it cannot be made one).
std::string str(JSContext* cx, JS::HandleValue v);
// The value as text when it is at most maxBytes of UTF-8; a longer string
// is refused by its length before a byte of it is copied.
std::optional<std::string> boundedStr(JSContext* cx, JS::HandleValue v, std::size_t maxBytes);
// Text a script writes into the page: at most what a loaded page may be;
// refused (and logged once as `what`) past it.
std::optional<std::string> pageText(JSContext* cx, JS::HandleValue v, PageContext& page, const char* what);
// The start of the value's text, at most maxUnits code units of it copied,
// and how many code units were left out.
std::pair<std::string, std::size_t> textStart(JSContext* cx, JS::HandleValue v, std::size_t maxUnits);
// What the engine's error report said of a thrown value (`reported`, which
// the engine hands over as a C string, cut at a first NUL), with the thrown
// string, or an error's own name and message, put back whole.  Read without
// running any of the page's code: only data properties, no proxies.
std::string wholeErrorText(JSContext* cx, JS::HandleValue thrown, const std::string& reported);
// The length of a string value in code units (0 for any other value).
std::size_t lengthOf(JS::HandleValue v);
int integer(JSContext* cx, JS::HandleValue v);
bool setString(JSContext* cx, JS::MutableHandleValue out, const std::string& s);
bool setNumbers(JSContext* cx, JS::MutableHandleValue out, const std::vector<double>& values);
bool setStrings(JSContext* cx, JS::MutableHandleValue out, const std::vector<std::string>& values);

}  // namespace kit
