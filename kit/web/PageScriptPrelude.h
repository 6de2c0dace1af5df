#pragma once
// The script half of a page's world, run first in every page's global: the
// document and its elements, events, timers, location, navigator, console,
// dialogs, the app's message handlers and published objects, and
// XMLHttpRequest, all over the native functions PageScript gives it.  It
// evaluates to the hooks the native side calls back (timers, clicks,
// replies, published objects, values handed to the app).

#include <string>

namespace kit {

struct PagePiece;

const char* pageScriptPrelude();

// The script of a piece made on first use (PagePlatform.h): it evaluates to
// a function that takes the core's helpers and gives the piece's members.
std::string pagePieceScript(const PagePiece& piece);

}  // namespace kit
