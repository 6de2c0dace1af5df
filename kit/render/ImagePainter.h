#pragma once
// Draws kit images into boxes by content mode.  Pixel images are drawn as
// they are, named ones are decoded from their asset file (once per painter),
// and a name with no file behind it is a light box that shows the name.
// A painter kept over many frames keeps what it decoded until the image is
// gone or has not been drawn for a while (see endFrame).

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
    // The image's opaque shape filled with one colour (a shadow follows it).
    void drawShape(CairoContext* cr, const ImagePtr& image, const Rect& box, ContentMode mode, const Color& color,
                   double alpha);
    static void drawPlaceholder(CairoContext* cr, const std::string& name, const Rect& rect);
    // The part `from` of the image (points) drawn into `to`.
    static void drawPart(CairoContext* cr, ::_cairo_surface* surface, const Image& image, const Rect& from,
                         const Rect& to);

    // Lets go of images no one else holds any more and of those not drawn
    // in the last `keepFrames` frames.
    void endFrame(long keepFrames);
    std::size_t cachedImages() const { return surfaces_.size(); }

private:
    // nullptr when the image has no pixels to show.
    ::_cairo_surface* surfaceFor(const ImagePtr& image);

    struct Entry {
        ImagePtr image;  // keeps the key alive
        ::_cairo_surface* surface = nullptr;
        long lastDrawn = 0;
    };
    std::map<const Image*, Entry> surfaces_;
    long frame_ = 0;
};

}  // namespace kit::render
