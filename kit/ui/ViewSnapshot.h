#pragma once
// Pictures of views for the program itself (a screenshot to share, a view
// made into an image).  The renderer draws them where the program links it;
// elsewhere a picture is a blank image of the right size.

#include "kit/ui/Image.h"

namespace kit {

class View;

class ViewSnapshot {
public:
    using ViewDrawer = ImagePtr (*)(const View& view, double scale);
    using ScreenDrawer = ImagePtr (*)(double scale);

    // The view in its own bounds, at a scale (pixels per point).
    static ImagePtr ofView(const View& view, double scale = 1);
    // Every shown window in order, over the main screen's size.
    static ImagePtr ofScreen(double scale);

    // Called once by the renderer as the program starts.
    static bool install(ViewDrawer view, ScreenDrawer screen);
};

}  // namespace kit
