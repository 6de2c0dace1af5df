#pragma once
// A window's screen drawn frame after frame into one buffer that is kept,
// for showing on a desktop.  The pixels are cairo's ARGB32 (premultiplied,
// native endian: SDL's ARGB8888); over the black backdrop every pixel is
// opaque, so they are straight colour too, the same as renderWindow's
// picture.  Images decoded for one frame are kept for the next ones.

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/render/ImagePainter.h"
#include "kit/ui/Window.h"

struct _cairo;
struct _cairo_surface;

namespace kit::render {

class ScreenCanvas {
public:
    // A box of pixels.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    ScreenCanvas();
    ~ScreenCanvas();
    ScreenCanvas(const ScreenCanvas&) = delete;
    ScreenCanvas& operator=(const ScreenCanvas&) = delete;

    // Draws the whole screen at the scale (as it stands: layout is the
    // caller's); false when it has no size or is too big to draw.
    bool draw(const Window& window, double scale);
    // Draws only the given parts of the screen (in points) again, over the
    // last frame; the pixel boxes drawn (whole pixels, inside the frame).
    // The whole screen when there is no last frame of this size.  Either
    // way, and after draw, what was kept under sliding views is let go.
    std::vector<Box> drawParts(const Window& window, double scale, const std::vector<Rect>& parts);

    // A view moving within an area (in points) that stays where it was at
    // the last frame: nothing else there changed since.
    struct Slide {
        const View* view = nullptr;
        Rect area;
    };
    // Draws each slide's area again, over the last frame, when nothing but
    // the sliding views changed since it: the view (and whatever is drawn
    // after it there) over the pixels of what lies under it, kept from the
    // first of these frames; as drawParts where the view is faded together
    // with what lies under it.  `others`: parts (in points) that changed
    // elsewhere, drawn as drawParts draws them; where one falls on a
    // slide's box, everything is.  The pixel boxes drawn (kept until the next call).
    const std::vector<Box>& drawSlides(const Window& window, double scale, const std::vector<Slide>& slides,
                                const std::vector<Rect>& others = {});
    // How many slides the last frame drew over kept pixels.
    std::size_t slidesOverBackdrops() const { return overBackdrops_; }
    // How many times the pixels under a slide were taken (each costs a drawing of the box).
    std::size_t backdropsMade() const { return backdropsMade_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // Bytes from one row to the next.
    int stride() const { return stride_; }
    // The last frame drawn; null before one was.
    const std::uint8_t* pixels() const;
    std::size_t cachedImages() const { return images_.cachedImages(); }
    // How many views the last frame drew or looked into.
    std::size_t viewsEntered() const { return viewsEntered_; }

private:
    // A surface of the screen's pixel size; false when it cannot be made.
    bool prepare(const Window& window, double scale, bool& fresh);
    std::vector<Box> paintParts(const Window& window, double scale, const std::vector<Rect>& parts);
    void forgetBackdrops() {
        backdrops_.clear();
        overBackdrops_ = 0;
    }
    // The whole pixels a rect of points covers, inside the frame.
    Box pixelBox(const Rect& r, double scale) const;
    void copyBox(const Box& b, std::uint8_t* to) const;
    void pasteBox(const Box& b, const std::uint8_t* from);
    // What lies under a view sliding in a box: the box's pixels drawn up to
    // the view; none when the picture cannot be drawn that way.
    struct Backdrop {
        std::weak_ptr<const View> view;
        const Window* window = nullptr;
        double scale = 0;
        Box box;
        std::vector<std::uint8_t> pixels;
        // Nothing drawn after the view changes a pixel of the box: the view is drawn alone over the pixels.
        bool alone = false;
    };
    Backdrop makeBackdrop(const Window& window, double scale, const Slide& slide, const Box& box);
    // Draws one slide over its backdrop, made first if need be; false when it cannot.
    bool drawOverBackdrop(const Window& window, double scale, const Slide& slide, const Box& box);
    // The context kept on the surface for frames that draw slides, its
    // state saved and clipped to the box (drawing in points); none when it
    // cannot be made.  Ended by endBox, which gives back the state as it was.
    ::_cairo* beginBox(const Box& box, double scale);
    void endBox();
    std::vector<Backdrop> backdrops_;
    std::vector<Box> slideBoxes_;
    std::vector<Box> drawn_;
    std::size_t overBackdrops_ = 0;
    std::size_t backdropsMade_ = 0;
    ::_cairo_surface* surface_ = nullptr;
    // Kept between frames: a context made anew each frame allocates the
    // states it saves anew too.
    ::_cairo* slideContext_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    ImagePainter images_;
    std::size_t viewsEntered_ = 0;
};

}  // namespace kit::render
