#pragma once
// Text as one line of plain text, for a log or a terminal.

#include <string>
#include <string_view>

namespace kit::text {

// s with its line breaks, tabs, terminal escapes and other control
// characters (C0, DEL, C1) written as escapes ("\n", "\x1B", "\u0085"), so
// that it never starts a line of its own or reaches a terminal as a command.
std::string oneLine(std::string_view s);

}  // namespace kit::text
