#pragma once
// Draws a web view's laid-out page into its scroll view, scrolled: text with
// pango (the CJK-covering family), boxes, borders, list markers and pictures
// with cairo.

#include "kit/render/Cairo.h"
#include "kit/render/ImagePainter.h"
#include "kit/ui/View.h"

namespace kit::render {

class WebPainter {
public:
    // The page of the web view whose scroll view this is (nothing for other views).
    static void drawPage(CairoContext* cr, ImagePainter& images, const View& scrollView);
};

}  // namespace kit::render
