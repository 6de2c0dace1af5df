#pragma once
// A one-shot hint bubble: a short text on a speech-bubble picture that starts
// at a given point and reaches right, above the point (type 1) or below it
// (any other type); its tip, in the middle of the edge facing the point,
// shows what the hint is about.  The caller adds it to a view and later
// calls dismiss().

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

namespace client {

class DUBubbleView : public kit::View {
public:
    // maxWidth bounds the text; the bubble is 20 points wider than its text.
    DUBubbleView(const std::string& title, double maxWidth, kit::Point originPoint, int type);
    std::string_view className() const override { return "DUBubbleView"; }

    // The bubble picture, covering the whole bubble.
    std::shared_ptr<kit::ImageView> imageView;

    // Folds the bubble away edge-on in 0.3 s, then removes it.
    void dismiss();

    // The pictures' names: the tip below the bubble (type 1) or above it.
    static constexpr const char* kUpImage = "co_bubble_bg_up";
    static constexpr const char* kDownImage = "co_bubble_bg_down";
    // The bubble picture at a size: a rounded box with its tip in the middle
    // of the bottom edge (tipBelow) or of the top edge.
    static kit::ImagePtr bubbleImage(kit::Size size, bool tipBelow);

private:
    bool dismissing_ = false;
};

}  // namespace client
