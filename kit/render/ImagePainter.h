#pragma once
// Draws kit images into boxes by content mode.  Pixel images are drawn as
// they are, named ones are decoded from their asset file (once per painter),
// and a name with no file behind it is a light box that shows the name.
// A painter kept over many frames keeps what it decoded until the image is
// gone or has not been drawn for a while (see endFrame).  A scaled image is
// drawn from a copy scaled to its size on screen, placed on whole pixels: the
// copy is kept by the image and that size, not by where it stands, so an
// image that moves (a sliding carousel, a scrolled list) is copied, not
// scaled again, and looks the same wherever it stands.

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
    // What the kept scaled copies may hold together, in bytes.
    static constexpr std::size_t kScaledBudget = std::size_t(48) << 20;
    // Without keeping scaled pixels every draw scales its image again.
    explicit ImagePainter(bool keepScaled = true, std::size_t scaledBudget = kScaledBudget);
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
    // in the last `keepFrames` frames, and of the scaled copies drawn least
    // lately while the copies hold more than the budget.
    void endFrame(long keepFrames);
    std::size_t cachedImages() const { return surfaces_.size(); }
    // Scaled copies kept, the bytes they hold, and how many were ever made.
    std::size_t scaledCopies() const;
    std::size_t scaledBytes() const { return scaledBytes_; }
    std::size_t scaledCopiesMade() const { return copiesMade_; }

private:
    // The part `from` (image pixels) of an image scaled to `width` x
    // `height` picture pixels, from the copy's top left corner.
    struct Scaled {
        double from[4] = {};
        double width = 0, height = 0;
        ::_cairo_surface* surface = nullptr;
        std::size_t bytes = 0;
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
    // Paints the part `from` (image pixels) into `to` on whole pixels, from
    // a scaled copy unless its size is the image's own; false when it is to
    // be drawn where it stands (turned, flipped, into a group).
    bool paintScaled(CairoContext* cr, Entry& entry, const double from[4], const Rect& to);
    // nullptr when no copy could be made.
    Scaled* scaledCopy(Entry& entry, const double from[4], double width, double height);
    void release(Entry& entry);
    // Drops the copies drawn least lately until they fit the budget.
    void trimScaled();

    bool keepScaled_ = true;
    std::size_t scaledBudget_ = kScaledBudget;
    std::size_t scaledBytes_ = 0;
    std::map<const Image*, Entry> surfaces_;
    long frame_ = 0;
    std::size_t copiesMade_ = 0;
};

}  // namespace kit::render
