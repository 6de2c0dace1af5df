#pragma once
// Premultiplied RGBA pixels (cairo's, drawn with red and blue swapped so
// they come out in RGBA byte order) made straight in place, as pictures
// hold them: only blocks holding partly transparent pixels are written.

#include <cstddef>
#include <cstdint>

namespace kit {

// A box of width x rows pixels, `stride` bytes from one row to the next.
void unpremultiplyRgba(std::uint8_t* data, std::size_t width, std::size_t rows, std::size_t stride);

}  // namespace kit
