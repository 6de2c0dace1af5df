#pragma once
// Draws kit images into boxes by content mode.  Pixel images are drawn as
// they are, named ones are decoded from their asset file (once per painter),
// and a name with no file behind it is a light box that shows the name.

#include <map>
#include <memory>

#include "kit/render/Cairo.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

struct _cairo_surface;

namespace kit::render {

class ImagePainter {
public:
    ImagePainter();
    ~ImagePainter();
    ImagePainter(const ImagePainter&) = delete;
    ImagePainter& operator=(const ImagePainter&) = delete;

    // Where an image of this size lands in a box under a content mode.
    static Rect placement(Size image, const Rect& box, ContentMode mode);

    void draw(CairoContext* cr, const ImagePtr& image, const Rect& box, ContentMode mode);
    static void drawPlaceholder(CairoContext* cr, const std::string& name, const Rect& rect);

private:
    // nullptr when the image has no pixels to show.
    ::_cairo_surface* surfaceFor(const ImagePtr& image);

    struct Entry {
        ImagePtr image;  // keeps the key alive
        ::_cairo_surface* surface = nullptr;
    };
    std::map<const Image*, Entry> surfaces_;
};

}  // namespace kit::render
