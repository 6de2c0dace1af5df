#pragma once
// What a laid-out web page asks of whoever draws it, in the page's points.
// kit/render draws it with cairo and pango; the document only says what goes
// where, so the client's side never links a renderer.

#include <string>

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace kit {

struct WebFont {
    double size = 16;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool lineThrough = false;
    double ascent = 0;  // from the top of the line box to the baseline
};

class WebCanvas {
public:
    virtual ~WebCanvas() = default;
    virtual void fillRect(const Rect& box, Color color) = 0;
    virtual void fillEllipse(const Rect& box, Color color) = 0;
    // A picture scaled into box.
    virtual void drawImage(const ImagePtr& image, const Rect& box) = 0;
    // One run of text whose line box starts at box's top left.
    virtual void drawText(const std::string& text, const WebFont& font, Color color, const Rect& box) = 0;
    // Drawing stays inside box until the matching popClip.
    virtual void pushClip(const Rect& box) = 0;
    virtual void popClip() = 0;
};

}  // namespace kit
