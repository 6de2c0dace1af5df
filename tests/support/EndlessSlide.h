#pragma once
// A view whose bounds run `distance` points to the left every `seconds`, for
// ever, as a marquee's do: a window draws a frame of it each time it looks.

#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

namespace kit::testsupport {

inline void slideForever(View& view, double seconds, double distance) {
    LayerAnimation run;
    run.keyPath = "bounds.origin.x";
    run.duration = seconds;
    run.fromValue = Value(0.0);
    run.toValue = Value(distance);
    run.repeatCount = LayerAnimation::forever;
    view.layer().addAnimation("slide", run);
}

}  // namespace kit::testsupport
