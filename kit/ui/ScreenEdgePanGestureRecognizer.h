#pragma once
// A pan that begins only at an edge of the screen (the swipe that pops a
// screen).

#include <string_view>

#include "kit/ui/GestureRecognizer.h"

namespace kit {

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    enum Edge : unsigned { Top = 1, Left = 2, Bottom = 4, Right = 8 };
    // How far from the edge, in points, a pan may start.
    static constexpr double edgeWidth = 20;

    using PanGestureRecognizer::PanGestureRecognizer;
    std::string_view className() const override { return "ScreenEdgePanGestureRecognizer"; }
    unsigned edges = Left;

    // Whether a pan may start at this point of the window.
    bool startsAtEdge(Point inWindow) const;
    // As a pan's drag, from a start point that must lie at one of the edges.
    bool dragFromEdge(Point startInView, Point translation, int steps = 4, double seconds = 0.3);
    // As a pan's press, from a start point at one of the edges.
    bool pressAtEdge(Point startInView, Point firstMove);
};

}  // namespace kit
