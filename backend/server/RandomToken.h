#pragma once
// Tokens and secrets nobody can guess: 128 bits from the system's source.

#include <string>

namespace backend {

// 32 lower-case hexadecimal digits.
std::string randomToken();

}  // namespace backend
