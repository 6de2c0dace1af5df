#pragma once
// Premultiplied ARGB32 pixels laid over a cairo context's pixels with a
// plain loop, giving the very pixels cairo's OVER gives (pixman's rounding):
// for text kept in pixels and copied each frame, cairo's set-up of a
// source, a fill and its clip cost more than the pixels themselves.

#include <cstddef>

struct _cairo;
struct _cairo_surface;

namespace kit::render {

class PixelsOver {
public:
    // One colour value under another's alpha: d * (255 - sa) / 255 rounded
    // as pixman rounds it, plus s, saturated.
    static unsigned char over(unsigned s, unsigned sa, unsigned d) {
        const unsigned t = d * (255 - sa) + 128;
        const unsigned r = ((t + (t >> 8)) >> 8) + s;
        return static_cast<unsigned char>(r > 255 ? 255 : r);
    }
    // Lays an ARGB32 image surface with its top left at device pixel (x, y)
    // over what the context draws on, inside its clip, as setting it as the
    // source and filling its box would.  False, with nothing drawn, when the
    // context is not a plain one this loop matches: another operator, a
    // place or a clip that is not on whole pixels, a target that is not
    // ARGB32 pixels in memory.
    // Rows of the source laid over rows of one colour are kept whole for
    // the next draws of that source (a few sources, this thread's): text
    // sliding over a plain box is copied rather than laid over again.  A
    // source's pixels do not change once drawn this way (kept text's never do).
    static bool draw(::_cairo* cr, ::_cairo_surface* source, double x, double y);
    // How many rows this thread copied from kept ones.
    static std::size_t rowsCopied();
    // Lets go of this thread's kept rows (and the sources they hold).
    static void forget();
};

}  // namespace kit::render
