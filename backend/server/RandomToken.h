#pragma once
// Tokens and secrets nobody can guess: 128 bits from the system's source.

#include <string>

namespace backend {

// 32 lower-case hexadecimal digits.
std::string randomToken();
// Whether a text has the form randomToken() draws: anything else was never handed out.
bool isRandomToken(const std::string& text);

}  // namespace backend
