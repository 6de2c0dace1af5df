#pragma once
// What both reply targets do with a text that the transport has inflated:
// parse it as the transport does, clean it as the request classes do, and
// check that the writer and the parser agree on the result.

#include <string_view>

namespace fuzzsupport {

void checkReplyText(std::string_view text);

}  // namespace fuzzsupport
