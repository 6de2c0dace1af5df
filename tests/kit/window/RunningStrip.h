#pragma once
// A strip whose bounds run 400 points to the left every 10 s, for ever, as
// a marquee's do: the window draws a frame of it each time it looks.

#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

namespace kit::window {

inline void runForever(View& strip) {
    LayerAnimation run;
    run.keyPath = "bounds.origin.x";
    run.duration = 10;
    run.fromValue = Value(0.0);
    run.toValue = Value(400.0);
    run.repeatCount = LayerAnimation::forever;
    strip.layer().addAnimation("run", run);
}

}  // namespace kit::window
