#pragma once
// Counts in list rows: "999", "1.0k", "1.2w", "12w", and "99w" from there on.

#include <cstdint>
#include <string>

namespace client {

std::string shortCountText(std::int64_t count);

}  // namespace client
