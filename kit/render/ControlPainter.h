#pragma once
// The controls the phone platform draws itself: switches (track, knob and
// state), sliders (track, fill and thumb), pickers and date pickers (wheels
// with the chosen row in the middle band), page dots, segmented controls
// and the keyboard's key grid.
// Values out of range draw held at the nearest end.

#include "kit/render/Cairo.h"
#include "kit/render/ImagePainter.h"
#include "kit/ui/View.h"

namespace kit::render {

class ControlPainter {
public:
    // Draws the view when it is one of these controls; false otherwise.
    static bool draw(CairoContext* cr, ImagePainter& images, const View& view);
};

}  // namespace kit::render
