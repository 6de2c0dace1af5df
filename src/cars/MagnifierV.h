#pragma once
// The round bubble that follows a dragged slider thumb.

#include <memory>

#include "kit/ui/View.h"

namespace client {

class MagnifierV : public kit::View {
public:
    explicit MagnifierV(const kit::Rect& frame);
    std::string_view className() const override { return "MagnifierV"; }

    // Moves the bubble so it sits just above the point, and shows the
    // magnified view around the point enlarged 1.2 times.
    void setTouchPoint(kit::Point p);
    kit::Point touchPoint() const { return touchPoint_; }

    float m_radius = 0;
    // Weak: the magnified view holds the bubble.
    std::weak_ptr<const kit::View> viewToMagnify;

private:
    kit::Point touchPoint_;
};

}  // namespace client
