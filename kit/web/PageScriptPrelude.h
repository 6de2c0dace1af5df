#pragma once
// The script half of a page's world, run first in every page's global: the
// document and its elements, events, timers, location, navigator, console,
// dialogs, the app's message handlers and published objects, and
// XMLHttpRequest, all over the native functions PageScript gives it.  It
// evaluates to the hooks the native side calls back (timers, clicks,
// replies, published objects, values handed to the app).

namespace kit {

const char* pageScriptPrelude();

}  // namespace kit
