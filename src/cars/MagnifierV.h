#pragma once
// The round bubble that follows a dragged slider thumb.

#include <memory>

#include "kit/ui/View.h"

namespace client {

class MagnifierV : public kit::View {
public:
    explicit MagnifierV(const kit::Rect& frame);
    std::string_view className() const override { return "MagnifierV"; }

    // Moves the bubble so it sits just above the point.
    void setTouchPoint(kit::Point p);

    float m_radius = 0;
};

}  // namespace client
