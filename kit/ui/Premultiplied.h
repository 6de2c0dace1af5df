#pragma once
// Premultiplied RGBA pixels (cairo's, drawn with red and blue swapped so
// they come out in RGBA byte order) made straight in place, as pictures
// hold them: only blocks holding partly transparent pixels are written.

#include <cstddef>
#include <cstdint>

namespace kit {

void unpremultiplyRgba(std::uint8_t* data, std::size_t pixels);

}  // namespace kit
