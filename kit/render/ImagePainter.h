#pragma once
// Draws kit images into boxes by content mode.  Pixel images are drawn as
// they are, named ones are decoded from their asset file (once per painter),
// and a name with no file behind it is a light box that shows the name.
// A painter kept over many frames keeps what it decoded until the image is
// gone or has not been drawn for a while (see endFrame), and keeps the
// scaled pixels of the last frame's images: an image drawn again at the same
// place, scale and clip is copied instead of scaled (the same pixels).

#include <map>
#include <memory>
#include <vector>

#include "kit/render/Cairo.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

struct _cairo_surface;

namespace kit::render {

class ImagePainter {
public:
    // Without keeping scaled pixels every draw scales its image again.
    explicit ImagePainter(bool keepScaled = true);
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

    // Lets go of images no one else holds any more and of those not drawn
    // in the last `keepFrames` frames, and of scaled pixels not drawn in
    // the frame that ends.
    void endFrame(long keepFrames);
    std::size_t cachedImages() const { return surfaces_.size(); }
    // Scaled pixels kept, and how many were ever made.
    std::size_t scaledCopies() const;
    std::size_t scaledCopiesMade() const { return copiesMade_; }

private:
    // The pixels of `box` (picture pixels) that an image sampled through
    // `toImage` (picture pixels to image pixels) paints there.
    struct Scaled {
        double toImage[6] = {};
        int box[4] = {};
        ::_cairo_surface* surface = nullptr;
        long lastDrawn = 0;
    };
    struct Entry {
        ImagePtr image;  // keeps the key alive
        ::_cairo_surface* surface = nullptr;
        long lastDrawn = 0;
        std::vector<Scaled> scaled;
    };

    // nullptr when the image has no pixels to show.
    Entry* entryFor(const ImagePtr& image);
    // The part `from` of the image (points) drawn into `to`.
    void drawPart(CairoContext* cr, Entry& entry, const Rect& from, const Rect& to);
    // Paints the image's source as it stands on the context from kept
    // pixels; false when it has to be scaled where it is drawn.
    bool paintScaled(CairoContext* cr, Entry& entry, double sourceX, double sourceY);
    const Scaled* scaledCopy(Entry& entry, const double toImage[6], const int box[4]);
    static void release(Entry& entry);

    bool keepScaled_ = true;
    std::map<const Image*, Entry> surfaces_;
    long frame_ = 0;
    // Where copies are scaled: the picture's own pixel grid, which decides
    // how cairo rounds its sampling.  Kept for one frame.
    ::_cairo_surface* scratch_ = nullptr;
    std::size_t copiesMade_ = 0;
};

}  // namespace kit::render
