#pragma once
// Status bar styles and interface orientations that controllers report.

namespace kit {

enum class StatusBarStyle { Default, LightContent };

struct Orientation {
    enum : unsigned {
        Portrait = 1 << 1,
        PortraitUpsideDown = 1 << 2,
        LandscapeRight = 1 << 3,
        LandscapeLeft = 1 << 4,
        Landscape = LandscapeLeft | LandscapeRight,
        AllButUpsideDown = Portrait | Landscape,
        All = Portrait | PortraitUpsideDown | Landscape,
    };
};

}  // namespace kit
