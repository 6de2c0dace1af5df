#pragma once
// Colours from the hex texts the screens use ("#333333", "0xFF8400"), and a
// one-pixel image of a colour.

#include <string_view>

#include "kit/ui/Color.h"
#include "kit/ui/Image.h"

namespace client {

// Surrounding white space is ignored, case does not matter and a leading
// "0x" and then "#" are dropped; what is left must be exactly six hex
// digits, else the colour is clear.
kit::Color colorWithHexString(std::string_view hex, double alpha);

// A 1 x 1 image filled with the colour.
kit::ImagePtr imageWithColor(kit::Color color);

}  // namespace client
