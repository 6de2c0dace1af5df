#pragma once
// Pictures of the headless views: a window's tree (overlays included) drawn
// at the screen's size in points times a scale, as straight-alpha RGBA
// pixels.  Nothing here runs unless someone asks for a picture.
//
// Layout is not run here: the tree is drawn as it stands, so callers let
// pending layout happen first (the run loop does it on its next turn).

#include <cstddef>
#include <string>
#include <vector>

#include "kit/render/Cairo.h"
#include "kit/render/ImagePainter.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit::render {

// The whole screen over a black backdrop, as a phone would show it.
// The picture's scale is the given one (1 or 2 give plain and retina sizes).
ImagePtr renderWindow(const Window& window, double scale = 1);
// One view and everything in it at its bounds' size, on a clear background.
ImagePtr renderView(const View& view, double scale = 1);
// The same, with images from the given painter, which keeps them for the
// pictures drawn after (one painter per thread serves the two above).
ImagePtr renderWindow(const Window& window, double scale, ImagePainter& images);
// Every shown window in order, each where it stands, over the main screen.
ImagePtr renderScreen(double scale = 1);
// The pixel size a view is drawn at; false when it is empty or too big.
bool pictureSize(const View& view, double scale, int& width, int& height);
// Draws the view into a context of its pixel size: the screen's way (black
// backdrop) or a view's (left clear), images from the given cache.  With
// limits (boxes of pixels) the caller has clipped the context to them, and
// views with nothing to draw there are passed over.  With a view to stop
// at, only what is drawn before it.  How many views were drawn or looked into.
std::size_t paintView(CairoContext* cr, const View& view, double scale, bool backdrop, ImagePainter& images,
                      const std::vector<Rect>* limits = nullptr, const View* stopAt = nullptr);
// Writes a picture as a PNG file (atomically); false when it cannot.
bool writePng(const Image& image, const std::string& path);

}  // namespace kit::render
