#pragma once
// What each kind of view shows beyond its box: text of labels and fields,
// images, bar backgrounds, progress bars, spinners, the HUD's icons and the
// marks of table cells.  Views it does not know show only their box.

#include "kit/render/Cairo.h"
#include "kit/render/ImagePainter.h"
#include "kit/ui/View.h"

namespace kit::render {

class ContentPainter {
public:
    // Views that paint their own background (bars reaching under the status bar).
    static bool paintsBackground(const View& view);
    // Drawn over the background, under the subviews.
    static void drawBeneath(CairoContext* cr, ImagePainter& images, const View& view);
    // Drawn over the subviews, under the border.
    static void drawOver(CairoContext* cr, const View& view);
    // The view a table or collection shows behind its rows, fixed to its bounds (not a subview).
    static const View* backgroundViewOf(const View& view);
    // Subviews a view keeps but does not show now (a field's side views out of their mode).
    static bool hidesSubview(const View& parent, const View& child);
};

}  // namespace kit::render
