#pragma once
// A round window 80 points across that shows the area around a touch point
// of a view, magnified 1.5 times, 10 points above the touch.

#include <memory>

#include "kit/ui/Window.h"

namespace client {

class MagnifierView : public kit::Window {
public:
    // The frame given is not used: the window is always 80 x 80.
    explicit MagnifierView(const kit::Rect& frame = {});
    std::string_view className() const override { return "MagnifierView"; }

    std::shared_ptr<kit::View> viewToMagnify;
    kit::Point touchPoint() const { return touchPoint_; }
    // In the magnified view's coordinates; centres the window 10 points above it.
    void setTouchPoint(kit::Point point);

    static constexpr double kSide = 80;
    static constexpr double kZoom = 1.5;
    static constexpr double kAlertLevel = 2000;

private:
    void redraw();
    kit::Point touchPoint_;
};

}  // namespace client
