#pragma once
// A club's count in a sentence ("还差59人"), the number in the accent colour.

#include <cstdint>
#include <string>

#include "kit/ui/AttributedString.h"

namespace client {

kit::AttributedString clubCountText(const std::string& before, std::int64_t number, const std::string& after,
                                    double fontSize);

}  // namespace client
